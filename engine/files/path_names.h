#pragma once
// Parts of a file's name, taken from the text of a path alone (the file need not exist).
#include <filesystem>
#include <string>

namespace engine {

// "saves/run.tar.gz" -> "run.tar.gz"; "" for a path ending in a separator.
std::string fileNameOf(const std::filesystem::path& path);
// "saves/run.tar.gz" -> "run.tar"; a leading dot is part of the name (".config" -> ".config").
std::string fileStemOf(const std::filesystem::path& path);
// "saves/run.tar.gz" -> ".gz", dot included; "" when there is none.
std::string extensionOf(const std::filesystem::path& path);

}  // namespace engine
