// The languages the user prefers for messages, as gettext reads them from
// the environment.
#include "platform.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// gettext's order: LANGUAGE's list, unless the messages' locale (LC_ALL,
// else LC_MESSAGES, else LANG) is the C locale, whose messages are English;
// else that locale.
std::vector<std::string> PreferredLanguages()
{
    const char* locale = nullptr;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    const std::string name = locale != nullptr ? locale : "";
    if (name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) {
        return {};
    }
    std::vector<std::string> languages;
    if (const char* list = std::getenv("LANGUAGE"); list != nullptr) {
        std::string entries = list;
        for (std::size_t start = 0; start <= entries.size();) {
            const std::size_t end = std::min(entries.find(':', start), entries.size());
            if (end > start) {
                languages.push_back(entries.substr(start, end - start));
            }
            start = end + 1;
        }
    }
    if (languages.empty()) {
        languages.push_back(name);
    }
    return languages;
}
