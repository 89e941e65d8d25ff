/*
 * Keeps one process-wide density value, created on first use, which the setter replaces and the
 * getter returns.
 */
#include "engine/android/screen_density.h"

namespace engine {
namespace {
float& density() {
    static float dpi = 96;
    return dpi;
}
}  // namespace

float screenDotsPerInch() {
    return density();
}

void setScreenDotsPerInch(float dotsPerInch) {
    if (dotsPerInch > 0) density() = dotsPerInch;
}

}  // namespace engine
