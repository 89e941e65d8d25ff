/*
 * Keeps a label's font size finite and in range, and counts its characters by their leading bytes.
 */
#include "engine/ui/text_label.h"

#include <algorithm>
#include <cmath>

#include "engine/core/check.h"

namespace engine {

void TextLabel::setFontSize(float pixels) {
    // Tested first, because clamp would hand a NaN back unchanged.
    if (!RIDEOUT_CHECK(std::isfinite(pixels), "font size must be finite; the old one stays")) return;
    RIDEOUT_CHECK(pixels >= kMinFontSize && pixels <= kMaxFontSize, "font size out of range; clamped");
    fontSize_ = std::clamp(pixels, kMinFontSize, kMaxFontSize);
}

std::size_t TextLabel::characterCount() const {
    return static_cast<std::size_t>(std::count_if(text_.begin(), text_.end(), startsCharacter));
}

}  // namespace engine
