#include "engine/net/net_system.h"

#include <chrono>
#include <thread>

#include "engine/core/scene.h"
#include "engine/net/downloader.h"
#include "engine/render/texture.h"

namespace engine {

NetSystem& NetSystem::of(Scene& scene) {
    if (auto* existing = scene.system<NetSystem>()) return *existing;
    return scene.addSystem(std::unique_ptr<NetSystem>(new NetSystem()));
}

NetSystem::NetSystem() : downloader_(std::make_unique<Downloader>()) {}
// Defined here, where Downloader is a complete type that unique_ptr can delete.
NetSystem::~NetSystem() = default;

FetchHandle NetSystem::fetch(std::string url) {
    return fetch(std::move(url), defaults_);
}

FetchHandle NetSystem::fetch(std::string url, FetchOptions options) {
    auto fetch = std::make_shared<Fetch>(url, options);
    auto job = std::make_unique<DownloadJob>();
    job->target = fetch;
    job->url = std::move(url);
    job->options = options;
    downloader_->add(std::move(job));
    return fetch;
}

void NetSystem::completeFinished() {
    for (auto& job : downloader_->takeFinished()) {
        FetchHandle fetch = job->target.lock();
        // The last handle may be dropped after the worker queued the job.
        if (!fetch) continue;
        std::shared_ptr<Texture> texture;
        // The width stays 0 unless an image was decoded.
        if (job->status.ok() && job->image.width > 0) {
            texture = Texture::fromPixels(job->image.width, job->image.height, std::move(job->image.rgba));
        }
        fetch->complete(std::move(job->status), job->httpStatus, std::move(job->body), std::move(texture));
    }
}

bool NetSystem::idle() const {
    return downloader_->idle();
}

void NetSystem::settle() {
#ifdef __EMSCRIPTEN__
    // The browser calls back between frames only: waiting here would never end. Its file URLs are read
    // at once anyway.
    completeFinished();
#else
    // A fetch is bounded by its timeout, so this ends; file URLs (the shipped feed) take a moment.
    while (!idle()) {
        completeFinished();
        if (!idle()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
#endif
}

}  // namespace engine
