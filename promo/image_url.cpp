#include "promo/image_url.h"

#include <charconv>

#include "engine/files/plain_file_name.h"

namespace promo {
namespace {

// A decimal integer with optional surrounding white space and sign, as the feed's timestamps are
// written; anything else (a name=value query, an overflow) is 0.
int parseTimestamp(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return 0;
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

}  // namespace

ImageUrl splitImageUrl(std::string_view url) {
    ImageUrl image;
    const auto first = url.find('?');
    image.key = std::string(url.substr(0, first));
    if (first != std::string_view::npos) {
        std::string_view rest = url.substr(first + 1);
        image.timestamp = parseTimestamp(rest.substr(0, rest.find('?')));
    }
    return image;
}

CacheFileNames cacheFileNames(const ImageUrl& image, const std::filesystem::path& cacheFolder) {
    CacheFileNames names;
    std::string_view key = image.key;
    const auto slash = key.find_last_of("/\\");
    const std::string_view last = slash == std::string_view::npos ? key : key.substr(slash + 1);
    const auto dot = last.rfind('.');
    // A leading dot starts a name, not an extension (".png" is a file named ".png").
    if (dot == std::string_view::npos || dot == 0) {
        names.Filename = std::string(last);
    } else {
        names.Filename = std::string(last.substr(0, dot));
        names.Filetype = std::string(last.substr(dot));
    }
    names.FullFilename =
        engine::plainFileName(names.Filename + "_" + std::to_string(image.timestamp) + names.Filetype);
    names.LocalName = cacheFolder / names.FullFilename;
    return names;
}

}  // namespace promo
