#pragma once
// How a run meets the player: `--tier N` fixes the graphics tier, `--mute` keeps the sound device
// closed, `--gles` draws with OpenGL ES 3.0 (through EGL) instead of desktop OpenGL 3.3 core. A windowed run
// opens the window (and fails clearly, naming --headless, when there is no display); a headless run draws
// screenshots offscreen. Both then install the sound output.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/result.h"

namespace engine {

class CommandLine;
class Runtime;

// Adds --tier, --mute and --gles to the flag table; before parsing.
void addDisplayFlags(CommandLine& flags);
// After parsing: a failure when the display flags are unusable (a bad --tier value).
Status checkDisplayFlags(const CommandLine& flags);
// The --tier asked for, when it is given and valid.
std::optional<int> displayTier(const CommandLine& flags);

// What startDisplay set up; keep it alive for the run.
class Display {
  public:
    virtual ~Display() = default;
};

// Sets the graphics tier, the sound output, and the window runner (windowed) or the offscreen
// screenshots (headless) on the runtime; in a page (web_display_setup.cpp), the page's runner. A failure when
// a window was asked for and cannot open; its detail tells to pass --headless.
Result<std::unique_ptr<Display>> startDisplay(Runtime& runtime, const CommandLine& flags);

}  // namespace engine
