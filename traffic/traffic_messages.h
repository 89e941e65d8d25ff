#pragma once
// Error lines of the traffic code that name a number (an index, a count).
#include <string>
#include <string_view>

namespace traffic {

// before + the number in decimal + after. Built by appending: g++ 12 warns falsely on a literal
// added to a temporary string.
inline std::string NumberedMessage(std::string_view before, long number, std::string_view after = {}) {
    std::string text(before);
    text += std::to_string(number);
    text += after;
    return text;
}

}  // namespace traffic
