// The app's trips to the background and back: the listeners in order, sound silenced and given back
// at the game's own volume, the store's journal folded into its file, repeated reports ignored.
#include "engine/app/app_lifecycle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/sound_mixer.h"
#include "engine/files/data_folder.h"
#include "engine/store/key_value_store.h"
#include "tests/engine/files/temp_folder.h"

namespace engine {
namespace {

class Lifecycle : public ::testing::Test {
  protected:
    void SetUp() override {
        AppLifecycle::reset();
        sound = &SoundMixer::useNullBackend();
        DataFolder::set(data.path());  // the store opens here, never in the user's own folder
        KeyValueStore::main().open(data.path() / KeyValueStore::kFileName);
    }
    void TearDown() override {
        AppLifecycle::reset();
        KeyValueStore::main().close();
        SoundMixer::setMasterVolume(1);
    }

    testing::TempFolder data;
    NullSoundBackend* sound = nullptr;
    std::vector<std::string> journal;
};

TEST_F(Lifecycle, BackgroundSilencesAndFlushesAndForegroundGivesTheSoundBack) {
    SoundMixer::setMasterVolume(0.6f);
    const auto away = AppLifecycle::onBackground(
        [&] { journal.push_back("away heard " + std::to_string(sound->masterVolume())); });
    const auto back = AppLifecycle::onForeground(
        [&] { journal.push_back("back heard " + std::to_string(sound->masterVolume())); });
    KeyValueStore::main().setInt("Cash", 250);
    const std::filesystem::path wal = data.path() / (std::string(KeyValueStore::kFileName) + "-wal");
    ASSERT_GT(std::filesystem::file_size(wal), 0u) << "the write waits in the journal";

    AppLifecycle::enterBackground();
    AppLifecycle::enterBackground();  // repeated: ignored
    EXPECT_TRUE(AppLifecycle::inBackground());
    EXPECT_EQ(sound->masterVolume(), 0) << "nothing heard";
    EXPECT_FLOAT_EQ(SoundMixer::masterVolume(), 0.6f) << "the game's own volume is kept";
    EXPECT_EQ(std::filesystem::file_size(wal), 0u) << "flushed into the store's file";
    EXPECT_EQ(KeyValueStore::main().getInt("Cash", 0), 250);

    AppLifecycle::enterForeground();
    AppLifecycle::enterForeground();
    EXPECT_FALSE(AppLifecycle::inBackground());
    EXPECT_FLOAT_EQ(sound->masterVolume(), 0.6f);
    // The game's listeners run before the sound stops and after it is back.
    EXPECT_EQ(journal, (std::vector<std::string>{"away heard 0.600000", "back heard 0.600000"}));
}

TEST_F(Lifecycle, ADroppedListenerHearsNothingAndAListenerMayDropAnother) {
    AppLifecycle::Listener second;
    auto first = AppLifecycle::onBackground([&] {
        journal.push_back("first");
        second = AppLifecycle::Listener();  // dropped before its turn
    });
    second = AppLifecycle::onBackground([&] { journal.push_back("second"); });
    {
        const auto gone = AppLifecycle::onBackground([&] { journal.push_back("gone"); });
    }
    AppLifecycle::enterBackground();
    EXPECT_EQ(journal, (std::vector<std::string>{"first"}));

    // A volume the game sets while away is heard once back.
    SoundMixer::setMasterVolume(0.3f);
    EXPECT_EQ(sound->masterVolume(), 0);
    AppLifecycle::enterForeground();
    EXPECT_FLOAT_EQ(sound->masterVolume(), 0.3f);
}

}  // namespace
}  // namespace engine
