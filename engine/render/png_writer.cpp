#include "engine/render/png_writer.h"

#include <stb_image_write.h>

#include <system_error>

namespace engine {

std::string writePng(const std::filesystem::path& file, int width, int height,
                     const std::vector<std::uint8_t>& rgba) {
    if (width < 1 || height < 1 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        return "no picture to write (" + std::to_string(width) + "x" + std::to_string(height) + ")";
    }
    if (file.empty() || file.filename().empty()) return "screenshot needs a file name";
    std::filesystem::path partial = file;
    partial += ".partial";
    if (!stbi_write_png(partial.c_str(), width, height, 4, rgba.data(), width * 4)) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        return "cannot write '" + file.string() + "' (does the folder exist and is it writable?)";
    }
    std::error_code error;
    std::filesystem::rename(partial, file, error);
    if (error) {
        std::filesystem::remove(partial, error);
        return "cannot write '" + file.string() + "': " + error.message();
    }
    return "";
}

}  // namespace engine
