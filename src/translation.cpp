/*
 * Looks up messages in a gettext catalogue embedded in the program. The first call to Translated
 * matches the user's languages against the embedded ones and builds a single catalogue for the
 * rest of the run, its header checked once. Lookups then search the embedded bytes directly and
 * hand out pointers into them, so nothing is copied. A message without a translation is shown in
 * English.
 */
#include "translation.h"

#include "embedded_catalogues.h"
#include "platform.h"

#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t kMagic = 0x950412de;
// The same four bytes in reverse, as read from a catalogue written in the other byte order.
constexpr std::uint32_t kSwappedMagic = 0xde120495;

// Puts the bytes together by hand, so neither the machine's byte order nor the alignment of the
// address matters. Bytes de 12 04 95 give 0x950412de.
std::uint32_t Word(const unsigned char* at, bool swapped)
{
    const std::uint32_t little =
        static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
        static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
    return swapped ? __builtin_bswap32(little) : little;
}

// "de_DE.UTF-8@euro" and "de-DE" both name "de_DE".
std::string LocaleName(std::string_view preferred)
{
    std::string name(preferred.substr(0, preferred.find_first_of(".@")));
    for (char& c : name) {
        if (c == '-') {
            c = '_';
        }
    }
    return name;
}

const MessageCatalogue& UsersCatalogue()
{
    // Built on first use and kept, so a later change of the user's languages has no effect until
    // the next start.
    static const MessageCatalogue catalogue = [] {
        std::vector<std::string_view> available;
        for (const EmbeddedCatalogue& embedded : kEmbeddedCatalogues) {
            available.push_back(embedded.language);
        }
        const std::vector<std::string> preferred = PreferredLanguages();
        const std::string language = ChooseLanguage(preferred, available);
        for (const EmbeddedCatalogue& embedded : kEmbeddedCatalogues) {
            if (language == embedded.language) {
                return MessageCatalogue(embedded.data, embedded.size);
            }
        }
        return MessageCatalogue(nullptr, 0);
    }();
    return catalogue;
}

} // namespace

MessageCatalogue::MessageCatalogue(const unsigned char* data, std::size_t size)
    : myData(data),
      mySize(size)
{
    // The header: magic, revision, count, and where the two tables start.
    if (data == nullptr || size < 20) {
        return;
    }
    const std::uint32_t magic = Word(data, false);
    if (magic != kMagic && magic != kSwappedMagic) {
        return;
    }
    mySwapped = magic == kSwappedMagic;
    // The checks below divide the room left instead of multiplying the count, which could
    // overflow. With 100 bytes and a table at 28, (100 - 28) / 8 allows 9 entries.
    const std::size_t count = Word(data + 8, mySwapped);
    const std::size_t originals = Word(data + 12, mySwapped);
    const std::size_t translations = Word(data + 16, mySwapped);
    // Each table holds a length and an offset for each string.
    if (originals > size || translations > size || count > (size - originals) / 8 ||
        count > (size - translations) / 8) {
        return;
    }
    myCount = count;
    myOriginals = originals;
    myTranslations = translations;
}

std::string_view MessageCatalogue::String(std::size_t table, std::size_t index) const
{
    const unsigned char* entry = myData + table + index * 8;
    const std::size_t length = Word(entry, mySwapped);
    const std::size_t offset = Word(entry + 4, mySwapped);
    // Testing the offset first keeps the subtraction from wrapping. The length must leave a byte
    // over for the string's closing zero: with 100 bytes and offset 90, at most 9 passes.
    if (offset >= mySize || length >= mySize - offset) {
        return {};
    }
    return {reinterpret_cast<const char*>(myData + offset), length};
}

const char* MessageCatalogue::Find(std::string_view english) const
{
    // The empty original is the catalogue's header, not a message.
    if (english.empty()) {
        return nullptr;
    }
    // msgfmt sorts the originals by their bytes.
    std::size_t low = 0, high = myCount;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const std::string_view original = String(myOriginals, middle);
        // compare treats chars as unsigned bytes, which matches the order of the sorted table.
        const int order = original.compare(english);
        if (order == 0) {
            const std::string_view translation = String(myTranslations, middle);
            // An empty translation marks a message not yet translated; null makes Translated fall
            // back on the English.
            return translation.empty() ? nullptr : translation.data();
        }
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return nullptr;
}

// Tries each preference in full, then its bare language, before the next: "pt-BR" tries "pt_BR",
// then "pt". An empty result stands for English, whether preferred or left as the last resort.
std::string ChooseLanguage(std::span<const std::string> preferred,
                           std::span<const std::string_view> available)
{
    const auto served = [&](std::string_view name) {
        for (const std::string_view language : available) {
            if (language == name) {
                return true;
            }
        }
        return false;
    };
    for (const std::string& entry : preferred) {
        const std::string name = LocaleName(entry);
        const std::string language = name.substr(0, name.find('_'));
        // English is the program's own language: a catalogue further down
        // the list must not win over it.
        if (language == "en") {
            return "";
        }
        if (served(name)) {
            return name;
        }
        if (served(language)) {
            return language;
        }
    }
    return "";
}

const char* Translated(const char* english)
{
    // The result may be the argument itself, so it must not be used after that string is gone.
    const char* translation = UsersCatalogue().Find(english);
    return translation != nullptr ? translation : english;
}

std::string WithValue(std::string_view text, std::string_view value)
{
    std::string result(text);
    // Only the first "%s" is replaced, and one inside the value stays as it is; a text without any
    // comes back unchanged.
    if (const std::size_t at = result.find("%s"); at != std::string::npos) {
        result.replace(at, 2, value);
    }
    return result;
}
