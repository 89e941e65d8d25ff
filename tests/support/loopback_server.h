#pragma once
// An HTTP server on 127.0.0.1 that a test starts itself: fixed bodies by path, hit counts, and the faults
// the network gives (error statuses, a body cut short, a server that does not answer until released).
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <httplib.h>

namespace engine::testing {

// Runs a server (plain or TLS) whose routes are already set on 127.0.0.1, on its own thread, for the
// life of this object.
class ServerThread {
  public:
    explicit ServerThread(httplib::Server& server) : server_(server) {
        server_.set_keep_alive_max_count(1);  // each answer closes: stopping never waits on an idle client
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();  // stop() before that would be lost
    }
    ~ServerThread() {
        server_.stop();
        thread_.join();
    }
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    int port() const { return port_; }
    // scheme "http" or "https", path from its "/".
    std::string url(const std::string& scheme, const std::string& path) const {
        return scheme + "://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    httplib::Server& server_;
    int port_ = 0;
    std::thread thread_;
};

class LoopbackServer {
  public:
    LoopbackServer() {
        server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            answer(request, response);
        });
        running_.emplace(server_);
    }
    ~LoopbackServer() {
        release();
        running_.reset();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string url(const std::string& path) const { return running_->url("http", path); }

    // Serves body at path with status 200 (or the given status).
    void serve(const std::string& path, std::string body, int status = 200,
               const std::string& type = "application/octet-stream") {
        std::lock_guard lock(mutex_);
        routes_[path] = Route{std::move(body), status, type, Fault::None};
    }
    // Announces the whole body's length but closes the connection after half of it.
    void serveTruncated(const std::string& path, std::string body) {
        std::lock_guard lock(mutex_);
        routes_[path] = Route{std::move(body), 200, "application/octet-stream", Fault::Truncated};
    }
    // Sends the body without a length (chunked), so only the receiver can tell how long it is.
    void serveChunked(const std::string& path, std::string body) {
        std::lock_guard lock(mutex_);
        routes_[path] = Route{std::move(body), 200, "application/octet-stream", Fault::Chunked};
    }
    // Holds the request without answering until release() (or the server stops).
    void serveStalled(const std::string& path) {
        std::lock_guard lock(mutex_);
        routes_[path] = Route{{}, 200, "text/plain", Fault::Stalled};
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        wake_.notify_all();
    }

    int hits(const std::string& path) {
        std::lock_guard lock(mutex_);
        return hits_[path];
    }
    int totalHits() {
        std::lock_guard lock(mutex_);
        int total = 0;
        for (const auto& [path, n] : hits_) total += n;
        return total;
    }

  private:
    enum class Fault { None, Truncated, Chunked, Stalled };
    struct Route {
        std::string body;
        int status = 200;
        std::string type;
        Fault fault = Fault::None;
    };

    void answer(const httplib::Request& request, httplib::Response& response) {
        Route route;
        {
            std::unique_lock lock(mutex_);
            ++hits_[request.path];
            auto it = routes_.find(request.path);
            if (it == routes_.end()) {
                response.status = 404;
                return;
            }
            route = it->second;
            if (route.fault == Fault::Stalled) {
                wake_.wait(lock, [this] { return released_; });
                response.status = 503;
                return;
            }
        }
        response.status = route.status;
        if (route.fault == Fault::Truncated) {
            auto body = std::make_shared<std::string>(route.body);
            response.set_content_provider(body->size(), route.type,
                                          [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                              if (offset > 0) return false;  // cut the connection
                                              sink.write(body->data(), body->size() / 2);
                                              return true;
                                          });
        } else if (route.fault == Fault::Chunked) {
            auto body = std::make_shared<std::string>(route.body);
            response.set_chunked_content_provider(
                route.type, [body](std::size_t offset, httplib::DataSink& sink) {
                    if (offset >= body->size()) {
                        sink.done();
                        return true;
                    }
                    const std::size_t n = std::min<std::size_t>(4096, body->size() - offset);
                    sink.write(body->data() + offset, n);
                    return true;
                });
        } else {
            response.set_content(route.body, route.type);
        }
    }

    httplib::Server server_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool released_ = false;
    std::map<std::string, Route> routes_;
    std::map<std::string, int> hits_;
    std::optional<ServerThread> running_;  // last: stops before the routes and counts go
};

}  // namespace engine::testing
