#pragma once
// Prefix tests on text from outside (URLs, HTTP headers), where case does not count.
#include <algorithm>
#include <cctype>
#include <string_view>

namespace engine {

// Whether `text` starts with `lowerPrefix`, whatever the case of `text`; the prefix is given in lower
// case ("https://", "location:").
inline bool startsWithNoCase(std::string_view text, std::string_view lowerPrefix) {
    return text.size() >= lowerPrefix.size() &&
           std::equal(lowerPrefix.begin(), lowerPrefix.end(), text.begin(), [](char lower, char c) {
               return std::tolower(static_cast<unsigned char>(c)) == lower;
           });
}

}  // namespace engine
