/*
 * Builds a file URL by making the path absolute, normalising it and escaping it byte by byte.
 */
#include "engine/net/file_url.h"

#include <cctype>
#include <system_error>

namespace engine {

std::string fileUrl(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    const std::string text = (ec ? path : absolute).lexically_normal().string();
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (char c : text) {
        // isalnum needs a non-negative value, and so does the table index: byte 0x20, a space,
        // becomes %20.
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            url += c;
        } else {
            url += '%';
            url += kHex[u >> 4];
            url += kHex[u & 15];
        }
    }
    return url;
}

}  // namespace engine
