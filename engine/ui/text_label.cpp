#include "engine/ui/text_label.h"

#include <algorithm>
#include <cmath>

#include "engine/core/check.h"

namespace engine {

void TextLabel::setFontSize(float pixels) {
    if (!RIDEOUT_CHECK(std::isfinite(pixels), "font size must be finite; the old one stays")) return;
    RIDEOUT_CHECK(pixels >= kMinFontSize && pixels <= kMaxFontSize, "font size out of range; clamped");
    fontSize_ = std::clamp(pixels, kMinFontSize, kMaxFontSize);
}

}  // namespace engine
