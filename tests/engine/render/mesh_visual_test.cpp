/*
 * Checks how a MeshVisual shares its material and mesh with others and where it says it is in the
 * world. Materials are held by shared pointer until ownMaterial() makes a private copy, and
 * setMaterial() ends that copy's use. World bounds combine the mesh's box with the pose of the
 * object and its parents, and must follow a change to either.
 */
#include <gtest/gtest.h>

#include "tests/support/expect_near.h"

#include <memory>

#include "engine/core/rotation.h"
#include "engine/core/scene.h"
#include "engine/render/mesh_shapes.h"
#include "engine/render/mesh_visual.h"

namespace engine {
namespace {

using testing::expectNear;

class Renderers : public ::testing::Test {
  protected:
    // Leaving the material out gives a visual with none, which the last part of the material test
    // needs. The scene owns the returned visual.
    MeshVisual& add(const std::string& name, std::shared_ptr<Material> material = nullptr) {
        return scene.createObject(name).add<MeshVisual>(boxMesh(Vec3(1)), std::move(material));
    }
    Scene scene;
};

TEST_F(Renderers, SharedMaterialChangesEveryUserAndOwnCopiesStandAlone) {
    auto paint = std::make_shared<Material>("paint", Color{1, 0, 0, 1});
    paint->texture = Texture::blank();
    MeshVisual& bike = add("bike", paint);
    MeshVisual& van = add("van", paint);

    // Edits the material itself, without another setMaterial() call, so both visuals must see it
    // through their shared pointer.
    paint->color = Color{0, 0, 1, 1};
    EXPECT_EQ(bike.material()->color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(van.material()->color, (Color{0, 0, 1, 1}));

    Material& own = bike.ownMaterial();
    own.color = Color{0, 1, 0, 1};
    own.textureScale = {2, 2};
    EXPECT_EQ(paint->color, (Color{0, 0, 1, 1})) << "the shared material is untouched";
    EXPECT_EQ(van.material()->color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(own.texture, paint->texture) << "a copy shares the texture";
    EXPECT_EQ(&bike.ownMaterial(), &own) << "the copy is made once";
    EXPECT_EQ(bike.ownMaterial().color, (Color{0, 1, 0, 1}));

    bike.setMaterial(paint);
    EXPECT_NE(&bike.ownMaterial(), paint.get()) << "a newly set shared material is copied again";

    MeshVisual& bare = add("bare");
    EXPECT_EQ(bare.material(), nullptr);
    bare.ownMaterial().color = Color{0.5f, 0.5f, 0.5f, 1};
    ASSERT_EQ(bare.materials().size(), 1u) << "a default material is made for a renderer that had none";
}

TEST_F(Renderers, WorldBoundsFollowTheObjectTheHierarchyAndTheMesh) {
    SceneObject& truck = scene.createObject("truck");
    SceneObject& trailer = scene.createObject("trailer", &truck.transform());
    trailer.transform().setLocalPosition({0, 0, -5});
    auto mesh = boxMesh({2, 1, 4});
    auto& renderer = trailer.add<MeshVisual>(mesh);

    // The mesh reaches 2 either way along z and sits at z = -5, hence -7 to -3.
    expectNear(renderer.worldBounds().min, {-1, -0.5f, -7});
    expectNear(renderer.worldBounds().max, {1, 0.5f, -3});

    truck.transform().setPosition({100, 0, 0});
    // The trailer's centre is now at x = 100 - 5 = 95 and its length of 4 lies along x, giving 93
    // to 97; its width of 2 lies along z.
    truck.transform().setRotation(angleAxis(90, kUp));  // the trailer swings round to -X
    expectNear(renderer.worldBounds().min, {100 - 7, -0.5f, -1});
    expectNear(renderer.worldBounds().max, {100 - 3, 0.5f, 1});

    trailer.transform().setLocalScale({1, 2, 1});
    expectNear(renderer.worldBounds().max, {100 - 3, 1, 1});

    // Only the shared mesh changes here, so bounds remembered by pose alone would be out of date.
    // The cube reaches 1 each way: x ends at 95 + 1 = 96, and y at 1 * 2 = 2 through the local
    // scale.
    mesh->setGeometry(boxMesh(Vec3(2))->vertices(), boxMesh(Vec3(2))->indices());
    expectNear(renderer.worldBounds().max, {100 - 4, 2, 1});  // new geometry, same pose

    // Without a mesh the bounds shrink to a point at the object's position, not at the world
    // origin.
    renderer.setMesh(nullptr);
    const BoundingBox point = renderer.worldBounds();
    expectNear(point.min, trailer.transform().position());
    expectNear(point.max, trailer.transform().position());
}

}  // namespace
}  // namespace engine
