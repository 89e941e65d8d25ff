#include "engine/store/key_value_store.h"

#include <limits>

#include "engine/core/log.h"
#include "engine/files/data_folder.h"
#include "engine/store/store_defaults.h"
#include "engine/store/store_file.h"

namespace engine {
namespace {

void setMemory(std::map<std::string, std::optional<int>, std::less<>>& memory, std::string_view key,
               std::optional<int> value) {
    auto it = memory.find(key);
    if (it == memory.end()) {
        memory.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
}

void forgetMemory(std::map<std::string, std::optional<int>, std::less<>>& memory, std::string_view key) {
    auto it = memory.find(key);
    if (it != memory.end()) memory.erase(it);
}

}  // namespace

KeyValueStore::KeyValueStore() = default;
KeyValueStore::~KeyValueStore() = default;

void KeyValueStore::open(const std::filesystem::path& path) {
    close();
    opened_ = true;
    path_ = path;

    StoreFile::Opened opened = StoreFile::open(path);
    std::string reason = opened.reason;
    if (opened.problem == StoreFile::Problem::Unusable) {
        auto aside = StoreFile::moveAside(path);
        if (aside.ok()) {
            Log::error("store: " + path.string() + " is not a usable store (" + reason +
                       "); moved aside to " + aside->string() + "; starting a fresh store");
            opened = StoreFile::open(path);
            reason = opened.reason;
        } else {
            reason += "; moving it aside failed: " + aside.detail();
        }
    }
    if (opened.file) {
        file_ = std::move(opened.file);
        Log::info("store: using " + path.string());
        return;
    }
    Log::error("store: cannot use " + path.string() + " (" + reason +
               "); keeping values in memory for this run; check that the data folder is writable");
}

void KeyValueStore::close() {
    file_.reset();
    memory_.clear();
    reportedBadKeys_.clear();
    path_.clear();
    opened_ = false;
    failing_ = false;
}

std::optional<int> KeyValueStore::lookup(std::string_view key) {
    if (auto it = memory_.find(key); it != memory_.end()) return it->second;
    if (!file_) return std::nullopt;

    StoredValue stored = file_->read(key);
    switch (stored.kind) {
        case StoredValue::Kind::Missing:
            return std::nullopt;
        case StoredValue::Kind::Failed:
            reportFailure("read \"" + std::string(key) + "\" from", stored.error, "using the default");
            return std::nullopt;
        case StoredValue::Kind::NotInteger:
            reportBadValue(key, "holds a value that is not an integer");
            return std::nullopt;
        case StoredValue::Kind::Integer:
            break;
    }
    if (stored.value < std::numeric_limits<int>::min() || stored.value > std::numeric_limits<int>::max()) {
        reportBadValue(key, "holds " + std::to_string(stored.value) + ", outside the 32-bit int range");
        return std::nullopt;
    }
    return static_cast<int>(stored.value);
}

void KeyValueStore::reportFailure(const std::string& what, const std::string& error,
                                  const std::string& consequence) {
    // A full disk fails every call; one line per run of failures is enough to act on.
    if (failing_) return;
    failing_ = true;
    Log::error("store: could not " + what + " " + path_.string() + " (" + error + "); " + consequence +
               "; check free disk space, that the file is still there and that no other program holds it");
}

void KeyValueStore::reportBadValue(std::string_view key, const std::string& what) {
    if (!reportedBadKeys_.emplace(key).second) return;
    Log::error("store: \"" + std::string(key) + "\" in " + path_.string() + " " + what +
               "; using the default instead; set or delete the key to replace it");
}

int KeyValueStore::getInt(std::string_view key, int fallback) {
    return lookup(key).value_or(fallback);
}

int KeyValueStore::getInt(std::string_view key) {
    return getInt(key, StoreDefaults::defaultFor(key));
}

void KeyValueStore::setInt(std::string_view key, int value) {
    if (!file_) {
        setMemory(memory_, key, value);
        return;
    }
    const Status written = file_->write(key, value);
    if (!written) {
        setMemory(memory_, key, value);
        reportFailure("save \"" + std::string(key) + "\" to", written.detail(),
                      "keeping the change in memory for this run");
        return;
    }
    forgetMemory(memory_, key);
    failing_ = false;
}

bool KeyValueStore::hasKey(std::string_view key) {
    return lookup(key).has_value();
}

void KeyValueStore::deleteKey(std::string_view key) {
    if (!file_) {
        forgetMemory(memory_, key);
        return;
    }
    const Status removed = file_->remove(key);
    if (!removed) {
        setMemory(memory_, key, std::nullopt);
        reportFailure("delete \"" + std::string(key) + "\" from", removed.detail(),
                      "keeping the change in memory for this run");
        return;
    }
    forgetMemory(memory_, key);
    failing_ = false;
}

void KeyValueStore::deleteAll() {
    memory_.clear();
    if (!file_) return;
    const Status cleared = file_->removeAll();
    if (cleared) {
        failing_ = false;
        return;
    }
    // Without the file the store is empty, which is what was asked; later values stay in memory.
    file_.reset();
    Log::error(
        "store: could not clear " + path_.string() + " (" + cleared.detail() +
        "); keeping values in memory for this run; check free disk space and that no other program holds it");
}

void KeyValueStore::flush() {
    if (!file_) return;  // values in memory only: nowhere to flush them to
    if (Status done = file_->checkpoint(); !done.ok()) {
        Log::error("store: could not flush " + path_.string() + " (" + done.detail() +
                   "); every value stays committed, only a power cut could lose the newest");
    }
}

KeyValueStore& KeyValueStore::main() {
    static KeyValueStore instance;
    if (!instance.opened_) {
        auto folder = DataFolder::ensureCreated();
        if (folder.ok()) {
            instance.open(*folder / kFileName);
        } else {
            instance.opened_ = true;
            Log::error(
                "store: no data folder; keeping values in memory for this run; pass --data-dir with a "
                "writable folder");
        }
    }
    return instance;
}

}  // namespace engine
