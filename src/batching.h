#pragma once

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/VertexArray.hpp>

// Most of the picture never changes after set-up, so it is drawn from
// vertex arrays built once (triangles), a few draw calls a frame instead of
// one per object, with exactly the pixels that drawing each object gives.

// The shape's fill, then its outline. Opaque: draw without blending.
void AppendShape(sf::VertexArray& batch, const sf::RectangleShape& shape);

// The quads of the text's glyphs (one line, the regular style, no outline),
// as SFML places them, moved to where the text's transform puts them. Texts
// of one font and character size drawn from one batch, with that font's
// texture for the size, give the pixels that drawing each text gives.
void AppendGlyphs(sf::VertexArray& batch, const sf::Text& text);
