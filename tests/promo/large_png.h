#pragma once
// PNG files of any size made fast (one colour, deflated by zlib), and PNG headers that claim a size
// without the pixels to back it: what a hostile promo feed serves.
#include <cstdint>
#include <string>

#include <zlib.h>

namespace promo::testing {

inline void appendBigEndian(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 255);
}

inline void appendChunk(std::string& out, const char* type, const std::string& data) {
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    appendBigEndian(out, static_cast<std::uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(typed.data()),
                                                          static_cast<uInt>(typed.size()))));
}

inline std::string pngHeader(int width, int height) {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    appendBigEndian(ihdr, static_cast<std::uint32_t>(width));
    appendBigEndian(ihdr, static_cast<std::uint32_t>(height));
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
    appendChunk(png, "IHDR", ihdr);
    return png;
}

// A whole, valid RGBA PNG of one colour.
inline std::string solidPng(int width, int height, std::uint32_t rgba) {
    std::string row(1 + static_cast<std::size_t>(width) * 4, '\0');  // filter byte 0, then the pixels
    for (int x = 0; x < width; ++x) {
        for (int c = 0; c < 4; ++c) row[1 + x * 4 + c] = static_cast<char>((rgba >> (24 - 8 * c)) & 255);
    }
    std::string raw;
    raw.reserve(row.size() * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) raw += row;
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 1);
    packed.resize(size);
    std::string png = pngHeader(width, height);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", "");
    return png;
}

// Only the header and an end: every chunk is whole, but there are no pixels behind the claimed size.
inline std::string claimedSizePng(int width, int height) {
    std::string png = pngHeader(width, height);
    appendChunk(png, "IEND", "");
    return png;
}

}  // namespace promo::testing
