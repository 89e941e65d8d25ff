#pragma once
// The promo feed that ships with the desktop game, so banners show with no network: a small feed of our
// own games with banner pictures drawn in code (the repository carries no binary art). Written into
// "promo-feed" in the data folder on first use, and rewritten only when what is there differs; a stamp
// beside the banners lets a later start skip drawing them while the files are as they were written.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace promo {

struct ShippedGame {
    const char* slotid;
    const char* package;
    const char* image;     // file name of its banner
    std::uint32_t colour;  // 0xRRGGBB, the banner's main colour
};

// The games in feed order (highest screen first, as the service serves it).
const std::vector<ShippedGame>& shippedGames();

// PNG bytes of width x height RGBA8 pixels, rows from the top.
std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

// A banner picture for a game: width x height PNG bytes.
std::vector<std::uint8_t> drawBanner(std::uint32_t colour, int width, int height, unsigned seed);

// The feed's JSON text with its images in folder.
std::string shippedFeedText(const std::filesystem::path& folder);

// Writes the feed and its banners (when changed) and returns the feed's file URL; "" when they could not
// be written (logged).
std::string installShippedFeed();

}  // namespace promo
