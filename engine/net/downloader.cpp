#include "engine/net/downloader.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>

namespace engine {
namespace {

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One transfer on the worker.
struct Transfer {
    std::unique_ptr<DownloadJob> job;
    CURL* easy = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool overCap = false;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (t.job->body.size() + n > t.job->options.maxBytes) {
        t.overCap = true;
        return 0;  // curl ends the transfer with a write error
    }
    t.job->body.insert(t.job->body.end(), data, data + n);
    return n;
}

// Aborts transfers whose Fetch was let go.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->job->target.expired() ? 1 : 0;
}

// 15 -> "15", 0.25 -> "0.25": the timeout as it was set, without trailing zeros.
std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

std::string capText(std::size_t cap) {
    return "the download is larger than the cap of " + std::to_string(cap) + " bytes";
}

void configure(Transfer& t) {
    CURL* e = t.easy;
    const DownloadJob& job = *t.job;
    curl_easy_setopt(e, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Only these schemes, and a redirect never leads from the network to a local file.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.options.maxBytes));
    const double timeout = std::clamp(job.options.timeoutSeconds, 0.001, 24.0 * 3600);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000));
    curl_easy_setopt(e, CURLOPT_USERAGENT, "rideout");
}

// The job's outcome once curl is done with it; decodes the image when asked.
void conclude(Transfer& t, CURLcode code) {
    DownloadJob& job = *t.job;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &job.httpStatus);
    if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        job.error = capText(job.options.maxBytes);
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        job.error = "timed out after " + secondsText(job.options.timeoutSeconds) + " s";
    } else if (code != CURLE_OK) {
        job.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
    } else if (job.httpStatus >= 400) {
        // file:// answers 0, http a status; only an http error status is a failure here.
        job.error = "HTTP error " + std::to_string(job.httpStatus);
    }
    if (!job.error.empty()) {
        job.body.clear();
        return;
    }
    if (job.options.decodeImage) {
        job.image = decodeImage(job.body);
        if (!job.image.ok()) job.error = job.image.error;
    }
}

}  // namespace

Downloader::Downloader() {
    initCurlOnce();
    multi_ = curl_multi_init();
    worker_ = std::thread([this] { run(); });
}

Downloader::~Downloader() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    worker_.join();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void Downloader::add(std::unique_ptr<DownloadJob> job) {
    {
        std::lock_guard lock(mutex_);
        queued_.push_back(std::move(job));
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

std::vector<std::unique_ptr<DownloadJob>> Downloader::takeFinished() {
    std::lock_guard lock(mutex_);
    return std::exchange(finished_, {});
}

bool Downloader::idle() {
    std::lock_guard lock(mutex_);
    return queued_.empty() && finished_.empty() && running_ == 0;
}

void Downloader::run() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::map<CURL*, std::unique_ptr<Transfer>> transfers;
    for (;;) {
        std::vector<std::unique_ptr<DownloadJob>> incoming;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            incoming.swap(queued_);
            running_ += incoming.size();
        }
        for (auto& job : incoming) {
            auto t = std::make_unique<Transfer>();
            t->job = std::move(job);
            t->easy = curl_easy_init();
            configure(*t);
            curl_multi_add_handle(multi, t->easy);
            transfers.emplace(t->easy, std::move(t));
        }

        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            auto it = transfers.find(message->easy_handle);
            if (it == transfers.end()) continue;
            std::unique_ptr<Transfer> t = std::move(it->second);
            transfers.erase(it);
            curl_multi_remove_handle(multi, t->easy);
            conclude(*t, message->data.result);
            curl_easy_cleanup(t->easy);
            std::lock_guard lock(mutex_);
            --running_;
            if (!t->job->target.expired()) finished_.push_back(std::move(t->job));
        }
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    for (auto& [easy, t] : transfers) {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
    }
}

}  // namespace engine
