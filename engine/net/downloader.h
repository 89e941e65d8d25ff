#pragma once
// The worker thread behind NetSystem: one libcurl multi handle drives every transfer at once. Jobs go in
// with add(); finished ones come out with takeFinished() on the main thread. A job whose Fetch nobody
// holds any more is cancelled. In the browser (web_downloader.cpp) the browser's fetch carries the
// transfers and calls back on the main thread, between frames; there is no worker.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#ifndef __EMSCRIPTEN__
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

#include "engine/net/fetch.h"
#include "engine/net/image_decode.h"

namespace engine {

struct DownloadJob {
    std::weak_ptr<Fetch> target;  // read on the worker only through expired()
    std::string url;
    FetchOptions options;
    // Filled by the worker.
    Status status;
    long httpStatus = 0;
    std::vector<std::uint8_t> body;
    DecodedImage image;  // when decodeImage was asked and the status is ok
};

// What both platforms' transfers share (download_job.cpp). The failures' texts:
std::string timeoutText(double seconds);  // "timed out after 15 s"
std::string capText(std::size_t cap);     // "the download is larger than the cap of N bytes"
// The end of every transfer: a failed job keeps no body; an image asked for is decoded (on the worker
// on the desktop, in the page's callback in the browser).
void finishJob(DownloadJob& job);

class Downloader {
  public:
    Downloader();
    ~Downloader();  // cancels what is still running and joins the worker
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    void add(std::unique_ptr<DownloadJob> job);
    std::vector<std::unique_ptr<DownloadJob>> takeFinished();
    bool idle();  // nothing queued, running or finished-but-untaken

  private:
#ifdef __EMSCRIPTEN__
    struct Transfer;
    static void finish(Transfer* transfer);
    std::vector<std::unique_ptr<DownloadJob>> finished_;
    std::vector<Transfer*> running_;  // owned by the browser's fetch until it calls back
#else
    void run();

    void* multi_ = nullptr;  // CURLM*
    std::thread worker_;
    std::mutex mutex_;
    bool stopping_ = false;
    std::vector<std::unique_ptr<DownloadJob>> queued_;
    std::vector<std::unique_ptr<DownloadJob>> finished_;
    std::size_t running_ = 0;
#endif
};

}  // namespace engine
