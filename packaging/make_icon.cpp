// Writes the program's icon at build time: one size as a PNG file, several
// sizes in one Windows icon file, or the scalable SVG image.
//   orvinta_make_icon SIZE OUTPUT.png
//   orvinta_make_icon SIZE[,SIZE...] OUTPUT.ico
//   orvinta_make_icon OUTPUT.svg
#include "icon.h"
#include "sfml_adapter.h"

#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// One icon image as Windows stores it: a 32-bit bitmap header, the pixels
// bottom-up in blue-green-red-alpha order, and an all-clear AND mask (alpha
// does the masking).
std::vector<std::uint8_t> IconBitmap(const sf::Image& image, unsigned int size)
{
    const std::uint32_t maskRowBytes = (size + 31) / 32 * 4;
    std::vector<std::uint8_t> bitmap;
    PutLittleEndian(bitmap, 40, 4);       // header size
    PutLittleEndian(bitmap, size, 4);     // width
    PutLittleEndian(bitmap, 2 * size, 4); // height of the pixels and the mask
    PutLittleEndian(bitmap, 1, 2);        // planes
    PutLittleEndian(bitmap, 32, 2);       // bits per pixel
    PutLittleEndian(bitmap, 0, 4);        // no compression
    PutLittleEndian(bitmap, size * size * 4 + maskRowBytes * size, 4);
    PutLittleEndian(bitmap, 0, 16); // resolution and palette: unused
    for (unsigned int row = size; row-- > 0;) {
        for (unsigned int column = 0; column < size; ++column) {
            const sf::Color pixel = Sfml::PixelAt(image, column, row);
            bitmap.insert(bitmap.end(), {pixel.b, pixel.g, pixel.r, pixel.a});
        }
    }
    bitmap.resize(bitmap.size() + maskRowBytes * size, 0);
    return bitmap;
}

bool WriteIconFile(const std::vector<unsigned int>& sizes, const std::string& path)
{
    std::vector<std::vector<std::uint8_t>> bitmaps;
    for (const unsigned int size : sizes) {
        bitmaps.push_back(IconBitmap(DrawIcon(size), size));
    }
    std::vector<std::uint8_t> file;
    PutLittleEndian(file, 0, 2); // reserved
    PutLittleEndian(file, 1, 2); // an icon, not a cursor
    PutLittleEndian(file, static_cast<std::uint32_t>(sizes.size()), 2);
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // A width and height of 0 stand for 256.
        file.push_back(static_cast<std::uint8_t>(sizes[i] % 256));
        file.push_back(static_cast<std::uint8_t>(sizes[i] % 256));
        PutLittleEndian(file, 0, 2); // no palette
        PutLittleEndian(file, 1, 2); // planes
        PutLittleEndian(file, 32, 2);
        PutLittleEndian(file, static_cast<std::uint32_t>(bitmaps[i].size()), 4);
        PutLittleEndian(file, offset, 4);
        offset += static_cast<std::uint32_t>(bitmaps[i].size());
    }
    for (const auto& bitmap : bitmaps) {
        file.insert(file.end(), bitmap.begin(), bitmap.end());
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]).ends_with(".svg")) {
        std::ofstream out(argv[1]);
        out << IconSvg();
        return out ? 0 : 1;
    }
    if (argc != 3) {
        std::cerr << "usage: orvinta_make_icon SIZE[,SIZE...] OUTPUT.png|OUTPUT.ico\n"
                     "       orvinta_make_icon OUTPUT.svg\n";
        return 2;
    }
    std::vector<unsigned int> sizes;
    std::istringstream list(argv[1]);
    for (std::string size; std::getline(list, size, ',');) {
        const int value = std::stoi(size);
        if (value < 16 || value > 256) {
            std::cerr << "orvinta_make_icon: each SIZE must be from 16 to 256\n";
            return 2;
        }
        sizes.push_back(static_cast<unsigned int>(value));
    }
    const std::string output = argv[2];
    if (output.ends_with(".ico")) {
        return WriteIconFile(sizes, output) ? 0 : 1;
    }
    if (sizes.size() != 1) {
        std::cerr << "orvinta_make_icon: a PNG file holds one size\n";
        return 2;
    }
    return DrawIcon(sizes.front()).saveToFile(output) ? 0 : 1;
}
