/*
 * Cuts a written press sequence at its spaces and looks each label up in a fixed table, giving the
 * codes in the order written and throwing on a label the table lacks.
 */
#include "key_sequence.h"

#include "button.h"

#include <map>
#include <stdexcept>
#include <string>

std::vector<int> CodesFor(std::string_view presses)
{
    // The transparent std::less<> lets find take a string_view without building a string.
    static const std::map<std::string, int, std::less<>> codes{
        {"0", 0},
        {"1", 1},
        {"2", 2},
        {"3", 3},
        {"4", 4},
        {"5", 5},
        {"6", 6},
        {"7", 7},
        {"8", 8},
        {"9", 9},
        {"+/-", ButtonCode::ToggleSign},
        {".", ButtonCode::Point},
        {"+", ButtonCode::Add},
        {"-", ButtonCode::Subtract},
        {"x", ButtonCode::Multiply},
        {"/", ButtonCode::Divide},
        {"=", ButtonCode::Equals},
        {"C", ButtonCode::Clear},
    };
    std::vector<int> result;
    std::size_t start = 0;
    while (start < presses.size()) {
        // The last label has no space after it, so npos is cut down to the text's length.
        const std::size_t end = std::min(presses.find(' ', start), presses.size());
        const std::string_view label = presses.substr(start, end - start);
        // Two spaces in a row give an empty label, which is skipped.
        if (!label.empty()) {
            const auto found = codes.find(label);
            if (found == codes.end()) {
                throw std::invalid_argument("unknown button label: " + std::string(label));
            }
            result.push_back(found->second);
        }
        start = end + 1;
    }
    return result;
}
