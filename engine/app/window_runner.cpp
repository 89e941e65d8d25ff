#include "engine/app/window_runner.h"

#include <SDL.h>

#include <algorithm>
#include <string_view>
#include <thread>

#include "engine/app/app_lifecycle.h"
#include "engine/app/application.h"
#include "engine/app/frame_renderer.h"
#include "engine/app/runtime.h"
#include "engine/app/window_placement.h"
#include "engine/audio/openal_sound_backend.h"
#include "engine/core/log.h"
#include "engine/input/sdl_input.h"
#include "engine/render/camera.h"
#include "engine/render/gl_api.h"
#include "engine/ui/ui_system.h"

namespace engine {

Result<std::unique_ptr<WindowRunner>> WindowRunner::open(Runtime& runtime, double frameSeconds,
                                                         GlDialect dialect) {
    const bool es = dialect == GlDialect::Es;
    // ES contexts come from EGL; on X11 SDL would otherwise ask GLX, which makes desktop ones only.
    if (es) SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return Status::failure(std::string("no display to open a window on (") + SDL_GetError() + ")");
    }
    // With no display SDL falls back to drivers that show nothing and take no input.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver ? driver : "";
    if (name.empty() || name == "offscreen" || name == "dummy" || name == "evdev") {
        SDL_Quit();
        return Status::failure("no display to open a window on (SDL found only its '" + std::string(name) +
                               "' video driver)");
    }
    // Game controllers are welcome but not needed: without the subsystem the keyboard still rides.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::info(std::string("window: no game controller support (") + SDL_GetError() + "); keyboard only");
    }
    // A motion sensor is for tilt steering where the device has one; most desktops have none.
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) {
        Log::info(std::string("window: no sensor support (") + SDL_GetError() + "); tilt stays level");
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    std::unique_ptr<WindowRunner> runner(new WindowRunner(runtime, frameSeconds));
    // On the first display, inside what its panels and docks leave free (the whole display when the
    // driver cannot tell), scaled down to fit a small screen.
    SDL_Rect area{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0) SDL_GetDisplayBounds(0, &area);
    const ScreenBox place = fitWindow({area.x, area.y, area.w, area.h}, kWidth, kHeight);
    Log::info("window: " + std::to_string(place.w) + " x " + std::to_string(place.h) + " at " +
              std::to_string(place.x) + ", " + std::to_string(place.y) + " in a usable area of " +
              std::to_string(area.w) + " x " + std::to_string(area.h));
    runner->window_ = SDL_CreateWindow("Rideout", place.x, place.y, place.w, place.h,
                                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (runner->window_) runner->context_ = SDL_GL_CreateContext(runner->window_);
    if (!runner->context_) {
        // The runner's destructor closes what was opened.
        return Status::failure(std::string("the window got no ") +
                               (es ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " context (" + SDL_GetError() +
                               ")");
    }
    SDL_GL_MakeCurrent(runner->window_, runner->context_);
    runner->vsync_ = SDL_GL_SetSwapInterval(1) == 0;
    const auto* gl = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    runner->renderer_ = gl ? gl : "unknown";
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    Log::info(std::string("window: ") + (version ? version : "unknown OpenGL version"));
    runner->frameRenderer_ = std::make_unique<FrameRenderer>();
    runner->input_ = std::make_unique<SdlInput>(runtime.input());
    runner->updateSize();
    return runner;
}

WindowRunner::WindowRunner(Runtime& runtime, double frameSeconds)
    : runtime_(runtime), frameSeconds_(frameSeconds > 0 ? frameSeconds : 1.0 / 60) {}

WindowRunner::~WindowRunner() {
    if (context_) {
        SDL_GL_MakeCurrent(window_, context_);
        frameRenderer_.reset();
        SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
    // SDL stays initialised until the process ends: shutting its video down closes the X display,
    // which unloads the GL driver, and the driver's own allocations then read as leaks of nothing.
}

void WindowRunner::updateSize() {
    int windowW = kWidth, windowH = kHeight, pixelW = kWidth, pixelH = kHeight;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    SDL_GL_GetDrawableSize(window_, &pixelW, &pixelH);
    if (windowW < 1 || windowH < 1 || pixelW < 1 || pixelH < 1) return;  // minimised
    pixels_ = Vec2(pixelW, pixelH);
    input_->setWindowSize(Vec2(windowW, windowH), pixels_);
    runtime_.ui().setScreenSize(pixels_);
}

void WindowRunner::pumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            Application::quit();
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            updateSize();
        } else if (event.type == SDL_APP_WILLENTERBACKGROUND ||
                   (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_MINIMIZED)) {
            AppLifecycle::enterBackground();  // a phone's home button, or a minimised window
        } else if (event.type == SDL_APP_DIDENTERFOREGROUND ||
                   (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_RESTORED)) {
            AppLifecycle::enterForeground();
        } else {
            input_->forward(event);
        }
    }
}

void WindowRunner::frame(double seconds) {
    pumpEvents();
    Scene& scene = runtime_.scene();
    // The camera takes the window's shape before the frame, so the visibility reports of this frame
    // test the view that is drawn.
    Camera::shapeActive(scene, pixels_);
    scene.runFrame(seconds);
    // The game's keep-awake wish holds off the screen saver while the window is open.
    if (const bool awake = Application::keepAwake(); awake != screenSaverHeld_) {
        screenSaverHeld_ = awake;
        awake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
    }
    if (sound_) {
        // Sound is heard from the drawing camera; audio itself knows nothing of cameras.
        if (const Camera* camera = Camera::active(scene)) {
            const Transform& eye = camera->transform();
            sound_->setListener({eye.position(), eye.forward(), eye.up()});
        }
        sound_->follow();
    }
    frameRenderer_->advanceParticles(scene, scene.clock().frameDelta());
    frameRenderer_->draw(scene, runtime_.ui());
    frameRenderer_->target().present(static_cast<int>(pixels_.x), static_cast<int>(pixels_.y));
    SDL_GL_SwapWindow(window_);
}

void WindowRunner::advanceFrame() {
    frame(frameSeconds_);
    lastFrame_ = std::chrono::steady_clock::now();
}

void WindowRunner::advanceFramePaced() {
    using Clock = std::chrono::steady_clock;
    const auto minimum = std::chrono::duration<double>(1.0 / 60);
    if (!vsync_ && lastFrame_ != Clock::time_point{}) std::this_thread::sleep_until(lastFrame_ + minimum);
    const auto now = Clock::now();
    const double elapsed = lastFrame_ == Clock::time_point{}
                               ? frameSeconds_
                               : std::chrono::duration<double>(now - lastFrame_).count();
    lastFrame_ = now;
    frame(std::clamp(elapsed, 0.0, 0.25));
}

Status WindowRunner::screenshot(const std::string& file) {
    if (!frameRenderer_->hasDrawn()) frameRenderer_->draw(runtime_.scene(), runtime_.ui());
    return frameRenderer_->writeScreenshot(file);
}

}  // namespace engine
