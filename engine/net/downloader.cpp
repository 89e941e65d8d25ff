/*
 * Runs all transfers on one worker thread, which owns the easy handles; other threads only queue
 * jobs, collect results and wake it. A job goes from queued_ into a Transfer in run(), is filled
 * by the curl callbacks, gets its outcome in conclude() and leaves through finished_. The mutex
 * guards queued_, finished_, running_ and stopping_, while the map of transfers is local to the
 * worker and needs no lock. The body and header callbacks stop a transfer by returning 0 and
 * leaving a note in the Transfer, which conclude() reads before curl's own result.
 */
#include "engine/net/downloader.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string_view>

#include "engine/core/text_prefix.h"

namespace engine {
namespace {

// Several Downloaders may be constructed, even at once: the first does the global set-up and the
// others wait for it to finish.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One transfer on the worker.
struct Transfer {
    std::unique_ptr<DownloadJob> job;
    CURL* easy = nullptr;
    // curl keeps the address of this buffer and of the Transfer itself, so a Transfer must not
    // move while its easy handle lives; run() therefore holds each by unique_ptr.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool overCap = false;
    int responseStatus = 0;       // of the response whose headers are arriving
    std::string refusedRedirect;  // the http Location an https answer redirected to
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // A piece that would pass the cap is refused whole, and reaching the cap exactly is allowed:
    // with a cap of 1000 and 900 bytes held, 100 more are taken but 101 end the transfer.
    if (t.job->body.size() + n > t.job->options.maxBytes) {
        t.overCap = true;
        return 0;  // curl ends the transfer with a write error
    }
    t.job->body.insert(t.job->body.end(), data, data + n);
    return n;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Sees every header line of every response on the way (curl follows redirects itself) and ends the
// transfer when an https answer redirects to plain http: what was asked over TLS must not come back in
// the clear. A relative or scheme-relative Location stays on https.
std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    const std::string_view line(data, n);
    // A status line opens each response: "HTTP/1.1 302 Found" gives 302, the three characters
    // after the first space. It is kept because Location counts as a redirect only in a 3xx
    // answer.
    if (startsWithNoCase(line, "http/")) {
        const auto space = line.find(' ');
        t.responseStatus =
            space == std::string_view::npos ? 0 : std::atoi(std::string(line.substr(space + 1, 3)).c_str());
        return n;
    }
    if (t.responseStatus < 300 || t.responseStatus > 399 || !startsWithNoCase(line, "location:")) return n;
    const std::string_view target = trimmed(line.substr(9));
    const char* current = nullptr;
    // The effective URL is that of the current hop, so in a chain of redirects each step is judged
    // by the address that sent it.
    curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &current);
    if (current && startsWithNoCase(current, "https:") && startsWithNoCase(target, "http://")) {
        t.refusedRedirect = std::string(target.substr(0, 200));
        return 0;  // curl ends the transfer with a write error
    }
    return n;
}

// Aborts transfers whose Fetch was let go.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero return makes curl abort. expired() takes no ownership, so the worker can never
    // become the last holder and destroy the Fetch on this thread.
    return static_cast<Transfer*>(user)->job->target.expired() ? 1 : 0;
}

void configure(Transfer& t) {
    CURL* e = t.easy;
    const DownloadJob& job = *t.job;
    curl_easy_setopt(e, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    // curl leaves progress calls off by default; without this onProgress would not run and
    // abandoned fetches would go on.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    // Keeps curl from using signals for timeouts, since they act on the whole process and this is
    // a worker thread.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Only these schemes, and a redirect never leads from the network to a local file.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!job.options.trustedCertificates.empty()) {
        curl_easy_setopt(e, CURLOPT_CAINFO, job.options.trustedCertificates.c_str());
        // Clears the default certificate folder too, so that only the given file decides whom to
        // trust.
        curl_easy_setopt(e, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    // Refuses early when the server announces a size over the cap; onBody catches bodies whose
    // length was not announced.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.options.maxBytes));
    // curl takes 0 as no timeout, so the lower bound turns zero or a negative setting into 1 ms.
    // The upper bound, 86,400,000 ms, still fits a 32-bit long.
    const double timeout = std::clamp(job.options.timeoutSeconds, 0.001, 24.0 * 3600);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout * 1000));
    curl_easy_setopt(e, CURLOPT_USERAGENT, "rideout");
}

// The job's outcome once curl is done with it; decodes the image when asked.
void conclude(Transfer& t, CURLcode code) {
    DownloadJob& job = *t.job;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &job.httpStatus);
    // The notes left by the callbacks come first, because curl reports both of those stops as a
    // plain write error.
    if (!t.refusedRedirect.empty()) {
        job.status = Status::failure("refused a redirect from https to http (" + t.refusedRedirect + ")");
    } else if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        job.status = Status::failure(capText(job.options.maxBytes));
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        job.status = Status::failure(timeoutText(job.options.timeoutSeconds));
    } else if (code != CURLE_OK) {
        // The buffer holds the more specific text, but curl may leave it empty.
        job.status = Status::failure(t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code));
    } else if (job.httpStatus >= 400) {
        // file:// answers 0, http a status; only an http error status is a failure here.
        job.status = Status::failure("HTTP error " + std::to_string(job.httpStatus));
    }
    finishJob(job);
}

}  // namespace

Downloader::Downloader() {
    initCurlOnce();
    multi_ = curl_multi_init();
    // Started last, since run() uses multi_ and the other members at once.
    worker_ = std::thread([this] { run(); });
}

Downloader::~Downloader() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    // The worker must have ended before the multi handle is freed: it uses that handle until it
    // has removed its last transfer.
    worker_.join();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void Downloader::add(std::unique_ptr<DownloadJob> job) {
    {
        std::lock_guard lock(mutex_);
        queued_.push_back(std::move(job));
    }
    // Ends the worker's poll early, so a new job need not wait for the poll's timeout.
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
            // Counted under the same lock that empties queued_, so idle() cannot miss a job on its
            // way from one to the other.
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
            // Locked only after conclude(), so decoding a large image does not hold up add() or
            // takeFinished(). Lowering running_ and storing the job under one lock keeps idle()
            // false until the result is taken.
            std::lock_guard lock(mutex_);
            --running_;
            if (!t->job->target.expired()) finished_.push_back(std::move(t->job));
        }
        // Sleeps until a socket is ready, a wakeup arrives or 100 ms pass, then goes round to look
        // for new jobs and the stop flag.
        curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    // Reached on shutdown only. Unfinished transfers are dropped without conclude(), and each
    // leaves the multi handle before its own is freed.
    for (auto& [easy, t] : transfers) {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
    }
}

}  // namespace engine
