#include "engine/ui/text_label.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

void TextLabel::setFontSize(float pixels) {
    assert(std::isfinite(pixels) && pixels >= kMinFontSize && pixels <= kMaxFontSize &&
           "font size out of range");
    if (std::isfinite(pixels)) fontSize_ = std::clamp(pixels, kMinFontSize, kMaxFontSize);
}

}  // namespace engine
