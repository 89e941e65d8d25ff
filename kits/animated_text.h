#pragma once
// A typewriter reveal for an engine::TextLabel on the same object. The label holds the whole text at
// once (a reader of the label sees all of it at any moment); the reveal only limits how many
// characters the painter draws, growing at a steady rate until the whole text shows.
#include <string>

#include "engine/core/component.h"

namespace engine {
class TextLabel;
}

namespace kits {

class AnimatedText : public engine::Component {
  public:
    float charactersPerSecond = 40;  // reveal speed, > 0

    void setText(std::string text);  // the label gets all of it now
    const std::string& text() const;
    void play();  // reveal from the first character
    bool playing() const { return playing_; }

    void onFrame() override;

  private:
    engine::TextLabel* label() const;

    std::string text_;
    bool playing_ = false;
    double shown_ = 0;  // characters revealed, fractional
};

}  // namespace kits
