/*
 * Converts numbers to text and back for exact, repeatable output. Formatting removes the sign from
 * zero; parsing accepts a text only if the whole of it is one number.
 */
#include "engine/app/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace engine {
namespace {

template <class T>
std::string shortest(T value) {
    if (value == 0) return "0";  // also turns -0 into 0
    char buffer[64];
    // to_chars writes no terminating null, so the string is built from the range up to end.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "0";
    return std::string(buffer, end);
}

}  // namespace

std::string formatShortest(double value) {
    return shortest(value);
}
// Kept apart from the double overload: 0.1f gives "0.1" here, but widened to double it would print
// the extra digits of its binary value.
std::string formatShortest(float value) {
    return shortest(value);
}

std::string formatFixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    // With two decimals, -0.001 becomes "-0.00" and loses its sign, while -0.01 keeps it because a
    // 1 is found.
    std::string text(buffer);
    // "-0.00" reads as a sign where there is no value.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

std::optional<double> parseNumber(std::string_view text) {
    double value = 0;
    // The fixed format takes no exponent: "1e5" stops at the e and fails the end check.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<long long> parseInteger(std::string_view text) {
    long long value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace engine
