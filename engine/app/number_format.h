#pragma once
// How the console writes numbers: shortest exact decimal form ("1", "0", "0.3", "0.75"), or a fixed
// number of decimals (fill levels: 4, positions: 2).
#include <optional>
#include <string>
#include <string_view>

namespace engine {

std::string formatShortest(double value);
std::string formatShortest(float value);
std::string formatFixed(double value, int decimals);
// Parses a whole decimal number or a decimal with a fraction; std::nullopt for anything else
// (empty, trailing characters, "nan", "inf").
std::optional<double> parseNumber(std::string_view text);
std::optional<long long> parseInteger(std::string_view text);

}  // namespace engine
