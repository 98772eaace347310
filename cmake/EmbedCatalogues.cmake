# Turns the compiled message catalogues into C++ source, so the program
# carries its translations inside and reads no file at run time.
#   cmake -DMO_DIR=<dir> -DLANGUAGES=<lang,...> -DOUTPUT_DIR=<dir> -P EmbedCatalogues.cmake
# reads <MO_DIR>/<lang>.mo and writes <dir>/embedded_catalogues.h and .cpp.
cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" LANGUAGES "${LANGUAGES}")

set(arrays "")
set(entries "")
foreach(language IN LISTS LANGUAGES)
  file(READ "${MO_DIR}/${language}.mo" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
  string(APPEND arrays "const unsigned char k_${language}[] = {\n${bytes}\n};\n")
  string(APPEND entries "    {\"${language}\", k_${language}, ${size}},\n")
endforeach()
list(LENGTH LANGUAGES count)

file(WRITE "${OUTPUT_DIR}/embedded_catalogues.h.tmp"
"// Generated from po/*.po at build time; do not edit.
#pragma once

#include <array>
#include <cstddef>

struct EmbeddedCatalogue {
    const char* language;
    const unsigned char* data;
    std::size_t size;
};

extern const std::array<EmbeddedCatalogue, ${count}> kEmbeddedCatalogues;
")
file(WRITE "${OUTPUT_DIR}/embedded_catalogues.cpp.tmp"
"// Generated from po/*.po at build time; do not edit.
#include \"embedded_catalogues.h\"

namespace {

${arrays}
} // namespace

const std::array<EmbeddedCatalogue, ${count}> kEmbeddedCatalogues{{
${entries}}};
")
foreach(name embedded_catalogues.h embedded_catalogues.cpp)
  file(COPY_FILE "${OUTPUT_DIR}/${name}.tmp" "${OUTPUT_DIR}/${name}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT_DIR}/${name}.tmp")
endforeach()
