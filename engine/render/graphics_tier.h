#pragma once
// The process-wide graphics quality tier the game scales its effects and draw distances by: 0 is the
// lowest, kHighest the highest. Main thread only.
#include <string_view>

namespace engine {

class GraphicsTier {
  public:
    static constexpr int kLowest = 0;
    static constexpr int kHighest = 3;
    static constexpr int kDefault = 1;

    // The tier in use; kDefault until set.
    static int current();
    // Sets the tier; a value outside kLowest..kHighest is logged and clamped.
    static void set(int tier);
    // The tier a GL renderer (its GL_RENDERER text) earns: kLowest for a software rasteriser, kDefault
    // for hardware.
    static int forRenderer(std::string_view rendererName);
};

}  // namespace engine
