// The image side of the promo manager: the image stage of each set, the memory and file caches behind
// it, and the clean-up of old cache files.
#include <cctype>
#include <chrono>
#include <set>
#include <string_view>
#include <system_error>

#include "engine/core/log.h"
#include "engine/files/data_folder.h"
#include "engine/files/file_io.h"
#include "engine/files/folder_listing.h"
#include "engine/files/local_time.h"
#include "engine/net/file_url.h"
#include "engine/net/net_system.h"
#include "engine/render/texture.h"
#include "promo/image_url.h"
#include "promo/rpx_manager.h"

namespace promo {

using engine::Log;

namespace {

constexpr auto kCacheLifetime = std::chrono::hours(24 * 30);  // 25,920,000,000,000 ticks of 100 ns

// Each call makes a separate texture. It is never entered in CachedTextures, but counts towards
// heldBannerBytes once it stands in a set's list.
std::shared_ptr<engine::Texture> blankBanner() {
    // Transparent black: a banner whose image never came shows nothing rather than a white box. Made from
    // zeroed bytes, which is far cheaper than filling it pixel by pixel.
    constexpr int side = RPX_Manager::kBlankSide;
    return engine::Texture::fromPixels(side, side,
                                       std::vector<std::uint8_t>(std::size_t{side} * side * 4, 0));
}

// Only text is lowered, so prefix must be given in lower case. The cast is needed because tolower
// is undefined for negative char values.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

bool isNetworkUrl(std::string_view url) {
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

}  // namespace

// Time stamps are compared for equality, not order: with 12 cached, both 13 and 11 download again.
bool RPX_Manager::NeedToDownload(const std::string& URL, int TimeStamp) {
    auto it = CachedURLs.find(URL);
    if (it == CachedURLs.end()) {
        DebugLog("We need to download " + URL + " because we haven't cached it yet!");
        return true;
    }
    if (it->second == TimeStamp) {
        DebugLog("Don't need to re-download " + URL +
                 " because we have it stored in a list and the timestamp is up to date!");
        return false;
    }
    DebugLog("We need to re-download " + URL + " because it's out of date!");
    return true;
}

// The texture and its time stamp must be stored together. NeedToDownload looks only at CachedURLs,
// and LoadBannerImage then takes the texture from CachedTextures without checking it. An earlier
// version under the same URL is replaced.
void RPX_Manager::SetCachedTexture(const std::string& URL, int TimeStamp,
                                   std::shared_ptr<engine::Texture> DLTexture) {
    CachedTextures[URL] = std::move(DLTexture);
    CachedURLs[URL] = TimeStamp;
    markUsed(URL);
}

// A texture can sit in the cache and in a banner list at once, so it is counted by address: 1 MiB
// held in both places adds 1 MiB, not 2.
std::size_t RPX_Manager::heldBannerBytes() const {
    std::set<const engine::Texture*> seen;
    std::size_t bytes = 0;
    const auto add = [&](const std::shared_ptr<engine::Texture>& texture) {
        if (texture && seen.insert(texture.get()).second) bytes += texture->pixels().size();
    };
    for (const auto& [key, texture] : CachedTextures) add(texture);
    for (const auto& texture : Main_BannerTextures) add(texture);
    for (const auto& texture : Backscreen_BannerTextures) add(texture);
    return bytes;
}

// Drops the least recently used cache entries until the new image fits. The total is counted
// afresh each round, because dropping an entry frees nothing while a banner list still holds its
// texture. With a limit of 10, 8 held and 4 to come, dropping an unshared 3 leaves 5 + 4 = 9,
// which fits. False comes only once the cache is empty and the banners in the lists still leave
// too little room.
bool RPX_Manager::makeRoomForBanner(std::size_t bytes) {
    for (;;) {
        if (heldBannerBytes() + bytes <= kBannerMemoryBytes) return true;
        if (CachedTextures.empty()) return false;
        auto oldest = CachedTextures.begin();
        for (auto it = CachedTextures.begin(); it != CachedTextures.end(); ++it) {
            if (lastUse_[it->first] < lastUse_[oldest->first]) oldest = it;
        }
        // Gone from memory only: the file stays, so the next set that needs it loads it from there.
        CachedURLs.erase(oldest->first);
        lastUse_.erase(oldest->first);
        // Erased last, because the key used for the other two erasures lives in this entry.
        CachedTextures.erase(oldest);
    }
}

// Fills texture only on success; otherwise the caller's blank stays in it. writeFailed is set only
// when the cache file cannot be written, and it makes the caller give up the whole stage. Both
// references are used after suspensions, so the caller must keep the variables alive until the
// routine ends. The URL is taken by value for the same reason.
engine::Routine RPX_Manager::LoadBannerImage(std::string imageUrl, bool backscreen,
                                             std::shared_ptr<engine::Texture>& texture, bool& writeFailed) {
    const char* set = backscreen ? "Backscreen" : "Main";
    bool fileFailed = false;  // the cache file did not load: the retry goes to the network
    // Runs at most twice. The second round follows an unreadable cache file and goes to the
    // network, where both success and failure return.
    for (;;) {
        const ImageUrl image = splitImageUrl(imageUrl);
        if (!NeedToDownload(image.key, image.timestamp)) {
            texture = CachedTextures[image.key];
            markUsed(image.key);
            co_return;
        }
        DebugLog((backscreen ? "Re-downloading (backscreen) " : "Re-downloading (main) ") + image.key);
        const CacheFileNames names = cacheFileNames(image, cacheFolder());
        bool NeedToRewrite = false;
        const bool FileExists = engine::fileExists(names.LocalName);
        for (const std::string& line :
             {"Filename: " + names.Filename, "Filetype: " + names.Filetype,
              "FullFilename: " + names.FullFilename, "LocalName: " + names.LocalName.string()}) {
            if (backscreen) {
                Log::info(line);
            } else {
                DebugLog(line);
            }
        }

        engine::FetchOptions options = engine::NetSystem::of(scene()).defaults();
        options.decodeImage = true;
        options.imageLimits.maxWidth = kMaxBannerWidth;
        options.imageLimits.maxHeight = kMaxBannerHeight;
        engine::FetchHandle fetch;
        // fileFailed is needed even though the bad file is deleted below: if that deletion failed,
        // the loop would keep reading the same file.
        if (FileExists && UseCaching && !fileFailed) {
            DebugLog(backscreen ? "A local file was found and caching is enabled!"
                                : "A local file was found and caching is enabled! (Main)");
            fetch = engine::NetSystem::of(scene()).fetch(engine::fileUrl(names.LocalName), options);
        } else {
            DebugLog((backscreen ? "Re-downloading banner from URL: "
                                 : "Re-downloading (main) banner from URL: ") +
                     imageUrl);
            // A feed from the network names network images only: it must not make the game read local
            // files. The shipped feed, itself a file, may name files.
            const std::string& feedUrl = backscreen ? RPX_AdURL_Backscreen : RPX_AdURL;
            if (!isNetworkUrl(imageUrl) && isNetworkUrl(feedUrl)) {
                Log::error("promo: refused the banner image " + imageUrl.substr(0, 200) + " of the feed " +
                           feedUrl + ": a feed from the network may name http and https images only");
                // Refusing one image is not a failure of the stage: writeFailed stays as it was
                // and the next banner is tried.
                co_return;
            }
            fetch = engine::NetSystem::of(scene()).fetch(imageUrl, options);
            // Marks the bytes as coming from the network. It decides later whether an error is
            // final and whether the file is written or only touched.
            NeedToRewrite = true;
        }
        co_await engine::untilDone(fetch);

        if (!fetch->ok()) {
            DebugLog(std::string("RPX Image (") + set + ") Error: " + fetch->error());
            if (NeedToRewrite) {
                // Keeps the blank texture; no file is written.
                Log::error("promo: the banner image " + imageUrl.substr(0, 200) + " did not load (" +
                           fetch->error() + "); its banner stays blank");
                co_return;
            }
            DebugLog(std::string("RPX Image (") + set + ") is corrupt and will be deleted!");
            Log::error("promo: the cached banner image " + names.LocalName.string() + " is unreadable (" +
                       fetch->error() + "); deleted, fetching it again");
            engine::removeFile(names.LocalName);
            fileFailed = true;
            continue;
        }
        if (NeedToRewrite) {
            DebugLog(std::string("RPX Image (") + set + ") WritingAllBytes!");
            std::error_code ec;
            // The error code is not looked at, because a folder that could not be created shows up
            // as a failed write on the next step.
            std::filesystem::create_directories(cacheFolder(), ec);
            if (!engine::writeFileBytes(names.LocalName, fetch->bytes()).ok()) {
                writeFailed = true;
                co_return;
            }
        } else {
            DebugLog(std::string("RPX Image (") + set + ") SettingLastWriteTime!");
            // Moving the write time to now makes CleanOldCacheData count a file's age from its
            // last load, not from its download. A failure is only logged, since the image itself
            // has already been decoded.
            try {
                engine::setFileWriteTimeOrThrow(
                    names.LocalName, engine::toFileTime(engine::fromLocalCalendarTime(engine::localNow())));
            } catch (const std::filesystem::filesystem_error& e) {
                DebugLog(std::string("RPX Image (") + set +
                         ") File IO Exception with set last write time: " + e.what());
            }
        }
        const std::shared_ptr<engine::Texture>& decoded = fetch->texture();
        if (!decoded) co_return;  // a decoding fetch that succeeded always has one; keeps the blank
        // Checked after the wait for the fetch, so the count includes textures added meanwhile.
        // The file is already written by now, so an image refused here can still be loaded from
        // disk another time.
        if (!makeRoomForBanner(decoded->pixels().size())) {
            Log::error("promo: the banner image " + imageUrl.substr(0, 200) + " does not fit in the " +
                       std::to_string(kBannerMemoryBytes >> 20) +
                       " MiB kept for banner images beside the banners shown; its banner stays blank");
            co_return;
        }
        // Only a decoded image is cached. A banner that stayed blank has no entry, so the next run
        // of the stage tries its URL again.
        SetCachedTexture(image.key, image.timestamp, decoded);
        texture = decoded;
        co_return;
    }
}

// Expects Main_BannerTextures to be empty at the start. Each screen gets its blank before any of
// the skips, so entry i stays the banner of screen i + 1 whether or not an image loads.
engine::Routine RPX_Manager::MainImageStage(bool& failed) {
    for (std::size_t i = 0; i < Main_BannerImageURLs.size(); ++i) {
        Main_BannerTextures.push_back(blankBanner());
        if (Main_BannerImageURLs[i].empty()) continue;  // a screen with nothing to show stays blank
        // An empty list includes all screens. The ids count from 1, so a list holding only 2 loads
        // index 1 and leaves the others blank.
        if (!includedScreenIDs.empty() && std::find(includedScreenIDs.begin(), includedScreenIDs.end(),
                                                    static_cast<int>(i) + 1) == includedScreenIDs.end()) {
            continue;
        }
        std::shared_ptr<engine::Texture> texture = Main_BannerTextures[i];
        co_await LoadBannerImage(Main_BannerImageURLs[i], false, texture, failed);
        if (failed) co_return;
        // After a download that failed, this puts the same blank back.
        Main_BannerTextures[i] = texture;
    }
}

// Unlike the main set, this one accepts no gaps: with a limit of 3 and two URLs, two images are
// loaded and the third round fails the stage. An image that does not load still takes its place as
// a blank.
engine::Routine RPX_Manager::BackscreenImageStage(bool& failed) {
    for (int i = 0; i < Backscreen_AdLimit; ++i) {
        if (static_cast<std::size_t>(i) >= Backscreen_BannerImageURLs.size()) {
            Log::error("promo: the feed holds only " + std::to_string(Backscreen_BannerImageURLs.size()) +
                       " different games for " + std::to_string(Backscreen_AdLimit) +
                       " backscreen banners; the backscreen banners stay hidden");
            failed = true;
            co_return;
        }
        std::shared_ptr<engine::Texture> texture = blankBanner();
        co_await LoadBannerImage(Backscreen_BannerImageURLs[static_cast<std::size_t>(i)], true, texture,
                                 failed);
        if (failed) co_return;
        Backscreen_BannerTextures.push_back(texture);
        Log::info("test>>>>>>" + std::to_string(Backscreen_BannerTextures.size()));
    }
}

void RPX_Manager::CleanOldCacheData() {
    DebugLog("Cleaning old cache data!");
    // Set before any of the early returns, so a clean-up that finds no folder or stops at an error
    // also counts as done.
    CacheCleanedThisSession = true;
    if (engine::DataFolder::path().empty()) {
        DebugLog("Application data path was null or empty!");
        return;
    }
    auto listing = engine::listFilesWithWriteTimes(cacheFolder());
    if (!listing.ok()) return;
    if (listing->empty()) DebugLog("No files found in data directory! (Probably a clean install)");
    // Ages on the local wall clock, to the fraction of a second the file's time holds.
    const auto now = engine::wallClockTime(engine::localNow());
    for (const engine::ListedFile& file : *listing) {
        const auto written = engine::fromFileTime(file.writeTime);
        // floor rounds down even for times before the epoch, so the fraction is never negative.
        const auto fraction = written - std::chrono::floor<std::chrono::seconds>(written);
        // A file written on 1 March at 12:00:00.5 is kept until 31 March at 12:00:00.5 and goes
        // from that moment on, since only a later expiry keeps it.
        if (engine::wallClockTime(engine::toLocalCalendarTime(written)) + fraction + kCacheLifetime > now) {
            continue;
        }
        std::error_code ec;
        // A file that has already disappeared is not an error here: remove then returns false and
        // leaves ec clear.
        std::filesystem::remove(file.path, ec);
        if (ec) {
            Log::error("promo: could not delete the old banner image " + file.path.string() + " (" +
                       ec.message() + "); the clean-up stops for this run");
            return;
        }
    }
}

}  // namespace promo
