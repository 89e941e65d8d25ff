#pragma once
// The promo manager: fetches the promo feed, drops the games already installed and the game itself,
// chooses the main set (one banner per screen, rotating) and the backscreen set (Backscreen_AdLimit
// banners at random), and loads their images through a memory and a file cache. Banner views
// (RPX_Handler) read the finished sets by index. Reached through RPX_Manager::Instance.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/json/json_value.h"
#include "promo/promo_feed.h"

namespace engine {
class Texture;
}

namespace promo {

class RPX_Manager : public engine::Component {
  public:
    static constexpr const char* kDefaultBundleID = "com.quillmoth.rideout";
    static constexpr const char* kDefaultFeedURL = "https://promo.quillmoth.example/ad/1.json";
    static constexpr int kBlankSide = 100;  // pixels; the stand-in texture of a banner without an image
    static constexpr const char* kCacheFolderName = "promo-cache";
    // Larger banner images are refused from their header, before decoding; they stay blank.
    static constexpr int kMaxBannerWidth = 2048;   // pixels
    static constexpr int kMaxBannerHeight = 1024;  // pixels
    // Decoded banner pixels kept at most, the in-memory cache and both sets together (four banners of
    // the largest size). The cache gives up its least recently used images to stay within it.
    static constexpr std::size_t kBannerMemoryBytes = std::size_t{32} << 20;  // bytes

    static engine::Ref<RPX_Manager> Instance;

    // Editor-set configuration.
    std::string BundleID = kDefaultBundleID;  // ad URLs holding it are never main banners
    std::vector<int> includedScreenIDs;       // when not empty, only these main banners (from 1) get images
    std::string RPX_AdURL = kDefaultFeedURL;
    std::string RPX_AdURL_Backscreen = kDefaultFeedURL;
    bool UseCaching = true;  // allow banner images from the file cache
    bool isAd1 = false, isAd2 = false, isAd3 = false, isAd4 = false,
         isAd5 = false;  // save screen N's counter

    // The in-memory image cache: image key -> timestamp, image key -> texture. Bounded by
    // kBannerMemoryBytes: the least recently used images leave it first.
    std::map<std::string, int> CachedURLs;
    std::map<std::string, std::shared_ptr<engine::Texture>> CachedTextures;

    std::vector<std::string> Main_BannerURLs;
    std::vector<std::string> Main_BannerImageURLs;
    std::vector<std::shared_ptr<engine::Texture>> Main_BannerTextures;
    int Backscreen_AdLimit = 3;
    std::vector<std::string> Backscreen_BannerURLs;
    std::vector<std::string> Backscreen_BannerImageURLs;
    std::vector<std::shared_ptr<engine::Texture>> Backscreen_BannerTextures;
    bool CacheCleanedThisSession = false;
    std::optional<engine::JsonValue> BackscreenRootNode;
    std::optional<engine::JsonValue> MainRootNode;  // slots reversed

    bool Main_RPXReady() const { return _Main_RPXReady; }
    bool Backscreen_RPXReady() const { return _Backscreen_RPXReady; }
    const std::vector<std::string>& InstalledApps() const { return _InstalledApps; }
    void setInstalledApps(std::vector<std::string> apps) { _InstalledApps = std::move(apps); }
    float MainLastUpdated() const { return _MainLastUpdated; }              // game seconds
    float BackscreenLastUpdated() const { return _BackscreenLastUpdated; }  // game seconds

    // Choose and load the set again from the feed already fetched; only while the set is ready.
    void ResetMainBanners();
    void ResetBackscreenBanners();
    // Fetches the URL in a routine and ignores the answer; nothing in the game calls it.
    void ProcessRequest(std::string URL);

    // Banner access by 1-based index; empty texture / "" outside the list.
    std::shared_ptr<engine::Texture> GetAdTexture(int bannerIndex, bool isBackscreen);
    std::string GetAdURL(int bannerIndex, bool isBackscreen);

    // Where the banner image files live: a folder of their own inside the data folder.
    static std::filesystem::path cacheFolder();

    void onCreate() override;
    void onSceneStart() override;
    void onFrame() override;
    void onDestroyed() override;

  private:
    engine::Routine FetchMainBanners(std::vector<bool> SkipInstalledCheck);
    engine::Routine FetchBackscreenBanners(bool SkipInstalledCheck);
    void UpdateInstalledPackages();
    void OnRPXComplete();

    // The image cache (rpx_image_cache.cpp).
    bool NeedToDownload(const std::string& URL, int TimeStamp);
    void SetCachedTexture(const std::string& URL, int TimeStamp, std::shared_ptr<engine::Texture> DLTexture);
    void CleanOldCacheData();
    // Bytes of decoded pixels the cache and both sets hold (a texture in several places counts once).
    std::size_t heldBannerBytes() const;
    // Drops least recently used cache entries until `bytes` more fit in kBannerMemoryBytes; false when
    // they cannot (the shown sets alone leave no room).
    bool makeRoomForBanner(std::size_t bytes);
    void markUsed(const std::string& key) { lastUse_[key] = ++useClock_; }
    // Loads one banner image into `texture` (left as it is when the network fetch fails); sets
    // `writeFailed` when the image file could not be written, which stops the set.
    engine::Routine LoadBannerImage(std::string imageUrl, bool backscreen,
                                    std::shared_ptr<engine::Texture>& texture, bool& writeFailed);
    engine::Routine MainImageStage(bool& failed);
    // The set's image stage, then at the end of the frame the set is ready (or stays not ready when the
    // stage failed).
    engine::Routine LoadImagesAndMarkReady(bool backscreen);
    engine::Routine BackscreenImageStage(bool& failed);
    engine::Routine IgnoreAnswer(std::string url);

    // Feed fetch and parse shared by both sets; empty when the set cannot go on.
    engine::Routine FetchFeed(const std::string& url, bool reversed, std::optional<engine::JsonValue>& node);
    // The manager's diagnostic hook: discards what it is given.
    static void DebugLog(std::string_view) {}

    bool _Main_RPXReady = false;
    bool _Backscreen_RPXReady = false;
    std::vector<std::string> _InstalledApps;
    float _MainLastUpdated = 0;
    float _BackscreenLastUpdated = 0;
    std::map<std::string, std::uint64_t> lastUse_;  // image key -> useClock_ at its last use
    std::uint64_t useClock_ = 0;
};

}  // namespace promo
