#include "promo/rpx_manager.h"

#include <set>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/files/data_folder.h"
#include "engine/input/input.h"
#include "engine/net/net_system.h"
#include "engine/render/texture.h"
#include "engine/store/key_value_store.h"
#include "promo/backscreen_candidates.h"
#include "promo/jar_loader.h"

namespace promo {

using engine::Log;

engine::Ref<RPX_Manager> RPX_Manager::Instance;

namespace {

const char* yesNo(bool value) {
    return value ? "True" : "False";
}

// Saved keys are numbered one below the screen: screen 3 gives RPX_ADSlot_2. A changed format
// would make the saved rotations start again from the default 0.
std::string counterKey(int screen) {
    return "RPX_ADSlot_" + std::to_string(screen - 1);
}

}  // namespace

std::filesystem::path RPX_Manager::cacheFolder() {
    return engine::DataFolder::path() / kCacheFolderName;
}

void RPX_Manager::onCreate() {
    Instance = engine::Ref<RPX_Manager>(this);
    DebugLog("RPX Manager is awake!");
}

void RPX_Manager::onDestroyed() {
    // Only the current holder clears Instance. If another manager has taken it over in onCreate,
    // destroying this one must leave the newer reference alone.
    if (Instance.get() == this) Instance.reset();
}

void RPX_Manager::onSceneStart() {
    // Refreshed first, because both choices below read _InstalledApps.
    UpdateInstalledPackages();
    startRoutine(FetchMainBanners({}), "FetchMainBanners");
    startRoutine(FetchBackscreenBanners(false), "FetchBackscreenBanners");
}

void RPX_Manager::onFrame() {
    if (engine::Input::keyDown(engine::Key::G)) ResetMainBanners();
}

void RPX_Manager::UpdateInstalledPackages() {
    DebugLog("Updating Installed packages!");
    // Cleared before the answers are judged, so two empty answers leave an empty list rather than
    // a stale one.
    _InstalledApps.clear();
    const std::string answers[] = {JarLoader::GetPackageList(scene(), "com.quillmoth."),
                                   JarLoader::GetPackageList(scene(), "com.tarnwick.")};
    if (answers[0].empty() && answers[1].empty()) {
        DebugLog("Installed package list was null or empty!");
        return;
    }
    for (const std::string& answer : answers) {
        if (answer.empty()) continue;
        std::vector<std::string> pieces = splitPackageList(answer);
        if (pieces.empty()) {
            Log::info("Installed package array length was 0");
            continue;
        }
        for (std::string& piece : pieces) _InstalledApps.push_back(std::move(piece));
    }
}

engine::Routine RPX_Manager::FetchFeed(const std::string& url, bool reversed,
                                       std::optional<engine::JsonValue>& node) {
    engine::FetchHandle fetch = engine::NetSystem::of(scene()).fetch(url);
    co_await engine::untilDone(fetch);
    if (!fetch->ok()) {
        DebugLog(fetch->error());
        // The set ends quietly for the game (no error), but whoever set the feed needs to know why, once.
        static std::set<std::string> reported;
        if (reported.insert(url).second) {
            Log::info("promo: cannot fetch the feed " + url + " (" + fetch->error() +
                      "); its banners stay hidden; check the --promo-feed URL");
        }
        co_return;
    }
    auto parsed = engine::JsonValue::parse(fetch->text());
    if (!parsed.ok()) {
        Log::error("promo: the feed from " + url + " is not JSON (" + parsed.detail() +
                   "); its banners stay hidden this run");
        co_return;
    }
    if (!reversed) {
        node = std::move(*parsed);
        co_return;
    }
    node = reversedFeed(*parsed);
    if (!node) {
        Log::error("promo: the feed from " + url +
                   " has no \"slots\" array; its banners stay hidden this run");
    }
}

// SkipInstalledCheck tells the passes apart: empty on a first run, and on a re-run one entry per
// grouping, true where installed games are to be allowed. If only the second of three groupings
// comes out empty, the first run builds {false, true, false} and starts the routine again with it.
engine::Routine RPX_Manager::FetchMainBanners(std::vector<bool> SkipInstalledCheck) {
    const bool rerun = !SkipInstalledCheck.empty();
    DebugLog(std::string("Fetching main banners..") +
             (rerun ? "(This is a re-run to include apps already installed)" : ""));
    if (!MainRootNode) {
        co_await FetchFeed(RPX_AdURL, true, MainRootNode);
        if (!MainRootNode) co_return;
    }
    FeedSlots feed = readFeedSlots(*MainRootNode);
    const engine::Status usable = feed.ok() ? checkScreenOrder(feed.slots) : feed.status;
    if (!usable) {
        Log::error("promo: the main feed cannot be used: " + usable.detail() +
                   "; the main banners stay hidden");
        co_return;
    }

    // The rules hold the addresses of the installed list and of this routine's own vector, so
    // entries appended below are visible to chooseMainBanners through the same object.
    const MainSetRules rules{BundleID, &_InstalledApps, &SkipInstalledCheck};
    std::vector<RPX_Grouping> groupings = groupMainSlots(feed.slots, rules);
    bool rerunNeeded = false;
    for (const RPX_Grouping& grouping : groupings) {
        const bool empty = grouping.SlotIDs().empty();
        // On a re-run the new entries land behind those passed in, which therefore keep their
        // indices.
        SkipInstalledCheck.push_back(empty);
        if (empty) {
            Log::info("All games in slot installed (Main) Screen ID: " + std::to_string(grouping.ScreenID()));
            rerunNeeded = true;
        }
    }
    // Only a first run may start another, which limits the chain to two. Nothing has been added to
    // the banner lists yet, so this run can simply end.
    if (rerunNeeded && !rerun) {
        startRoutine(FetchMainBanners(SkipInstalledCheck), "FetchMainBanners");
        co_return;
    }
    if (rerunNeeded) {
        // Left empty even with installed games allowed: every slot there is this game. Another re-run
        // would find the same, so the set goes on without that screen.
        Log::info("promo: a main screen advertises only this game (" + BundleID +
                  "); it keeps its place with a blank banner");
    }

    RotationCounters counters;
    counters.read = [](int screen) { return engine::KeyValueStore::main().getInt(counterKey(screen), 0); };
    counters.save = [](int screen, int value) {
        engine::KeyValueStore::main().setInt(counterKey(screen), value);
    };
    // Position ties a flag to its screen, so isAd1 must stay first.
    counters.saved = {isAd1, isAd2, isAd3, isAd4, isAd5};
    MainChoice choice = chooseMainBanners(feed.slots, groupings, rules, counters);
    // Both lists grow in step, so one index gives a banner's link and its image. imageUrls must be
    // at least as long as adUrls.
    for (std::size_t i = 0; i < choice.adUrls.size(); ++i) {
        Main_BannerURLs.push_back(std::move(choice.adUrls[i]));
        Main_BannerImageURLs.push_back(std::move(choice.imageUrls[i]));
    }

    co_await LoadImagesAndMarkReady(false);
}

engine::Routine RPX_Manager::FetchBackscreenBanners(bool SkipInstalledCheck) {
    DebugLog(std::string("Fetching backscreen banners..") +
             (SkipInstalledCheck ? "(This is a re-run to include apps already installed)" : ""));
    if (!BackscreenRootNode) {
        co_await FetchFeed(RPX_AdURL_Backscreen, false, BackscreenRootNode);
        if (!BackscreenRootNode) co_return;
    }
    // Slot by slot: the screen number is logged before the slot is judged, and a fault stops the set at
    // that slot.
    FeedSlots feed = readFeedSlots(*BackscreenRootNode);
    BackscreenCandidates candidates(Backscreen_BannerURLs, Backscreen_BannerImageURLs);
    for (const FeedSlot& slot : feed.slots) {
        Log::info(std::to_string(slot.screen));
        Log::info(std::to_string(slot.screen));
        engine::Status status = candidates.consider(slot, _InstalledApps, SkipInstalledCheck);
        if (!status) {
            // A bad slot replaces the feed's own status, so both kinds of fault leave through the
            // check after the loop.
            feed.status = std::move(status);
            break;
        }
    }
    if (!feed.ok()) {
        Log::error("promo: the backscreen feed cannot be used: " + feed.status.detail() +
                   "; the backscreen banners stay hidden");
        co_return;
    }
    // With a limit of 3, two banners start the re-run and three do not. The re-run itself goes on
    // with whatever it has, so a feed with too few games cannot loop.
    if (!SkipInstalledCheck && Backscreen_BannerURLs.size() < static_cast<std::size_t>(Backscreen_AdLimit)) {
        DebugLog("Less than " + std::to_string(Backscreen_AdLimit) + " games in slot installed (Backscreen)");
        startRoutine(FetchBackscreenBanners(true), "FetchBackscreenBanners");
        co_return;
    }

    const int count = static_cast<int>(Backscreen_BannerURLs.size());
    // A Fisher-Yates shuffle: each position swaps with one from itself onwards. It relies on
    // integer(i, count) staying below count, since r equal to count would index past the end. Both
    // lists take the same swap, which keeps each link with its image.
    for (int i = 0; i < count; ++i) {
        const int r = engine::Random::integer(i, count);
        std::swap(Backscreen_BannerURLs[i], Backscreen_BannerURLs[r]);
        std::swap(Backscreen_BannerImageURLs[i], Backscreen_BannerImageURLs[r]);
    }

    co_await LoadImagesAndMarkReady(true);
}

engine::Routine RPX_Manager::LoadImagesAndMarkReady(bool backscreen) {
    bool failed = false;
    // The stage writes to failed by reference; the variable lives in this routine's frame, which
    // lasts until the awaited stage has ended.
    engine::Routine stage = backscreen ? BackscreenImageStage(failed) : MainImageStage(failed);
    co_await stage;
    if (failed) co_return;
    // Banner views see the set ready from the next frame on.
    co_await engine::EndOfFrame{};
    const auto now = static_cast<float>(time().gameTime());
    if (backscreen) {
        _Backscreen_RPXReady = true;
        _BackscreenLastUpdated = now;
        DebugLog("Backscreen RPX marked as ready!");
    } else {
        _Main_RPXReady = true;
        _MainLastUpdated = now;
        DebugLog("Main RPX marked as ready!");
    }
    OnRPXComplete();
}

// Runs for each completed set, also after a reset. The resets do not query packages themselves, so
// the list refreshed here is the one they choose against. Cache cleaning waits until both sets are
// ready at the same moment.
void RPX_Manager::OnRPXComplete() {
    DebugLog("A set of RPX ads has completed loading!");
    UpdateInstalledPackages();
    if (_Main_RPXReady && _Backscreen_RPXReady && !CacheCleanedThisSession) CleanOldCacheData();
}

void RPX_Manager::ResetMainBanners() {
    DebugLog("Resetting main banners");
    if (!_Main_RPXReady) return;
    // Lowered before the lists are emptied and raised again only after the new images are in. A
    // second call in between returns above, so two runs cannot append to the same lists.
    _Main_RPXReady = false;
    Main_BannerURLs.clear();
    Main_BannerImageURLs.clear();
    Main_BannerTextures.clear();
    startRoutine(FetchMainBanners({}), "FetchMainBanners");
}

void RPX_Manager::ResetBackscreenBanners() {
    DebugLog("Resetting backscreen banners");
    if (!_Backscreen_RPXReady) return;
    _Backscreen_RPXReady = false;
    Backscreen_BannerURLs.clear();
    Backscreen_BannerImageURLs.clear();
    Backscreen_BannerTextures.clear();
    startRoutine(FetchBackscreenBanners(false), "FetchBackscreenBanners");
}

// Takes the URL by value so that the routine owns it, whatever happens to the caller's string
// while it is suspended.
engine::Routine RPX_Manager::IgnoreAnswer(std::string url) {
    engine::FetchHandle fetch = engine::NetSystem::of(scene()).fetch(std::move(url));
    co_await engine::untilDone(fetch);
}

void RPX_Manager::ProcessRequest(std::string URL) {
    startRoutine(IgnoreAnswer(std::move(URL)), "ProcessRequest");
}

std::shared_ptr<engine::Texture> RPX_Manager::GetAdTexture(int bannerIndex, bool isBackscreen) {
    Log::info("GetAdTexture requested! bannerIndex:" + std::to_string(bannerIndex) +
              ", isBackscreen:" + yesNo(isBackscreen));
    Log::info("COUNT IS>>>>>>>>>>>>>>" + std::to_string(Backscreen_BannerTextures.size()));
    const auto& list = isBackscreen ? Backscreen_BannerTextures : Main_BannerTextures;
    // With three textures, 1 to 3 return entries 0 to 2, while 0 and 4 return null. Without the
    // lower test, 0 would pass the size check and then index with -1 converted to a huge size_t.
    if (bannerIndex < 1 || static_cast<std::size_t>(bannerIndex) > list.size()) return nullptr;
    return list[static_cast<std::size_t>(bannerIndex - 1)];
}

// Does not look at the ready flag. Links are listed before their images load, so a caller that
// needs both should check the flag first.
std::string RPX_Manager::GetAdURL(int bannerIndex, bool isBackscreen) {
    Log::info("BannerIndex>>>>>>>>>>>" + std::to_string(bannerIndex));
    DebugLog("GetAdURL requested! bannerIndex:" + std::to_string(bannerIndex) +
             ", isBackscreen:" + yesNo(isBackscreen));
    const auto& list = isBackscreen ? Backscreen_BannerURLs : Main_BannerURLs;
    std::string url;
    if (bannerIndex >= 1 && static_cast<std::size_t>(bannerIndex) <= list.size()) {
        url = list[static_cast<std::size_t>(bannerIndex - 1)];
    }
    DebugLog("GetAdURL return URL: " + url);
    return url;
}

}  // namespace promo
