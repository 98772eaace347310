// Writes the program's icon as a PNG file at build time.
//   orvinta_make_icon SIZE OUTPUT.png
#include "icon.h"

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: orvinta_make_icon SIZE OUTPUT.png\n";
        return 2;
    }
    const int size = std::stoi(argv[1]);
    if (size < 16 || size > 1024) {
        std::cerr << "orvinta_make_icon: SIZE must be from 16 to 1024\n";
        return 2;
    }
    return DrawIcon(static_cast<unsigned int>(size)).saveToFile(argv[2]) ? 0 : 1;
}
