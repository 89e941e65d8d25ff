/*
 * Checks the picture and the file name, encodes the PNG wholly in memory, then hands the bytes to
 * a single file write, so a failed encoding never touches the target.
 */
#include "engine/render/png_writer.h"

#include <stb_image_write.h>

#include "engine/files/file_io.h"

namespace engine {

Status writePng(const std::filesystem::path& file, int width, int height,
                const std::vector<std::uint8_t>& rgba) {
    // The cast comes before the multiplication, so the size is not computed in int. A 2x2 picture
    // needs exactly 16 bytes.
    if (width < 1 || height < 1 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        return Status::failure("no picture to write (" + std::to_string(width) + "x" +
                               std::to_string(height) + ")");
    }
    if (file.empty() || file.filename().empty()) return Status::failure("screenshot needs a file name");
    std::vector<std::uint8_t> png;
    // The callback is a plain function pointer, so the lambda captures nothing and receives the
    // vector through its first argument.
    const auto append = [](void* out, void* data, int size) {
        auto& sink = *static_cast<std::vector<std::uint8_t>*>(out);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        sink.insert(sink.end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
        return Status::failure("cannot encode '" + file.string() + "' as PNG");
    }
    // The atomic whole-file write: a failed write never leaves half a picture behind.
    if (const Status written = writeFileBytes(file, png); !written.ok()) {
        return Status::failure("cannot write '" + file.string() + "': " + written.detail());
    }
    return Status::success();
}

}  // namespace engine
