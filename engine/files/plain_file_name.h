#pragma once
// File names built from outside input (a URL, a feed entry) reduced to one plain name that stays inside
// the folder it is joined to.
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::size_t kMaxPlainFileName = 200;  // bytes; file systems allow 255

// name with every separator ('/', '\\'), control character and ':' turned into '_', every ".." into
// "__", and cut to kMaxPlainFileName bytes (keeping the end, where the extension is). "" and "." become
// "_".
std::string plainFileName(std::string_view name);

}  // namespace engine
