#pragma once
// One fetch of a URL: what it asked for and, once done(), what came back. Made by NetSystem::fetch and
// completed on the main thread at the start of a frame, so game code reads it without locks. A routine
// waits for it with `co_await untilDone(fetch)`.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/result.h"
#include "engine/core/routine.h"
#include "engine/net/image_decode.h"

namespace engine {

class Texture;

struct FetchOptions {
    std::size_t maxBytes = 8 * 1024 * 1024;  // bytes; a longer body ends the fetch with an error
    double timeoutSeconds = 15;              // wall-clock seconds for the whole transfer
    bool decodeImage = false;                // decode the body (PNG, JPEG) into texture()
    ImageLimits imageLimits;                 // a larger picture ends the fetch with an error, undecoded
    // A file of PEM certificates to trust instead of the system's (a service's own authority, or a test
    // server's); empty: the system's.
    std::string trustedCertificates;
};

class Fetch {
  public:
    Fetch(std::string url, FetchOptions options) : url_(std::move(url)), options_(options) {}

    const std::string& url() const { return url_; }
    const FetchOptions& options() const { return options_; }

    bool done() const { return done_; }
    // How it went, once done(); the detail says why it failed (network, HTTP status, size cap, timeout,
    // a redirect from https to http, not an image, an image too large).
    const Status& status() const { return status_; }
    bool ok() const { return done_ && status_.ok(); }
    const std::string& error() const { return status_.detail(); }  // status().detail()
    long httpStatus() const { return httpStatus_; }                // 0 for file URLs and failed connections

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }
    // The decoded image when decodeImage was asked and it decoded; else empty.
    const std::shared_ptr<Texture>& texture() const { return texture_; }

    // Main thread (NetSystem): the outcome arrives.
    void complete(Status status, long httpStatus, std::vector<std::uint8_t> bytes,
                  std::shared_ptr<Texture> texture);

  private:
    std::string url_;
    FetchOptions options_;
    bool done_ = false;
    Status status_;
    long httpStatus_ = 0;
    std::vector<std::uint8_t> bytes_;
    std::shared_ptr<Texture> texture_;
};

using FetchHandle = std::shared_ptr<Fetch>;

// Resumes the routine in the first frame in which the fetch is done.
inline WaitUntil untilDone(FetchHandle fetch) {
    return WaitUntil{[fetch = std::move(fetch)] { return !fetch || fetch->done(); }};
}

}  // namespace engine
