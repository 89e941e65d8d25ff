#include "engine/files/plain_file_name.h"

namespace engine {

std::string plainFileName(std::string_view name) {
    // One pass that only appends (and rewrites the last byte): no copy within the string, so no
    // overlapping moves for the optimiser to warn about.
    std::string plain;
    plain.reserve(name.size());
    bool loneDot = false;  // the last byte written is a '.' not yet paired into "__"
    for (char c : name) {
        if (c == '.') {
            if (loneDot) {
                plain.back() = '_';
                plain += '_';
            } else {
                plain += '.';
            }
            loneDot = !loneDot;
            continue;
        }
        loneDot = false;
        const auto u = static_cast<unsigned char>(c);
        const bool bad = c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7f;
        plain += bad ? '_' : c;
    }
    if (plain.size() > kMaxPlainFileName) {
        // Keep the end; never start the cut name halfway through a UTF-8 sequence.
        std::size_t from = plain.size() - kMaxPlainFileName;
        while (from < plain.size() && (static_cast<unsigned char>(plain[from]) & 0xC0) == 0x80) ++from;
        plain = plain.substr(from);
    }
    // A fresh string, not an assignment into `plain`: GCC 12 at -O3 warns falsely (-Wrestrict) on that.
    if (plain.empty() || plain == ".") return std::string(1, '_');
    return plain;
}

}  // namespace engine
