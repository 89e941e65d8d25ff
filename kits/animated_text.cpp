#include "kits/animated_text.h"

#include <cmath>
#include <utility>

#include "engine/core/clock.h"
#include "engine/core/scene_object.h"
#include "engine/ui/text_label.h"

namespace kits {

engine::TextLabel* AnimatedText::label() const {
    return object().get<engine::TextLabel>();
}

void AnimatedText::setText(std::string text) {
    text_ = std::move(text);
    playing_ = false;  // shown whole until played
    if (engine::TextLabel* l = label()) {
        l->setText(text_);
        l->setVisibleCharacters(engine::TextLabel::kAllCharacters);
    }
}

const std::string& AnimatedText::text() const {
    // The label is the truth: someone may have written it directly.
    if (const engine::TextLabel* l = label()) return l->text();
    return text_;
}

void AnimatedText::play() {
    engine::TextLabel* l = label();
    if (!l) return;
    shown_ = 0;
    playing_ = true;
    l->setVisibleCharacters(0);
}

void AnimatedText::onFrame() {
    if (!playing_) return;
    engine::TextLabel* l = label();
    if (!l) {
        playing_ = false;
        return;
    }
    const float rate =
        std::isfinite(charactersPerSecond) && charactersPerSecond > 0 ? charactersPerSecond : 40;
    shown_ += static_cast<double>(rate) * time().delta();
    const std::size_t total = l->characterCount();
    // A hair of slack, so 50 frames of 0.02 s at 10 a second show exactly 10.
    const auto revealed = static_cast<std::size_t>(shown_ + 1e-4);
    if (revealed >= total) {
        playing_ = false;
        l->setVisibleCharacters(engine::TextLabel::kAllCharacters);
        return;
    }
    l->setVisibleCharacters(revealed);
}

}  // namespace kits
