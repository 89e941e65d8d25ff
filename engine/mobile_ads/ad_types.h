#pragma once
// The mobile ads SDK's plain types: banner sizes and positions, ad requests and the events ad objects
// raise. Events reach their handlers on the main thread, in the order subscribed.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// A banner size in density-independent pixels; full width when fullWidth (the smart banner).
struct AdSize {
    int width = 0;
    int height = 0;
    bool fullWidth = false;

    static AdSize banner() { return {320, 50}; }            // the standard banner
    static AdSize mediumRectangle() { return {300, 250}; }  // IAB medium rectangle
    static AdSize iabBanner() { return {468, 60}; }         // IAB full banner
    static AdSize leaderboard() { return {728, 90}; }
    static AdSize smartBanner() { return {0, 50, true}; }
    // A custom size in whole pixels; negative sides count as 0.
    static AdSize custom(int width, int height);
    friend bool operator==(const AdSize&, const AdSize&) = default;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// An ad request: keywords, test devices and extras; the game sends them empty.
struct AdRequest {
    std::vector<std::string> keywords;
    std::vector<std::string> testDevices;
    std::vector<std::pair<std::string, std::string>> extras;

    class Builder;
};

class AdRequest::Builder {
  public:
    Builder& addKeyword(std::string keyword);
    Builder& addTestDevice(std::string device);
    Builder& addExtra(std::string key, std::string value);
    AdRequest build() const { return request_; }

  private:
    AdRequest request_;
};

struct AdEventArgs {};
struct AdFailedToLoadArgs {
    std::string message;
};
struct Reward {
    std::string type;
    double amount = 0;
};

// A list of handlers taking the sender and the event's arguments.
template <class Sender, class Args>
class AdEvent {
  public:
    using Handler = std::function<void(Sender& sender, const Args& args)>;
    void subscribe(Handler handler) { handlers_.push_back(std::move(handler)); }
    void clear() { handlers_.clear(); }
    std::size_t size() const { return handlers_.size(); }
    // Runs a copy of the list: a handler may subscribe or destroy the sender's owner.
    void raise(Sender& sender, const Args& args) const {
        const auto handlers = handlers_;
        for (const auto& h : handlers) h(sender, args);
    }

  private:
    std::vector<Handler> handlers_;
};

// The five events banners and interstitials raise.
template <class Sender>
struct AdLifecycleEvents {
    AdEvent<Sender, AdEventArgs> onAdLoaded;
    AdEvent<Sender, AdFailedToLoadArgs> onAdFailedToLoad;  // with the network's message
    AdEvent<Sender, AdEventArgs> onAdOpening;
    AdEvent<Sender, AdEventArgs> onAdClosed;
    AdEvent<Sender, AdEventArgs> onAdLeavingApplication;
};

}  // namespace engine
