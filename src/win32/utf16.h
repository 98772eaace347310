/*
 * Turns UTF-8 into UTF-16 in two calls, one to measure and one to fill.
 */
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// The program's texts are UTF-8; Windows' own functions take UTF-16.
inline std::wstring Utf16(std::string_view utf8)
{
    // MultiByteToWideChar fails on a length of zero, so empty text returns early.
    if (utf8.empty()) {
        return {};
    }
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(),
                        length);
    return text;
}
