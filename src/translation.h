#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// The program's words in the user's language. The catalogues are gettext's
// compiled .mo files, made from po/*.po at build time and built into the
// program, which reads no file to find them. The language is decided once,
// the first time a word is asked for, from the user's preferred languages
// (platform.h); English, the language the program is written in, is the
// fallback. Texts are UTF-8.

// The English text in the user's language, or the English text itself where
// the catalogue has no translation.
const char* Translated(const char* english);

// Marks a text for translation where it is stated, in a table, say, for
// Translated to translate where it is used.
constexpr const char* Translatable(const char* english)
{
    return english;
}

// The text with its first "%s" replaced by the value.
std::string WithValue(std::string_view text, std::string_view value);

// One compiled gettext catalogue (.mo), read where it lies in memory.
class MessageCatalogue {
public:
    // An empty catalogue where the data is not a .mo file.
    MessageCatalogue(const unsigned char* data, std::size_t size);

    // The translation of the English text, or nullptr where there is none.
    const char* Find(std::string_view english) const;

private:
    std::string_view String(std::size_t table, std::size_t index) const;

    const unsigned char* myData;
    std::size_t mySize;
    std::size_t myCount = 0;
    std::size_t myOriginals = 0;
    std::size_t myTranslations = 0;
    bool mySwapped = false;
};

// The catalogue to use for the preferred languages, most preferred first,
// as locale names ("de_DE.UTF-8", "pt_BR", "fr") or Windows language names
// ("de-DE"): the first that a catalogue serves, by the whole name and then by
// its language alone ("de_AT" takes "de", "pt_BR" takes "pt_BR"); "" for
// English.
std::string ChooseLanguage(std::span<const std::string> preferred,
                           std::span<const std::string_view> available);
