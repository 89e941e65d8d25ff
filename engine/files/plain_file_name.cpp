#include "engine/files/plain_file_name.h"

namespace engine {

std::string plainFileName(std::string_view name) {
    std::string plain;
    plain.reserve(name.size());
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        const bool bad = c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7f;
        plain += bad ? '_' : c;
    }
    for (std::size_t at = plain.find(".."); at != std::string::npos; at = plain.find("..", at)) {
        plain.replace(at, 2, "__");
    }
    if (plain.size() > kMaxPlainFileName) {
        plain.erase(0, plain.size() - kMaxPlainFileName);
        // Never start the cut name halfway through a UTF-8 sequence.
        while (!plain.empty() && (static_cast<unsigned char>(plain[0]) & 0xC0) == 0x80) plain.erase(0, 1);
    }
    if (plain.empty() || plain == ".") plain = "_";
    return plain;
}

}  // namespace engine
