/*
 * Keeps one process-wide map from key to default; looking up an unregistered key yields 0 and adds
 * no entry.
 */
#include "engine/store/store_defaults.h"

#include <functional>
#include <map>
#include <string>

namespace engine {
namespace {

std::map<std::string, int, std::less<>>& registry() {
    // Built on the first call, so registration works even during another file's static
    // initialisation.
    static std::map<std::string, int, std::less<>> defaults;
    return defaults;
}

}  // namespace

void StoreDefaults::registerDefault(std::string_view key, int value) {
    registry().insert_or_assign(std::string(key), value);
}

int StoreDefaults::defaultFor(std::string_view key) {
    auto& defaults = registry();
    auto it = defaults.find(key);
    return it == defaults.end() ? 0 : it->second;
}

void StoreDefaults::clear() {
    registry().clear();
}

}  // namespace engine
