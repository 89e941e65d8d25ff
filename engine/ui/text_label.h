#pragma once
// A line (or lines) of text drawn inside its rect. Labels let the pointer through by default, so a
// score or a speed readout over the screen does not swallow taps meant for the controls below.
#include <cstddef>
#include <limits>
#include <string>

#include "engine/core/types.h"
#include "engine/ui/ui_element.h"

namespace engine {

// Where the text sits in its rect.
enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class TextLabel : public UiElement {
  public:
    static constexpr float kMinFontSize = 1;    // reference pixels
    static constexpr float kMaxFontSize = 512;  // reference pixels

    TextLabel() : UiElement(false) {}
    explicit TextLabel(std::string text) : UiElement(false), text_(std::move(text)) {}

    // The text shown, UTF-8; '\n' breaks lines.
    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    // Height of a line in reference pixels, kMinFontSize..kMaxFontSize (debug builds assert, others clamp).
    float fontSize() const { return fontSize_; }
    void setFontSize(float pixels);
    // Colour of the glyphs.
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }
    // Where the text block sits in the rect.
    TextAlign align() const { return align_; }
    void setAlign(TextAlign align) { align_ = align; }
    // How many characters (UTF-8 code points, line breaks counted) are drawn, for reveal effects: the
    // text keeps its whole layout and place, only the characters past the count are left undrawn.
    static constexpr std::size_t kAllCharacters = std::numeric_limits<std::size_t>::max();
    std::size_t visibleCharacters() const { return visibleCharacters_; }
    void setVisibleCharacters(std::size_t count) { visibleCharacters_ = count; }
    // While only part of the text is drawn: false (the default) keeps every drawn character where the
    // whole text puts it; true places each line by its drawn part, so a centred (or right-aligned)
    // text being revealed stays centred (or right-aligned) as it grows. Rows keep their places.
    bool alignsDrawnPart() const { return alignsDrawnPart_; }
    void setAlignsDrawnPart(bool on) { alignsDrawnPart_ = on; }
    // Whether a byte of the text begins a character (is not a UTF-8 continuation byte).
    static constexpr bool startsCharacter(char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }
    // Characters in the text, counted as visibleCharacters counts them.
    std::size_t characterCount() const;

  private:
    std::string text_;
    float fontSize_ = 32;
    Color color_;
    TextAlign align_ = TextAlign::Center;
    std::size_t visibleCharacters_ = kAllCharacters;
    bool alignsDrawnPart_ = false;
};

}  // namespace engine
