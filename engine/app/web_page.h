#pragma once
// What the page gives the game beyond its canvas, and what it asks of it:
// - window.rideout.console(line): a Promise of the console's answer line. Commands run one after another
//   in the order they came; one that takes frames (frames, wait, until) answers once the animation
//   frames have covered it.
// - The store: the data folder lives in IndexedDB (the page mounts it before main starts). After every
//   committed change the page copies the folder to IndexedDB; a change counts as saved once the copy
//   that began after it has completed, which window.rideout.synced() awaits.
// - Links open with window.open, http and https only; the system's store links (market:) become the
//   store's web pages, settings with web defaults.
// - A hidden page (another tab, the phone's home button) is the app sent to the background
//   (AppLifecycle): the ride pauses, the sound stops and the store is flushed and copied out at once;
//   shown again, the sound goes on and the pause panel waits for the player.
#include <string>
#include <string_view>

namespace engine {

class Runtime;
class WebRunner;

struct WebPageSettings {
    std::string storeAppPage = "https://play.google.com/store/apps/details";  // + "?id=..."
    std::string storeSearchPage = "https://play.google.com/store/search";     // + "?q=..."
};

// The web page a system link stands for: market://details?... and market://search?... become the store
// pages with the same query; http and https stay as they are; anything else gives "".
std::string webUrlFor(std::string_view url, const WebPageSettings& settings);

// Wires the page to the runtime and its runner; both must outlive the page (they do: main never
// returns in a page).
void connectPage(Runtime& runtime, WebRunner& runner, const WebPageSettings& settings = {});

}  // namespace engine
