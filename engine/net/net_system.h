#pragma once
// The scene's network service. fetch() hands the URL to a worker thread and returns at once; at the start
// of every frame the finished fetches are completed on the main thread (decoded images become textures),
// so routines waiting with untilDone() resume in that frame's routine phase.
//
//     FetchHandle f = NetSystem::of(scene()).fetch(url);
//     co_await untilDone(f);
//     if (!f->ok()) Log::error(f->error());
//
// Schemes: http, https (certificates checked), file. Redirects are followed between http(s) URLs only,
// and never from an https URL to an http one.
#include <memory>
#include <string>

#include "engine/core/frame_system.h"
#include "engine/net/fetch.h"

namespace engine {

class Downloader;
class Scene;

class NetSystem : public FrameSystem {
  public:
    // The scene's one network system, added on first use.
    static NetSystem& of(Scene& scene);
    ~NetSystem() override;

    // With the system's default options (see setDefaults), or with options of the caller's own.
    FetchHandle fetch(std::string url);
    FetchHandle fetch(std::string url, FetchOptions options);
    // Callers that only add decodeImage start from these. The app and tests may change the cap and
    // timeout for every later fetch.
    const FetchOptions& defaults() const { return defaults_; }
    void setDefaults(FetchOptions options) { defaults_ = options; }

    // Completes finished fetches; the frame start calls it.
    void pollInput() override { completeFinished(); }
    void completeFinished();
    // Nothing queued, in flight or waiting to be completed.
    bool idle() const;
    // Waits until every fetch started so far has finished, and completes them. A runner that must repeat
    // exactly calls it before each frame: a fetch then completes in a frame that the game decides, not in
    // one a worker thread happens to reach first.
    void settle();

  private:
    NetSystem();
    std::unique_ptr<Downloader> downloader_;
    FetchOptions defaults_;
};

}  // namespace engine
