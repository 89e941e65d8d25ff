#pragma once
// The notice that progress cannot be saved ("Progress can't be saved: the disk is full"): shown on
// every screen for as long as the store has changes it cannot write or a file it may not write, gone
// as soon as everything is saved. It reads the engine's store status; the game's logic knows nothing
// of it.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class SceneObject;
class TextLabel;
}  // namespace engine

namespace screens {

// The notice's text for a store problem ("the disk is full"); empty for none.
std::string saveNoticeText(const std::string& problem);

// On an always-shown holder: shows `notice` with the store's problem, hides it once saved.
class SaveNoticeView : public engine::Component {
  public:
    engine::Ref<engine::SceneObject> notice;
    engine::Ref<engine::TextLabel> label;

    void onFrame() override;
};

}  // namespace screens
