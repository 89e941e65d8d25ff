#pragma once
// A PNG read back for pixel checks (screenshots): RGBA bytes, pixels addressed from the top left.
// Tests that include it link stb (PkgConfig::STB).
#include <stb_image.h>

#include <cstddef>
#include <string>
#include <vector>

namespace engine::testing {

struct Rgb {
    int r, g, b;  // 0..255
};

struct PngPicture {
    int width = 0, height = 0;  // 0 when the file could not be read
    std::vector<unsigned char> rgba;

    Rgb at(int x, int y) const {
        const auto i = (static_cast<std::size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }

    static PngPicture load(const std::string& file) {
        PngPicture p;
        int channels = 0;
        unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 4);
        if (data) {
            p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 4);
            stbi_image_free(data);
        }
        return p;
    }
};

}  // namespace engine::testing
