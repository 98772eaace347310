# Turns a font file into C++ source, so the program carries its font inside
# and reads no file at run time.
#   cmake -DINPUT=<font file> -DOUTPUT_DIR=<dir> -P EmbedFont.cmake
# writes <dir>/embedded_font.h and <dir>/embedded_font.cpp.
cmake_minimum_required(VERSION 3.25)

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")

file(WRITE "${OUTPUT_DIR}/embedded_font.h.tmp"
"// Generated from the font file at build time; do not edit.
#pragma once

#include <cstddef>

extern const unsigned char kEmbeddedFont[];
extern const std::size_t kEmbeddedFontSize;
")
file(WRITE "${OUTPUT_DIR}/embedded_font.cpp.tmp"
"// Generated from ${INPUT} at build time; do not edit.
#include \"embedded_font.h\"

const unsigned char kEmbeddedFont[] = {
${bytes}
};
const std::size_t kEmbeddedFontSize = ${size};
")
foreach(name embedded_font.h embedded_font.cpp)
  file(COPY_FILE "${OUTPUT_DIR}/${name}.tmp" "${OUTPUT_DIR}/${name}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT_DIR}/${name}.tmp")
endforeach()
