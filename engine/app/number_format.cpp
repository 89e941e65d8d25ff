#include "engine/app/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

// The shortest text that reads back as the same value, as std::to_chars writes it: "%f" or "%e"
// style, whichever is shorter (fixed on a tie). For standard libraries without the floating-point
// to_chars (libc++ 13, the web build).
template <class T>
std::string shortestBySearch(T value) {
    char buffer[320];  // room for the whole digits of the largest double
    int precision = 1;
    for (; precision < 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, static_cast<double>(value));
        if (static_cast<T>(std::strtod(buffer, nullptr)) == value) break;
    }
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, static_cast<double>(value));
    const std::string scientific(buffer);
    const std::size_t e = scientific.find('e');
    const bool negative = scientific.front() == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        if (scientific[i] != '.') digits += scientific[i];
    }
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    // Fixed: the digits with the point moved by the exponent.
    std::string fixed;
    const int count = static_cast<int>(digits.size());
    if (exponent < 0) {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= count) {
        // A whole number: to_chars writes all its digits, exact, not the short ones padded with zeros.
        std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(value));
        fixed = buffer[0] == '-' ? buffer + 1 : buffer;
    } else {
        fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    if (negative) fixed.insert(0, "-");
    std::string exponentText = std::to_string(exponent < 0 ? -exponent : exponent);
    if (exponentText.size() < 2) exponentText.insert(0, "0");
    std::string shortScientific = (negative ? "-" : "") + digits.substr(0, 1);
    if (count > 1) shortScientific += "." + digits.substr(1);
    shortScientific += (exponent < 0 ? "e-" : "e+") + exponentText;
    return fixed.size() <= shortScientific.size() ? fixed : shortScientific;
}

template <class T>
std::string shortest(T value) {
    if (value == 0) return "0";  // also turns -0 into 0
    if constexpr (requires(char* out, T v) { std::to_chars(out, out, v); }) {
        char buffer[64];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        if (ec != std::errc()) return "0";
        return std::string(buffer, end);
    } else {
        if (!std::isfinite(value)) return std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
        return shortestBySearch(value);
    }
}

// A plain decimal, as std::from_chars reads one in its fixed format: an optional minus, then digits
// with at most one point among them.
template <class T = double>
std::optional<T> readFixed(std::string_view text) {
    T value = 0;
    if constexpr (requires(const char* in, T& out) {
                      std::from_chars(in, in, out, std::chars_format::fixed);
                  }) {
        auto [ptr, ec] =
            std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
        if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
        return value;
    } else {
        std::size_t i = !text.empty() && text.front() == '-' ? 1 : 0;
        bool digit = false, point = false;
        for (; i < text.size(); ++i) {
            if (text[i] >= '0' && text[i] <= '9') {
                digit = true;
            } else if (text[i] == '.' && !point) {
                point = true;
            } else {
                return std::nullopt;
            }
        }
        if (!digit) return std::nullopt;
        const std::string copy(text);
        return static_cast<T>(std::strtod(copy.c_str(), nullptr));
    }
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
    const std::optional<double> value = readFixed(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

std::optional<long long> parseInteger(std::string_view text) {
    long long value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace engine
