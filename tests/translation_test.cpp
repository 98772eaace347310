// The choice of the messages' language from the user's preferences, and the
// lookup in the compiled catalogues that the program carries.
#include "embedded_catalogues.h"
#include "layout.h"
#include "translation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::vector<std::string_view> kServed{"de", "fr", "pt_BR", "zh_CN"};

std::vector<unsigned char> Bytes(const EmbeddedCatalogue& catalogue)
{
    return {catalogue.data, catalogue.data + catalogue.size};
}

const EmbeddedCatalogue& CatalogueFor(std::string_view language)
{
    for (const EmbeddedCatalogue& catalogue : kEmbeddedCatalogues) {
        if (language == catalogue.language) {
            return catalogue;
        }
    }
    throw std::runtime_error("no catalogue for " + std::string(language));
}

// A compiled catalogue as msgfmt writes one, little-endian, of these
// messages, sorted as msgfmt sorts them: a header, the table of originals
// and the table of translations (a length and an offset each), then the
// texts, each ending in a zero byte.
std::vector<unsigned char>
CompiledCatalogue(std::vector<std::pair<std::string, std::string>> messages)
{
    std::sort(messages.begin(), messages.end());
    std::vector<unsigned char> bytes;
    const auto word = [&bytes](std::size_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<unsigned char>(value >> shift));
        }
    };
    const std::size_t count = messages.size(), originals = 28, translations = 28 + 8 * count;
    std::size_t text = 28 + 16 * count;
    word(0x950412de);
    word(0);
    word(count);
    word(originals);
    word(translations);
    word(0);
    word(0);
    std::string texts;
    for (const bool original : {true, false}) {
        for (const auto& [english, translated] : messages) {
            const std::string& written = original ? english : translated;
            word(written.size());
            word(text + texts.size());
            texts += written + '\0';
        }
    }
    bytes.insert(bytes.end(), texts.begin(), texts.end());
    return bytes;
}

} // namespace

TEST(Language, IsTheFirstPreferenceACatalogueServes)
{
    const struct {
        std::vector<std::string> preferred;
        const char* chosen;
    } rows[] = {
        {{}, ""},
        {{"de_DE.UTF-8"}, "de"},
        {{"de_AT"}, "de"},
        {{"de"}, "de"},
        {{"fr_FR.UTF-8@euro"}, "fr"},
        {{"pt_BR.UTF-8"}, "pt_BR"},
        {{"pt-BR"}, "pt_BR"},
        {{"de-DE", "fr-FR"}, "de"},
        {{"zh_CN.UTF-8"}, "zh_CN"},
        // A catalogue for one region does not serve the language's others.
        {{"pt_PT.UTF-8"}, ""},
        {{"zh_TW.UTF-8"}, ""},
        {{"sv_SE.UTF-8", "fr_CA.UTF-8"}, "fr"},
        {{"sv_SE.UTF-8"}, ""},
        // English is the program's own: a later catalogue does not win over it.
        {{"en_GB.UTF-8", "de_DE.UTF-8"}, ""},
        {{"en-US", "fr-FR"}, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.preferred.empty() ? std::string("none") : row.preferred.front());
        EXPECT_EQ(ChooseLanguage(row.preferred, kServed), row.chosen);
    }
}

TEST(MessageCatalogue, FindsTheTranslationOrNothing)
{
    const std::vector<unsigned char> data = CompiledCatalogue({
        {"", "Content-Type: text/plain; charset=UTF-8\n"},
        {"Change sign", "Vorzeichen wechseln"},
        {"Equals", "Gleich"},
        {"Plus", "Plus"},
    });
    const MessageCatalogue catalogue(data.data(), data.size());
    EXPECT_STREQ(catalogue.Find("Change sign"), "Vorzeichen wechseln");
    EXPECT_STREQ(catalogue.Find("Equals"), "Gleich");
    EXPECT_STREQ(catalogue.Find("Plus"), "Plus");
    EXPECT_EQ(catalogue.Find("Change sig"), nullptr);
    EXPECT_EQ(catalogue.Find("Change signs"), nullptr);
    EXPECT_EQ(catalogue.Find("7"), nullptr);
    // The catalogue's header entry is no translation of the empty text.
    EXPECT_EQ(catalogue.Find(""), nullptr);
}

TEST(MessageCatalogue, DataThatIsNoCatalogueTranslatesNothing)
{
    std::vector<unsigned char> truncated = Bytes(CatalogueFor("fr"));
    truncated.resize(24);
    std::vector<unsigned char> notACatalogue(64, 0x41);
    std::vector<unsigned char> beyondItsEnd = Bytes(CatalogueFor("fr"));
    // The table of originals said to start past the end of the data.
    beyondItsEnd[12] = beyondItsEnd[13] = beyondItsEnd[14] = beyondItsEnd[15] = 0xff;
    for (const auto* data : {&truncated, &notACatalogue, &beyondItsEnd}) {
        const MessageCatalogue catalogue(data->data(), data->size());
        EXPECT_EQ(catalogue.Find("Plus"), nullptr);
    }
    EXPECT_EQ(MessageCatalogue(nullptr, 0).Find("Plus"), nullptr);
}

// No two buttons sound alike in any language, a name a catalogue does not
// translate (yet) said in English, as the program says it.
TEST(MessageCatalogue, NoTwoButtonsSoundAlikeInAnyLanguage)
{
    for (const EmbeddedCatalogue& embedded : kEmbeddedCatalogues) {
        SCOPED_TRACE(embedded.language);
        const MessageCatalogue catalogue(embedded.data, embedded.size);
        std::vector<std::string> names;
        for (std::span<const ButtonPlace> group : kButtonGroups) {
            for (const ButtonPlace& place : group) {
                const char* translated = catalogue.Find(place.SpokenName());
                names.emplace_back(translated != nullptr ? translated : place.SpokenName());
            }
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            for (std::size_t j = i + 1; j < names.size(); ++j) {
                EXPECT_NE(names[i], names[j]);
            }
        }
    }
}

TEST(WithValue, FillsTheFirstPlaceholder)
{
    EXPECT_EQ(WithValue("the display \"%s\" is gone", ":0"), "the display \":0\" is gone");
    EXPECT_EQ(WithValue("l’affichage « %s » ; %s", ":1"), "l’affichage « :1 » ; %s");
    EXPECT_EQ(WithValue("no placeholder", ":0"), "no placeholder");
}
