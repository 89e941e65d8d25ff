#include "world/moving_water_singleton.h"

#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/log.h"

namespace world {

bool MovingWaterSingleton::playing = true;

void MovingWaterSingleton::onSceneStart() {
    if (!m_SelfMaterial) {
        engine::Log::error("MovingWaterSingleton: Error, please supply a material");
        playing = false;
        return;
    }
    cachedColor = m_SelfMaterial->color;
}

engine::Vec2 MovingWaterSingleton::OffsetAt(double t) const {
    // Worked in double: the game clock grows for the whole run and float sines of it lose their steps.
    double x = std::sin(t * m_sinePeriodXY.x) * m_sineAmplitudeXY.x + m_sineOffsetXY.x;
    double y = std::cos(t * m_sinePeriodXY.y) * m_sineAmplitudeXY.y + m_sineOffsetXY.y;
    if (m_useSecondSineWave) {
        x += std::sin(t * m_sinePeriodXY2.x) * m_sineAmplitudeXY2.x + m_sineOffsetXY2.x;
        y += std::cos(t * m_sinePeriodXY2.y) * m_sineAmplitudeXY2.y + m_sineOffsetXY2.y;
    }
    return {static_cast<float>(x), static_cast<float>(y)};
}

float MovingWaterSingleton::AlphaAt(double t) const {
    return static_cast<float>(std::sin(t * m_TransparencyPeriod) * m_TransparencyAmplitude +
                              m_TransparencyOffset);
}

void MovingWaterSingleton::onFrame() {
    // Another instance may have turned the switch back on: this one still needs its material.
    if (!playing || !m_SelfMaterial) return;
    const double t = time().gameTime();
    m_SelfMaterial->textureOffset = OffsetAt(t);
    if (m_ChangeTransparency) {
        cachedColor.a = AlphaAt(t);
        m_SelfMaterial->color = {cachedColor.r, cachedColor.g, cachedColor.b, cachedColor.a};
    }
}

}  // namespace world
