#pragma once
// Moves a water material's main texture in two slow overlaid waves (x by sine, y by cosine) and can
// pulse its transparency, from the game clock. One switch, `playing`, is shared by every instance: a
// water component without a material turns the animation off for the whole scene.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/types.h"
#include "engine/render/material.h"

namespace world {

class MovingWaterSingleton : public engine::Component {
  public:
    static bool playing;  // shared switch of all water animation; true until a water lacks its material

    // Offsets are in texture widths/heights; rates multiply the game time in seconds (radians per second).
    engine::Vec2 m_sineAmplitudeXY{0.07f, 0.06f};  // first wave's amplitude
    engine::Vec2 m_sinePeriodXY{0.2f, 0.28f};      // first wave's rate
    engine::Vec2 m_sineOffsetXY{0, 0};             // added to the first wave
    bool m_useSecondSineWave = true;
    engine::Vec2 m_sineAmplitudeXY2{-0.1f, -0.07f};    // second wave's amplitude
    engine::Vec2 m_sinePeriodXY2{0.22f, 0.24f};        // second wave's rate
    engine::Vec2 m_sineOffsetXY2{0, 0};                // added to the second wave
    bool m_ChangeTransparency = false;                 // pulse the material's alpha
    float m_TransparencyAmplitude = 0.074f;            // alpha, 0..1
    float m_TransparencyPeriod = 1;                    // radians per second
    float m_TransparencyOffset = 0.6f;                 // mean alpha, 0..1
    std::shared_ptr<engine::Material> m_SelfMaterial;  // the water material to move (shared)
    engine::Color cachedColor;  // the material's colour at scene start; its alpha follows the pulse

    // The texture offset of both waves at game time t seconds.
    engine::Vec2 OffsetAt(double t) const;
    // The pulsed alpha at game time t seconds.
    float AlphaAt(double t) const;

    void onSceneStart() override;
    void onFrame() override;
};

}  // namespace world
