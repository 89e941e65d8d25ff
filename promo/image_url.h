#pragma once
// A banner image URL and the names of its cache file. "https://cdn/b/racer.png?42" has the image key
// "https://cdn/b/racer.png" (the text before the first "?") and the timestamp 42 (the text between the
// first and second "?" as a decimal integer, 0 when absent or not a number); its cache file is
// racer_42.png.
#include <filesystem>
#include <string>
#include <string_view>

namespace promo {

struct ImageUrl {
    std::string key;
    int timestamp = 0;
};

ImageUrl splitImageUrl(std::string_view url);

struct CacheFileNames {
    std::string Filename;             // last path component of the key without its extension
    std::string Filetype;             // its extension with the dot, or ""
    std::string FullFilename;         // Filename + "_" + timestamp + Filetype, reduced to a plain file name
    std::filesystem::path LocalName;  // cacheFolder / FullFilename
};

// Outside text becomes a file name here: FullFilename never holds a separator, ".." or a control
// character, so LocalName always lies directly in cacheFolder.
CacheFileNames cacheFileNames(const ImageUrl& image, const std::filesystem::path& cacheFolder);

}  // namespace promo
