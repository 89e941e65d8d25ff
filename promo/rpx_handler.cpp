/*
 * Keeps one banner view in step with its set in the manager. While no texture is set, each frame
 * tries LoadTexture, which does nothing until the set is ready. An update stamp that has caught up
 * with LastUpdated clears the flag, so the next frame loads again. The manager is looked up on
 * each use and may be absent, which setReady covers for loading and clicks.
 */
#include "promo/rpx_handler.h"

#include "engine/app/application.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/texture.h"
#include "engine/ui/texture_box.h"
#include "promo/rpx_manager.h"

namespace promo {

void RPX_Handler::onCreate() {
    TextureRpx = engine::Ref<engine::TextureBox>(object().get<engine::TextureBox>());
    if (!TextureRpx) {
        engine::Log::error("promo: banner " + object().name() + " has no TextureBox to draw into; add one");
    }
    // Invisible until a texture arrives.
    if (!textureSet_ && TextureRpx) TextureRpx->setTint({1, 1, 1, 0});
}

void RPX_Handler::onSceneStart() {
    if (!textureSet_) LoadTexture();
}

void RPX_Handler::onFrame() {
    if (!textureSet_) LoadTexture();
    RPX_Manager* manager = RPX_Manager::Instance.get();
    if (!manager) return;
    const float stamp = backscreen_ad ? manager->BackscreenLastUpdated() : manager->MainLastUpdated();
    // Equality counts as newer, so an update stamped at the same game time as the last reload is
    // not missed. The old image stays up until LoadTexture replaces it.
    if (LastUpdated <= stamp) {
        LastUpdated = static_cast<float>(time().gameTime());
        textureSet_ = false;
    }
}

bool RPX_Handler::setReady() const {
    RPX_Manager* manager = RPX_Manager::Instance.get();
    return manager && (backscreen_ad ? manager->Backscreen_RPXReady() : manager->Main_RPXReady());
}

void RPX_Handler::LoadTexture() {
    if (!setReady()) return;
    RPX_Manager& manager = *RPX_Manager::Instance;
    if (!manager.GetAdTexture(bannerID, backscreen_ad)) return;
    std::shared_ptr<engine::Texture> texture = manager.GetAdTexture(bannerID, backscreen_ad);
    if (TextureRpx) {
        TextureRpx->setTexture(std::move(texture));
        TextureRpx->setTint({1, 1, 1, 1});
    }
    textureSet_ = true;
}

void RPX_Handler::FncBtnPress() {
    engine::Log::info(object().name() + ": I am clicked.");
    if (!setReady()) return;
    const std::string url = RPX_Manager::Instance->GetAdURL(bannerID, backscreen_ad);
    if (!url.empty()) engine::Application::openUrl(url);
}

}  // namespace promo
