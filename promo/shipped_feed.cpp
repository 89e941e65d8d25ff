#include "promo/shipped_feed.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <system_error>

#include <stb_image_write.h>

#include "engine/core/log.h"
#include "engine/files/data_folder.h"
#include "engine/files/file_io.h"
#include "engine/net/file_url.h"

namespace promo {
namespace {

constexpr int kBannerWidth = 256;   // pixels
constexpr int kBannerHeight = 128;  // pixels
constexpr int kImageVersion = 1;    // the "?" timestamp of every shipped image: raise it when the art changes

// True means the file now holds these bytes, whether it already did or was just written. A file
// that cannot be read counts as different and is written.
bool writeIfChanged(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    auto existing = engine::readFileBytes(path);
    if (existing.ok() && *existing == bytes) return true;
    return engine::writeFileBytes(path, bytes).ok();
}

// What a banner file holds, for the stamp: its size and a hash of its bytes.
std::string fingerprint(const std::vector<std::uint8_t>& bytes) {
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return std::to_string(bytes.size()) + " " + std::to_string(std::hash<std::string_view>{}(view));
}

// The stamp of the banners as they are in `folder`: the art's version, then each banner's name and
// fingerprint; a banner that cannot be read reads as missing.
std::string bannerStamp(const std::filesystem::path& folder) {
    std::string stamp = "version " + std::to_string(kImageVersion) + "\n";
    for (const ShippedGame& game : shippedGames()) {
        auto bytes = engine::readFileBytes(folder / game.image);
        stamp += std::string(game.image) + " " + (bytes ? fingerprint(*bytes) : "missing") + "\n";
    }
    return stamp;
}

// Callback for stb_image_write: context is the vector encodePng passes in. Appending keeps the
// result right even if the data arrives in several pieces.
void appendPng(void* context, void* data, int size) {
    auto& out = *static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

}  // namespace

// Order matters beyond the feed: installShippedFeed uses a game's position as its drawing seed, so
// moving a row also moves the sun in its banner.
const std::vector<ShippedGame>& shippedGames() {
    static const std::vector<ShippedGame> games = {
        {"2a", "com.quillmoth.harbourdash", "harbour_dash.png", 0x2f6fd6},
        {"2b", "com.tarnwick.canyonrally", "canyon_rally.png", 0xe0782c},
        {"1a", "com.quillmoth.skylinedrift", "skyline_drift.png", 0x8a4fd0},
        {"1b", "com.tarnwick.nightcourier", "night_courier.png", 0x1f9e8f},
        {"1c", "com.quillmoth.rideout", "rideout.png", 0xd23c3c},
    };
    return games;
}

std::vector<std::uint8_t> drawBanner(std::uint32_t colour, int width, int height, unsigned seed) {
    const float base[3] = {((colour >> 16) & 255) / 255.0f, ((colour >> 8) & 255) / 255.0f,
                           (colour & 255) / 255.0f};
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    // seed % 7 selects one of seven places between 20% and 80% of the width. At 256 pixels, seed 0
    // gives 51.2 and seed 3 gives 128.
    const float sunX = width * (0.2f + 0.6f * static_cast<float>(seed % 7) / 6.0f);
    const float sunY = height * 0.35f;
    const float sunRadius = height * 0.18f;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float v = static_cast<float>(y) / static_cast<float>(height);
            float shade = 1.1f - 0.6f * v;  // sky darkens towards the road
            // A road running to the horizon: a wedge with a dashed centre line.
            const float centre = width * 0.5f, half = (v - 0.55f) * width * 0.9f;
            // half is zero at v = 0.55 and widens downwards: in a 256 x 128 banner, row 96 has v =
            // 0.75 and half = 0.2 * 256 * 0.9, about 46 pixels.
            const bool road = v > 0.55f && std::fabs(x - centre) < half;
            const bool dash = road && std::fabs(x - centre) < 1.5f + v * 3 && (y / 6) % 2 == 0;
            const bool sun = std::hypot(x - sunX, y - sunY) < sunRadius;
            float c[3];
            // Later tests overwrite earlier ones, so their order sets the layers: sky, sun, road,
            // dash.
            for (int k = 0; k < 3; ++k) {
                c[k] = base[k] * shade;
                if (sun) c[k] = 1.0f - (1.0f - base[k]) * 0.2f;
                if (road) c[k] = 0.18f + 0.05f * base[k];
                if (dash) c[k] = 0.95f;
            }
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            // shade reaches 1.1 at the top, so a base channel above about 0.91 passes 1 and must
            // be clamped before the cast. Adding 0.5 rounds to the nearest byte.
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<std::uint8_t>(std::clamp(c[k], 0.0f, 1.0f) * 255 + 0.5f);
            p[3] = 255;
        }
    }
    return encodePng(width, height, rgba);
}

std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> png;
    // The stride of width * 4 means rows without padding, so rgba must hold at least width *
    // height * 4 bytes.
    stbi_write_png_to_func(appendPng, &png, width, height, 4, rgba.data(), width * 4);
    return png;
}

std::string shippedFeedText(const std::filesystem::path& folder) {
    // Every piece is a URL with its path percent-encoded, so nothing in it needs JSON escaping.
    std::string text = "{\"slots\":[\n";
    bool first = true;
    for (const ShippedGame& game : shippedGames()) {
        // The comma goes before each entry but the first, because JSON allows none after the last.
        if (!first) text += ",\n";
        first = false;
        text += std::string("  {\"slotid\":\"") + game.slotid +
                "\",\"adurl\":\"market://details?id=" + game.package + "\",\"imgurl\":\"" +
                engine::fileUrl(folder / game.image) + "?" + std::to_string(kImageVersion) + "\"}";
    }
    return text + "\n]}\n";
}

std::string installShippedFeed() {
    const std::filesystem::path folder = engine::DataFolder::path() / "promo-feed";
    std::error_code ec;
    std::filesystem::create_directories(folder / "ad", ec);
    if (ec) {
        engine::Log::error("promo: cannot create " + folder.string() + " (" + ec.message() +
                           "); the shipped banners are not shown; pass --data-dir with a writable folder");
        return {};
    }
    // Drawing the banners is most of a start-up's promo work: skipped while the stamp written after the
    // last drawing still matches the files (a missing, changed or damaged banner is drawn again).
    const std::filesystem::path stampFile = folder / "banners.stamp";
    const auto stamp = engine::readFileText(stampFile);
    if (!stamp || *stamp != bannerStamp(folder)) {
        unsigned seed = 0;
        for (const ShippedGame& game : shippedGames()) {
            if (!writeIfChanged(folder / game.image,
                                drawBanner(game.colour, kBannerWidth, kBannerHeight, seed++))) {
                return {};
            }
        }
        (void)engine::writeFileText(stampFile,
                                    bannerStamp(folder));  // a failed write is logged; drawn again next time
    }
    const std::string feed = shippedFeedText(folder);
    const std::filesystem::path feedFile = folder / "ad" / "1.json";
    if (!writeIfChanged(feedFile, std::vector<std::uint8_t>(feed.begin(), feed.end()))) return {};
    return engine::fileUrl(feedFile);
}

}  // namespace promo
