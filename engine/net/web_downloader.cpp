// The browser's half of the Downloader: http and https through the browser's fetch (emscripten's fetch
// API), which calls back on the main thread between frames; file URLs read from the page's own file
// system (the shipped promo feed lives there). Finished jobs wait for takeFinished() as on the desktop,
// so a fetch still completes at the start of a frame.
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/core/text_prefix.h"
#include "engine/files/file_io.h"
#include "engine/net/downloader.h"

namespace engine {

struct Downloader::Transfer {
    Downloader* owner = nullptr;
    std::unique_ptr<DownloadJob> job;
    emscripten_fetch_t* fetch = nullptr;
    double startedMs = 0;
};

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
    return -1;
}

// The local path of a file URL ("file:///a%20b" -> "/a b"); empty when it is not a local absolute path.
std::string filePath(std::string_view url) {
    std::string_view rest = url.substr(7);  // after "file://"
    if (startsWithNoCase(rest, "localhost/")) rest.remove_prefix(9);
    if (rest.empty() || rest.front() != '/') return {};
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() && hexDigit(rest[i + 1]) >= 0 &&
            hexDigit(rest[i + 2]) >= 0) {
            path += static_cast<char>(hexDigit(rest[i + 1]) * 16 + hexDigit(rest[i + 2]));
            i += 2;
        } else if (rest[i] == '?' || rest[i] == '#') {
            break;
        } else {
            path += rest[i];
        }
    }
    return path;
}

// The job's outcome from its body; decodes the image when asked (as the desktop worker does).
void conclude(DownloadJob& job) {
    if (job.status.ok() && job.body.size() > job.options.maxBytes) {
        job.status = Status::failure(capText(job.options.maxBytes));
    }
    finishJob(job);
}

}  // namespace

Downloader::Downloader() = default;

Downloader::~Downloader() {
    for (Transfer* t : running_) {
        emscripten_fetch_close(t->fetch);  // aborts it; its callbacks do not come
        delete t;
    }
}

void Downloader::finish(Transfer* t) {
    DownloadJob& job = *t->job;
    emscripten_fetch_t* fetch = t->fetch;
    job.httpStatus = fetch->status;
    if (fetch->status >= 200 && fetch->status < 400) {
        job.body.assign(reinterpret_cast<const std::uint8_t*>(fetch->data),
                        reinterpret_cast<const std::uint8_t*>(fetch->data) + fetch->numBytes);
    } else if (fetch->status >= 400) {
        job.status = Status::failure("HTTP error " + std::to_string(fetch->status));
    } else if (job.options.timeoutSeconds > 0 &&
               emscripten_get_now() - t->startedMs >= job.options.timeoutSeconds * 1000 * 0.99) {
        job.status = Status::failure(timeoutText(job.options.timeoutSeconds));
    } else {
        // The browser tells a page no more (blocked by its policy, no connection, no such host).
        job.status = Status::failure("the browser could not fetch " + job.url.substr(0, 200));
    }
    conclude(job);
    Downloader& owner = *t->owner;
    std::erase(owner.running_, t);
    if (!job.target.expired()) owner.finished_.push_back(std::move(t->job));
    emscripten_fetch_close(fetch);
    delete t;
}

void Downloader::add(std::unique_ptr<DownloadJob> job) {
    const std::string& url = job->url;
    if (startsWithNoCase(url, "file://")) {
        const std::string path = filePath(url);
        if (path.empty()) {
            job->status = Status::failure("not a local file URL: " + url.substr(0, 200));
        } else if (auto bytes = readFileBytes(path)) {
            job->body = std::move(bytes.value());
        } else {
            job->status = Status::failure(bytes.detail());
        }
        conclude(*job);
        finished_.push_back(std::move(job));
        return;
    }
    if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://")) {
        job->status =
            Status::failure("only http, https and file URLs are fetched, not " + url.substr(0, 200));
        finished_.push_back(std::move(job));
        return;
    }

    auto* t = new Transfer{this, std::move(job), nullptr, emscripten_get_now()};
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    const double timeout = std::clamp(t->job->options.timeoutSeconds, 0.001, 24.0 * 3600);
    attr.timeoutMSecs = static_cast<unsigned long>(timeout * 1000);
    attr.userData = t;
    attr.onsuccess = [](emscripten_fetch_t* fetch) { finish(static_cast<Transfer*>(fetch->userData)); };
    attr.onerror = [](emscripten_fetch_t* fetch) { finish(static_cast<Transfer*>(fetch->userData)); };
    running_.push_back(t);
    t->fetch = emscripten_fetch(&attr, t->job->url.c_str());
}

std::vector<std::unique_ptr<DownloadJob>> Downloader::takeFinished() {
    std::vector<std::unique_ptr<DownloadJob>> done = std::exchange(finished_, {});
    std::erase_if(done, [](const std::unique_ptr<DownloadJob>& job) { return job->target.expired(); });
    return done;
}

bool Downloader::idle() {
    return finished_.empty() && running_.empty();
}

}  // namespace engine
