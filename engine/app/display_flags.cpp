// The display flags every platform takes: --tier and --mute.
#include <optional>

#include "engine/app/command_line.h"
#include "engine/app/display_setup.h"
#include "engine/app/number_format.h"
#include "engine/render/graphics_tier.h"

namespace engine {

// std::nullopt stands for an absent flag as well as an unusable value; checkDisplayFlags() tells
// the two apart.
std::optional<int> displayTier(const CommandLine& flags) {
    const auto text = flags.value("--tier");
    if (!text) return std::nullopt;
    const auto tier = parseInteger(*text);
    if (!tier || *tier < GraphicsTier::kLowest || *tier > GraphicsTier::kHighest) return std::nullopt;
    // The range check above comes first, so narrowing to int cannot change the number.
    return static_cast<int>(*tier);
}

// Call before CommandLine::parse(), which refuses names missing from its table.
void addDisplayFlags(CommandLine& flags) {
    flags.addFlag(
        {"--tier", "N", "graphics tier 0 (lowest) to 3; default: 0 on a software renderer, else 1"});
    flags.addFlag({"--mute", "", "play no sound (the sound device stays closed)"});
    flags.addFlag({"--gles", "", "draw with OpenGL ES 3.0 through EGL, as phones and browsers do"});
}

// Call after parsing. A value that is present while displayTier() gives none must be malformed or
// out of range; an absent --tier passes.
Status checkDisplayFlags(const CommandLine& flags) {
    if (flags.value("--tier") && !displayTier(flags)) {
        return Status::failure("--tier needs a whole number from " + std::to_string(GraphicsTier::kLowest) +
                               " to " + std::to_string(GraphicsTier::kHighest) + ", got '" +
                               *flags.value("--tier") + "'");
    }
    return Status::success();
}

}  // namespace engine
