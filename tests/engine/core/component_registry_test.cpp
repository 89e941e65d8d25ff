// Components that keep a list of their kind: they join when created (not while their object has never
// been shown), stay while hidden, and leave when destroyed.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/component_registry.h"
#include "engine/core/scene.h"

namespace engine {
namespace {

struct Beacon : Component {
    void onCreate() override { ComponentRegistry<Beacon>::of(scene()).join(*this); }
    void onDestroyed() override { ComponentRegistry<Beacon>::of(scene()).leave(*this); }
};

std::vector<Beacon*> listed(const Scene& scene) {
    const auto* registry = ComponentRegistry<Beacon>::find(scene);
    return registry ? registry->items() : std::vector<Beacon*>{};
}

TEST(ComponentRegistry, JoinOnCreationAndLeaveOnDestroy) {
    Scene scene;
    EXPECT_EQ(ComponentRegistry<Beacon>::find(scene), nullptr) << "no registry before the first";
    auto& first = scene.createObject("first").add<Beacon>();
    SceneObject& later = scene.createObject("later");
    later.setActive(false);
    auto& waiting = later.add<Beacon>();
    auto& second = scene.createObject("second").add<Beacon>();
    EXPECT_EQ(listed(scene), (std::vector<Beacon*>{&first, &second})) << "created when first shown";

    later.setActive(true);
    second.object().setActive(false);
    EXPECT_EQ(listed(scene), (std::vector<Beacon*>{&first, &second, &waiting})) << "hidden ones stay";

    scene.destroyNow(first.object());
    scene.destroy(second);
    EXPECT_EQ(listed(scene).size(), 2u) << "a deferred destroy leaves at the end of the frame";
    scene.runFrame(1.0 / 60);
    EXPECT_EQ(listed(scene), std::vector<Beacon*>{&waiting});
}

}  // namespace
}  // namespace engine
