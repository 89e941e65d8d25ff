#pragma once
// Component-wise closeness of vectors, for tests.
#include <gtest/gtest.h>

#include "engine/core/types.h"

namespace engine::testing {

inline void expectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace engine::testing
