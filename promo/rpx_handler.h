#pragma once
// A promo banner on screen: shows the texture of banner bannerID of the main or the backscreen set,
// reloads it whenever that set becomes ready again, and opens the banner's store page when tapped
// (FncBtnPress, bound to the banner's button). Needs a TextureBox on its object.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class TextureBox;
}

namespace promo {

class RPX_Handler : public engine::Component {
  public:
    int bannerID = 1;            // from 1: the screen (main set) or 1..Backscreen_AdLimit
    bool backscreen_ad = false;  // which set

    void FncBtnPress();

    bool textureSet() const { return textureSet_; }

    void onCreate() override;
    void onSceneStart() override;
    void onFrame() override;

  private:
    void LoadTexture();
    bool setReady() const;

    bool textureSet_ = false;
    float LastUpdated = 0;  // game seconds
    engine::Ref<engine::TextureBox> TextureRpx;
};

}  // namespace promo
