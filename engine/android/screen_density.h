#pragma once
// The screen's density in dots per inch, for the bridge's density fallback. The desktop has no reliable
// figure before a window exists: 96 until a window backend sets the real one. Main thread only.
namespace engine {

float screenDotsPerInch();
void setScreenDotsPerInch(float dotsPerInch);  // values <= 0 are ignored

}  // namespace engine
