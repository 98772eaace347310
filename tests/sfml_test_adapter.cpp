/*
 * Gives the tests one set of three calls whichever SFML they are built against, choosing between
 * two sets of bodies by the library's major version when compiling. From version 3 on, sizes and
 * positions go in as vectors; before it, as separate numbers.
 */
#include "sfml_test_adapter.h"

#include <SFML/Config.hpp>

namespace SfmlTest {

#if SFML_VERSION_MAJOR >= 3

void CopyImage(sf::Image& target, const sf::Image& source, unsigned int x, unsigned int y,
               const sf::IntRect& sourceRect)
{
    // A rectangle that does not fit is clipped; nothing else can fail.
    static_cast<void>(target.copy(source, {x, y}, sourceRect));
}

bool ResizeTexture(sf::Texture& texture, unsigned int width, unsigned int height)
{
    return texture.resize({width, height});
}

bool ResizeRenderTexture(sf::RenderTexture& target, unsigned int width, unsigned int height)
{
    return target.resize({width, height});
}

#else

void CopyImage(sf::Image& target, const sf::Image& source, unsigned int x, unsigned int y,
               const sf::IntRect& sourceRect)
{
    // The alpha argument is left at its default, false, so transparent source pixels overwrite the
    // target's too.
    target.copy(source, x, y, sourceRect);
}

bool ResizeTexture(sf::Texture& texture, unsigned int width, unsigned int height)
{
    return texture.create(width, height);
}

bool ResizeRenderTexture(sf::RenderTexture& target, unsigned int width, unsigned int height)
{
    return target.create(width, height);
}

#endif

} // namespace SfmlTest
