#pragma once
// A texture drawn as it is, through a rect of its UV space: camera views, generated pictures.
#include <memory>

#include "engine/core/types.h"
#include "engine/ui/box2.h"
#include "engine/ui/ui_element.h"

namespace engine {

class Texture;  // engine/render

class TextureBox : public UiElement {
  public:
    TextureBox() : UiElement(true) {}

    // The picture; empty draws nothing.
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
    // Multiplies the texture's colours.
    Color tint() const { return tint_; }
    void setTint(Color tint) { tint_ = tint; }
    // The part of the texture shown, in UV units (0..1 covers it once; larger rects repeat it).
    const Box2& uvRect() const { return uvRect_; }
    void setUvRect(const Box2& uv) { uvRect_ = uv; }

  private:
    std::shared_ptr<Texture> texture_;
    Color tint_;
    Box2 uvRect_{{0, 0}, {1, 1}};
};

}  // namespace engine
