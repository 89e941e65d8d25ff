#include "engine/store/key_value_store.h"

#include <cerrno>
#include <limits>
#include <system_error>

#include "engine/core/log.h"
#include "engine/files/data_folder.h"
#include "engine/store/save_problem.h"
#include "engine/store/store_defaults.h"
#include "engine/store/store_lock.h"

namespace engine {
namespace {

constexpr const char* kAdvice =
    "check free disk space, that the data folder is writable and that no other copy of the game runs";

// Why the lock file could not be had, in the player's words.
std::string lockProblem(const StoreLock::Attempt& attempt) {
    if (attempt.heldElsewhere) return "another copy of the game is running";
    if (std::string words = savingErrorWords(attempt.error); !words.empty()) return words;
    switch (attempt.error) {
        case ENOENT:
        case ENOTDIR:
            return "the data folder is missing";
        default:
            return "the save file cannot be locked (" + std::generic_category().message(attempt.error) + ")";
    }
}

const KeyValueStore* g_mainStore = nullptr;

KeyValueStore::CommitListener& commitListener() {
    static KeyValueStore::CommitListener listener;
    return listener;
}

void notifyCommitted() {
    if (const auto& listener = commitListener()) listener();
}

}  // namespace

KeyValueStore::KeyValueStore() = default;

KeyValueStore::~KeyValueStore() {
    // The game's own store is saved by the runtime as it ends; at exit the log may be gone already.
    if (this != g_mainStore) close();
}

void KeyValueStore::open(const std::filesystem::path& path) {
    close();
    opened_ = true;
    path_ = path;
    openFile();
}

bool KeyValueStore::takeLock() {
    if (lock_) return true;
    if (lockedElsewhere_) return false;
    StoreLock::Attempt attempt = StoreLock::tryAcquire(StoreLock::pathFor(path_));
    if (attempt.lock) {
        lock_ = std::move(attempt.lock);
        return true;
    }
    // Another copy keeps its lock until it quits; this run stays a reader rather than take over a
    // store that copy is still saving to.
    lockedElsewhere_ = attempt.heldElsewhere;
    saveProblem_ = lockProblem(attempt);
    return false;
}

void KeyValueStore::openFile() {
    std::string reason;
    if (takeLock()) {
        StoreFile::Opened opened = StoreFile::open(path_);
        // Only the lock holder may move a file aside: a reader might be looking at a store that is
        // being created.
        if (opened.problem == StoreFile::Problem::Damaged) {
            auto aside = StoreFile::moveAside(path_);
            if (aside.ok()) {
                Log::error("store: " + path_.string() + " is not a usable store (" + opened.reason +
                           "); moved aside to " + aside->string() + "; starting a fresh store");
                opened = StoreFile::open(path_);
            } else {
                opened.reason += "; moving it aside failed: " + aside.detail();
            }
        }
        if (opened.file) {
            file_ = std::move(opened.file);
            saveProblem_.clear();
            Log::info("store: using " + path_.string());
            return;
        }
        reason = opened.reason;
        saveProblem_ = opened.why;
    } else {
        reason = saveProblem_;
    }

    // Whatever stops the writing, the values already stored are still the player's: read them.
    std::error_code ec;
    if (std::filesystem::exists(path_, ec)) {
        StoreFile::Opened reader = StoreFile::open(path_, StoreFile::Access::ReadOnly);
        if (reader.file) {
            file_ = std::move(reader.file);
        } else {
            reason += "; cannot read it either: " + reader.reason;
        }
    }
    failing_ = true;
    Log::error("store: cannot use " + path_.string() + " for saving (" + reason + "); " +
               (file_ ? "showing the stored values, " : "") +
               "keeping changes in memory and saving them once it works; " + kAdvice);
}

bool KeyValueStore::openForWriting() {
    if (file_ && !file_->readOnly()) return true;
    if (!takeLock()) return false;
    // No moving aside here: a file that looks damaged now was healthy at the start, and the run goes
    // on with what it read. During play a busy store is tried again later rather than waited for.
    StoreFile::Opened opened =
        StoreFile::open(path_, StoreFile::Access::ReadWrite, StoreFile::kBusyTimeoutMs);
    if (!opened.file) {
        saveProblem_ = opened.why;
        reportUnsaved(opened.reason);
        return false;
    }
    file_ = std::move(opened.file);
    return true;
}

bool KeyValueStore::save() {
    if (!opened_) return true;  // a store in memory by design, not by failure
    if (path_.empty()) return false;
    if (file_ && !file_->readOnly() && unsaved_.empty()) {
        saveProblem_.clear();
        return true;
    }
    if (!openForWriting()) {
        reportUnsaved(saveProblem_);
        return false;
    }
    const Status committed = file_->commit(unsaved_);
    if (!committed) {
        saveProblem_ = file_->lastWhy();
        reportUnsaved(committed.detail());
        return false;
    }
    if (failing_) Log::info("store: saving to " + path_.string() + " works again; every change is saved");
    unsaved_ = {};
    saveProblem_.clear();
    failing_ = false;
    notifyCommitted();
    return true;
}

void KeyValueStore::retry(double now) {
    if (isSaved() || now - lastTry_ < kRetrySeconds) return;
    lastTry_ = now;
    save();
}

void KeyValueStore::reportUnsaved(const std::string& error) {
    // A full disk fails every call; one line per run of failures is enough to act on.
    if (failing_) return;
    failing_ = true;
    Log::error("store: could not save to " + path_.string() + " (" + error + "); " + saveProblem_ +
               "; keeping changes in memory and trying again every few seconds; " + kAdvice);
}

void KeyValueStore::close() {
    if (opened_ && !unsaved_.empty() && !path_.empty() && !save()) {
        Log::error("store: " + std::to_string(unsaved_.values.size() + (unsaved_.clearFirst ? 1 : 0)) +
                   " change(s) could not be saved to " + path_.string() + " and are lost (" + saveProblem_ +
                   ")");
    }
    file_.reset();
    lock_.reset();
    lockedElsewhere_ = false;
    unsaved_ = {};
    reportedBadKeys_.clear();
    path_.clear();
    saveProblem_.clear();
    lastTry_ = 0;
    opened_ = false;
    failing_ = false;
}

std::optional<int> KeyValueStore::lookup(std::string_view key) {
    if (auto it = unsaved_.values.find(key); it != unsaved_.values.end()) return it->second;
    if (!file_ || unsaved_.clearFirst) return std::nullopt;

    StoredValue stored = file_->read(key);
    switch (stored.kind) {
        case StoredValue::Kind::Missing:
            return std::nullopt;
        case StoredValue::Kind::Failed:
            reportBadValue(key, "could not be read (" + stored.error + ")");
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

void KeyValueStore::reportBadValue(std::string_view key, const std::string& what) {
    // emplace() reports false for a key already in the set, so a bad key is logged once until
    // close().
    if (!reportedBadKeys_.emplace(key).second) return;
    Log::error("store: \"" + std::string(key) + "\" in " + path_.string() + " " + what +
               "; using the default instead; set or delete the key to replace it");
}

// The fallback covers missing, deleted, unreadable, non-integer and out-of-range values alike.
int KeyValueStore::getInt(std::string_view key, int fallback) {
    return lookup(key).value_or(fallback);
}

int KeyValueStore::getInt(std::string_view key) {
    return getInt(key, StoreDefaults::defaultFor(key));
}

void KeyValueStore::change(std::string_view key, std::optional<int> value) {
    auto it = unsaved_.values.find(key);
    if (it == unsaved_.values.end()) {
        unsaved_.values.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
    save();
}

void KeyValueStore::setInt(std::string_view key, int value) {
    change(key, value);
}

// False as well for a key whose stored value cannot be read as an int.
bool KeyValueStore::hasKey(std::string_view key) {
    return lookup(key).has_value();
}

void KeyValueStore::deleteKey(std::string_view key) {
    change(key, std::nullopt);
}

void KeyValueStore::deleteAll() {
    unsaved_.values.clear();
    unsaved_.clearFirst = true;
    save();
}

void KeyValueStore::setCommitListener(CommitListener listener) {
    commitListener() = std::move(listener);
}

void KeyValueStore::flush() {
    save();  // changes kept in memory after a failed write get one more try first
    if (!file_ || file_->readOnly()) return;  // nothing of ours to fold in
    if (Status done = file_->checkpoint(); !done.ok()) {
        Log::error("store: could not flush " + path_.string() + " (" + done.detail() +
                   "); every value stays committed, only a power cut could lose the newest");
        return;
    }
    notifyCommitted();  // the file's bytes changed: a platform that copies them out copies them now
}

KeyValueStore& KeyValueStore::main() {
    static KeyValueStore instance;
    g_mainStore = &instance;
    if (!instance.opened_) {
        auto folder = DataFolder::ensureCreated();
        if (folder.ok()) {
            instance.open(*folder / kFileName);
        } else {
            instance.opened_ = true;
            instance.saveProblem_ = "the data folder cannot be created";
            Log::error(
                "store: no data folder; keeping values in memory for this run; pass --data-dir with a "
                "writable folder");
        }
    }
    return instance;
}

}  // namespace engine
