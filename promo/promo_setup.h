#pragma once
// Wiring of the promo banners into the program: the flags, the console's `promo` command and the promo
// objects of a scene. app/ and scene/ call these and nothing else of promo/.
#include <optional>
#include <string>

namespace engine {
class CommandLine;
class Console;
class Scene;
class SceneObject;
}  // namespace engine

namespace promo {

// The scene's promo settings, from the command line; a plain value the scene builders pass along.
struct PromoSettings {
    std::optional<std::string> feedUrl;   // --promo-feed: both feeds; default the shipped feed
    std::optional<std::string> bundleId;  // --bundle-id: default RPX_Manager::kDefaultBundleID
};

// --promo-feed URL and --bundle-id ID; call before parsing.
void addPromoFlags(engine::CommandLine& flags);
// Their values, after parsing.
PromoSettings readPromoFlags(const engine::CommandLine& flags);

// `promo ready|urls|images|textures|reset main|backscreen` and `promo installed`.
void addPromoCommands(engine::Console& console);

// The promo manager alone (object "RPX_Manager"), for a scene that places its own banner views.
void addPromoManager(engine::Scene& scene, const PromoSettings& settings);
// A banner view under a UI parent: a TextureBox showing banner bannerID of the main or backscreen set
// and a button that opens its store page. The caller lays out its UiRect.
engine::SceneObject& addBannerView(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
                                   int bannerID, bool backscreen);
// The promo manager (object "RPX_Manager") and a canvas "PromoCanvas" with the main banners
// "RPX_Main_1", "RPX_Main_2" and the backscreen banners "RPX_Backscreen_1" ... "RPX_Backscreen_3" (each a
// button that opens its banner's store page).
void addPromoToScene(engine::Scene& scene, const PromoSettings& settings);

}  // namespace promo
