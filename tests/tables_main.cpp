// Writes the program's key table, its buttons' spoken names and its
// high-contrast look's colours with their contrast ratios where people and
// other tests read them, so that each is stated once, in the program:
//   orvinta_tables check SOURCE_DIR     whether the docs say what the tables say
//   orvinta_tables update SOURCE_DIR    rewrites the docs' tables from them
//   orvinta_tables buttons [LANGUAGE]   the buttons as the screen-reader tests
//                                       expect them, a line each: label, spoken
//                                       name (in the language, where its
//                                       catalogue translates it), AutomationId,
//                                       then left, top, width and height
//   orvinta_tables translated LANGUAGE ENGLISH
//                                       what the program says for the English
//                                       text in the language
// The README, the manual page and the accessibility page mark their tables
// with comments; the Windows README's is the paragraph that starts "Keys:".
#include "button.h"
#include "contrast_ratio.h"
#include "embedded_catalogues.h"
#include "keys.h"
#include "layout.h"
#include "look.h"
#include "translation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The keys that send one code, as the docs name them.
struct KeyGroup {
    int code;
    std::vector<std::string> names;
};

std::vector<KeyGroup> GroupedByCode()
{
    std::vector<KeyGroup> groups;
    for (const KeyBinding& binding : KeyBindings()) {
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const KeyGroup& g) { return g.code == binding.code; });
        if (group == groups.end()) {
            groups.push_back({binding.code, {}});
            group = std::prev(groups.end());
        }
        group->names.emplace_back(binding.name);
    }
    return groups;
}

bool IsDigit(int code)
{
    return code >= ButtonCode::FirstDigit && code <= ButtonCode::LastDigit;
}

std::string WhatItDoes(int code)
{
    switch (code) {
    case ButtonCode::ToggleSign:
        return "change the sign of the number being typed";
    case ButtonCode::Point:
        return "type the decimal point";
    case ButtonCode::Add:
        return "add";
    case ButtonCode::Subtract:
        return "subtract";
    case ButtonCode::Multiply:
        return "multiply";
    case ButtonCode::Divide:
        return "divide";
    case ButtonCode::Equals:
        return "show the result";
    case ButtonCode::Clear:
        return "clear, as the C button does";
    default:
        return "type " + std::to_string(code);
    }
}

// A row of the key list: its keys' names, a word each, and what they do.
struct KeyRow {
    std::vector<std::vector<std::string>> keys;
    std::string does;
};

std::vector<std::string> Words(const std::string& name)
{
    std::vector<std::string> words;
    std::istringstream in(name);
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// The digits' ten keys of the main keyboard make one row, as people read
// them; any other keys each make the row of their code.
std::vector<KeyRow> KeyRows()
{
    const std::vector<KeyGroup> groups = GroupedByCode();
    const bool digitsInOneRow = std::all_of(groups.begin(), groups.end(), [](const KeyGroup& g) {
        return !IsDigit(g.code) || (g.names.size() == 1 && g.names[0] == std::to_string(g.code));
    });
    std::vector<KeyRow> rows;
    bool digitsListed = false;
    for (const KeyGroup& group : groups) {
        if (IsDigit(group.code) && digitsInOneRow) {
            if (!digitsListed) {
                rows.push_back(
                    {{{"0", "…", "9", "on", "the", "main", "keyboard"}}, "type that digit"});
                digitsListed = true;
            }
            continue;
        }
        KeyRow row{{}, WhatItDoes(group.code)};
        for (const std::string& name : group.names) {
            row.keys.push_back(Words(name));
        }
        rows.push_back(row);
    }
    return rows;
}

bool IsSymbol(const std::string& word)
{
    return word.size() == 1;
}

// The keys' names joined as a sentence lists them: "a, b or c".
template <typename Format>
std::string Listed(const std::vector<std::vector<std::string>>& keys, Format format)
{
    std::string text;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) {
            text += i + 1 == keys.size() ? " or " : ", ";
        }
        for (std::size_t w = 0; w < keys[i].size(); ++w) {
            if (w > 0) {
                text += ' ';
            }
            text += format(keys[i][w]);
        }
    }
    return text;
}

bool AnyKeyClears()
{
    return std::any_of(KeyBindings().begin(), KeyBindings().end(),
                       [](const KeyBinding& b) { return b.code == ButtonCode::Clear; });
}

bool AnyKeypadDigit()
{
    using Key = sf::Keyboard::Key;
    return std::any_of(KeyBindings().begin(), KeyBindings().end(), [](const KeyBinding& b) {
        return static_cast<int>(b.key) >= static_cast<int>(Key::Numpad0) &&
               static_cast<int>(b.key) <= static_cast<int>(Key::Numpad9);
    });
}

// The words in lines of at most 76 columns.
std::string Wrapped(const std::string& text)
{
    std::string wrapped, line;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        if (!line.empty() && line.size() + 1 + word.size() > 76) {
            wrapped += line + "\n";
            line.clear();
        }
        if (!line.empty()) {
            line += ' ';
        }
        line += word;
    }
    return wrapped + line + "\n";
}

// What the lists say after the table, ending where the C button would be
// named, if no key clears.
std::string OtherKeys()
{
    std::string text =
        AnyKeypadDigit() ? "Every other key does nothing."
                         : "Every other key does nothing, the numeric keypad's digits among them.";
    if (!AnyKeyClears()) {
        text += " No key clears: click";
    }
    return text;
}

std::string Capitalised(std::string text)
{
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

std::string MarkdownKeys()
{
    std::string text = "| Key | Does |\n|---|---|\n";
    for (const KeyRow& row : KeyRows()) {
        text += "| " +
                Listed(row.keys,
                       [](const std::string& word) {
                           return IsSymbol(word) ? "`" + word + "`" : word;
                       }) +
                " | " + row.does + " |\n";
    }
    const std::string clear = AnyKeyClears() ? "" : " **C**.";
    return text + "\n" + Wrapped(OtherKeys() + clear + " Any mouse button clicks a button.");
}

std::string ManualKeys()
{
    std::string text;
    for (const KeyRow& row : KeyRows()) {
        text += ".TP\n" +
                Listed(row.keys,
                       [](const std::string& word) {
                           if (word == "…") {
                               return std::string("..");
                           }
                           return IsSymbol(word) ? "\\fB" + (word == "-" ? "\\-" : word) + "\\fR"
                                                 : word;
                       }) +
                "\n" + Capitalised(row.does) + ".\n";
    }
    return text + ".PP\n" + Wrapped(OtherKeys() + (AnyKeyClears() ? "" : " the")) +
           (AnyKeyClears() ? "" : ".B C\nbutton.\n");
}

// Plain text within 76 columns, for the Windows README.
std::string TextKeys()
{
    std::vector<std::pair<std::string, std::string>> lines;
    std::size_t width = 0;
    for (const KeyRow& row : KeyRows()) {
        const std::string keys = Listed(row.keys, [](const std::string& word) {
            return word == "…" ? std::string("...") : word;
        });
        width = std::max(width, keys.size());
        lines.emplace_back(keys, row.does);
    }
    std::string text = "Keys:\n";
    for (const auto& [keys, does] : lines) {
        text += "  " + keys + std::string(width - keys.size() + 2, ' ') + does + "\n";
    }
    const std::string clear = AnyKeyClears() ? "" : " C.";
    return text + Wrapped(OtherKeys() + clear + " Any mouse button clicks a button.");
}

std::vector<const ButtonPlace*> ButtonsByCode()
{
    std::vector<const ButtonPlace*> buttons;
    for (const auto group : kButtonGroups) {
        for (const ButtonPlace& place : group) {
            buttons.push_back(&place);
        }
    }
    std::sort(buttons.begin(), buttons.end(),
              [](const ButtonPlace* a, const ButtonPlace* b) { return a->code < b->code; });
    return buttons;
}

bool NamedByItsDigit(const ButtonPlace& place)
{
    return IsDigit(place.code) && place.spokenName == nullptr &&
           place.automationId == "button" + std::to_string(place.code);
}

// The digits, where each is named by its digit, make one row.
std::string MarkdownButtons()
{
    const std::vector<const ButtonPlace*> buttons = ButtonsByCode();
    const bool digitsInOneRow =
        std::count_if(buttons.begin(), buttons.end(),
                      [](const ButtonPlace* place) { return NamedByItsDigit(*place); }) == 10;
    std::string text = "| Button | Spoken name | Windows AutomationId |\n|---|---|---|\n";
    if (digitsInOneRow) {
        text += "| `0` … `9` | the digit | `button0` … `button9` |\n";
    }
    for (const ButtonPlace* place : buttons) {
        if (digitsInOneRow && NamedByItsDigit(*place)) {
            continue;
        }
        text += std::string("| `") + place->label + "` | " + place->SpokenName() + " | `" +
                place->automationId + "` |\n";
    }
    return text;
}

std::string ColourName(sf::Color colour)
{
    const struct {
        sf::Color colour;
        const char* name;
    } named[] = {{sf::Color(0, 0, 0), "black"},       {sf::Color(255, 255, 255), "white"},
                 {sf::Color(255, 255, 0), "yellow"},  {sf::Color(0, 255, 255), "cyan"},
                 {sf::Color(255, 0, 255), "magenta"}, {sf::Color(0, 255, 0), "green"}};
    for (const auto& known : named) {
        if (known.colour == colour) {
            return known.name;
        }
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02x%02x%02x", colour.r, colour.g, colour.b);
    return hex;
}

// "19.56 : 1", "21 : 1": to two decimals.
std::string Ratio(double ratio)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", ratio);
    std::string shown = text;
    while (shown.back() == '0') {
        shown.pop_back();
    }
    if (shown.back() == '.') {
        shown.pop_back();
    }
    return shown + " : 1";
}

// The high-contrast look's ratios (WCAG 2 1.4.6 for text, 1.4.11 for the
// edges), a row for each pair of colours; parts drawn in the same colours
// share a row.
std::string MarkdownContrast()
{
    const Look look = HighContrastLook();
    struct Row {
        std::vector<std::pair<std::string, std::string>> what; // whose, and what of it
        std::string colours;
        double ratio;
        const char* needed;
    };
    std::vector<Row> rows;
    const auto add = [&rows](const std::string& whose, const std::string& what, std::string colours,
                             double ratio, const char* needed) {
        for (Row& row : rows) {
            if (row.colours == colours && row.needed == std::string(needed)) {
                row.what.emplace_back(whose, what);
                return;
            }
        }
        rows.push_back({{{whose, what}}, std::move(colours), ratio, needed});
    };
    const struct {
        const char* whose;
        const char* text;
        const Look::Part& part;
    } parts[] = {{"digit keys'", "labels", look.keypad},
                 {"the display's", "text", look.display},
                 {"operators'", "labels", look.operators},
                 {"command keys'", "labels", look.commands}};
    for (const auto& part : parts) {
        add(part.whose, part.text, ColourName(part.part.text) + " on " + ColourName(part.part.fill),
            ContrastRatio(part.part.text, part.part.fill), "7 : 1");
    }
    const struct {
        const char* whose;
        const Look::Part& part;
    } edges[] = {{"digit keys'", look.keypad},
                 {"command keys'", look.commands},
                 {"the display's", look.display},
                 {"operators'", look.operators}};
    for (const auto& edge : edges) {
        add(edge.whose, "edges",
            ColourName(edge.part.outline) + " against the " + ColourName(look.background) +
                " background",
            ContrastRatio(edge.part.outline, look.background), "3 : 1");
    }
    std::string text = "| what | colours | ratio | needed |\n|---|---|---|---|\n";
    for (const Row& row : rows) {
        const bool oneNoun = std::all_of(row.what.begin(), row.what.end(), [&](const auto& w) {
            return w.second == row.what[0].second;
        });
        std::string what;
        for (std::size_t i = 0; i < row.what.size(); ++i) {
            if (i > 0) {
                what += oneNoun && i + 1 == row.what.size() ? " and " : ", ";
            }
            what += row.what[i].first;
            if (!oneNoun) {
                what += " " + row.what[i].second;
            }
        }
        if (oneNoun) {
            what += " " + row.what[0].second;
        }
        text += "| " + what + " | " + row.colours + " | " + Ratio(row.ratio) + " | " + row.needed +
                " |\n";
    }
    return text;
}

// Where a table stands in a file: between two lines, or from a line that
// starts the paragraph to the paragraph's end.
struct Block {
    std::string file;
    std::string begin;
    std::string end; // empty: the first empty line
    std::string text;
};

std::vector<Block> Blocks()
{
    return {
        {"README.md", "<!-- The key table, made by tests/tables_main.cpp -->",
         "<!-- End of the key table -->", MarkdownKeys()},
        {"packaging/orvinta.1", ".\\\" The key table, made by tests/tables_main.cpp",
         ".\\\" End of the key table", ManualKeys()},
        {"packaging/windows/README.txt", "", "", TextKeys()},
        {"docs/accessibility.md", "<!-- The buttons' names, made by tests/tables_main.cpp -->",
         "<!-- End of the buttons' names -->", MarkdownButtons()},
        {"docs/desktop-integration.md",
         "<!-- The high-contrast look's ratios, made by tests/tables_main.cpp -->",
         "<!-- End of the high-contrast look's ratios -->", MarkdownContrast()},
    };
}

std::string Read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file's text with the block's part replaced, or "" where the file has
// no such part.
std::string WithBlock(const std::string& text, const Block& block)
{
    if (block.begin.empty()) {
        const std::size_t start = text.find("\nKeys:\n");
        const std::size_t end = text.find("\n\n", start + 1);
        if (start == std::string::npos || end == std::string::npos) {
            return "";
        }
        return text.substr(0, start + 1) + block.text + text.substr(end + 1);
    }
    const std::size_t start = text.find(block.begin + "\n");
    const std::size_t end = text.find(block.end + "\n", start);
    if (start == std::string::npos || end == std::string::npos) {
        return "";
    }
    const std::size_t inside = start + block.begin.size() + 1;
    return text.substr(0, inside) + block.text + text.substr(end);
}

int CheckOrUpdate(const std::filesystem::path& source, bool update)
{
    int status = 0;
    for (const Block& block : Blocks()) {
        const std::filesystem::path path = source / block.file;
        const std::string text = Read(path);
        const std::string wanted = WithBlock(text, block);
        if (wanted.empty()) {
            std::cerr << block.file << ": its table is not marked\n";
            status = 1;
        } else if (wanted != text && update) {
            std::ofstream(path, std::ios::binary) << wanted;
            std::cout << block.file << ": updated\n";
        } else if (wanted != text) {
            std::cerr << block.file << ": its table is not the program's; it should read\n"
                      << block.text << "(orvinta_tables update SOURCE_DIR writes it)\n";
            status = 1;
        }
    }
    return status;
}

// The catalogue of the language, empty for English; nullopt where the
// program has none for it.
std::optional<MessageCatalogue> CatalogueOf(const std::string& language)
{
    if (language.empty()) {
        return MessageCatalogue(nullptr, 0);
    }
    const auto embedded =
        std::find_if(kEmbeddedCatalogues.begin(), kEmbeddedCatalogues.end(),
                     [&](const EmbeddedCatalogue& c) { return c.language == language; });
    if (embedded == kEmbeddedCatalogues.end()) {
        std::cerr << "no catalogue for " << language << "\n";
        return std::nullopt;
    }
    return MessageCatalogue(embedded->data, embedded->size);
}

// What the program says for the English text in the language.
const char* Said(const MessageCatalogue& catalogue, const char* english)
{
    const char* translated = catalogue.Find(english);
    return translated != nullptr ? translated : english;
}

int PrintButtons(const std::string& language)
{
    const std::optional<MessageCatalogue> catalogue = CatalogueOf(language);
    if (!catalogue) {
        return 2;
    }
    for (const auto group : kButtonGroups) {
        for (const ButtonPlace& place : group) {
            const PanelPlace& area = place.area;
            std::cout << place.label << '\t' << Said(*catalogue, place.SpokenName()) << '\t'
                      << place.automationId << '\t' << area.left << '\t' << area.top << '\t'
                      << area.width << '\t' << area.height << '\n';
        }
    }
    return 0;
}

int PrintTranslated(const std::string& language, const std::string& english)
{
    const std::optional<MessageCatalogue> catalogue = CatalogueOf(language);
    if (!catalogue) {
        return 2;
    }
    std::cout << Said(*catalogue, english.c_str()) << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 2 && (arguments[0] == "check" || arguments[0] == "update")) {
        return CheckOrUpdate(arguments[1], arguments[0] == "update");
    }
    if (!arguments.empty() && arguments.size() <= 2 && arguments[0] == "buttons") {
        return PrintButtons(arguments.size() == 2 ? arguments[1] : "");
    }
    if (arguments.size() == 3 && arguments[0] == "translated") {
        return PrintTranslated(arguments[1], arguments[2]);
    }
    std::cerr << "usage: orvinta_tables check|update SOURCE_DIR\n"
                 "       orvinta_tables buttons [LANGUAGE]\n"
                 "       orvinta_tables translated LANGUAGE ENGLISH\n";
    return 2;
}
