#pragma once
// The process-wide graphics quality tier the game scales its effects and draw distances by: 0 is the
// lowest, kHighest the highest. Main thread only.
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
};

}  // namespace engine
