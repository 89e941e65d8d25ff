/*
 * Builds the shared meshes and materials in one constructor, so copies of a prop can point to the
 * same ones. A builder is given a colour, then the shapes that take it, and is built last; boxes
 * are given by centre and full size. The props stand on y = 0, so they can be placed by the height
 * of the ground below them.
 */
#include "city/dressing_looks.h"

#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "city/mesh_builder.h"
#include "city/palette.h"
#include "city/surface_textures.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_shapes.h"

namespace city {

using engine::Color;
using engine::Material;
using engine::Vec3;

DressingLooks::DressingLooks() {
    box = unitBoxMesh();
    painted = std::make_shared<Material>("Painted", Color{1, 1, 1, 1});
    crate = std::make_shared<Material>("Crate", Color{1, 1, 1, 1});
    rampPaint = std::make_shared<Material>("Ramp", Color{0.95f, 0.75f, 0.1f, 1});
    roof = std::make_shared<Material>("Roof", Color{0.3f, 0.3f, 0.32f, 1});
    rooftop = std::make_shared<Material>("RoofBox", Color{0.55f, 0.55f, 0.57f, 1});
    crate->texture = crateTexture();
    MeshBuilder crateMesh;  // standing on its object's origin, as every prop does
    crateMesh.addBox({0, 0.5f, 0}, Vec3(1));
    crateBox = crateMesh.build("crate");
    painted->texture = Palette::texture();
    MeshBuilder lampMesh;  // a pole with an arm reaching forward (+Z) over the road, then the light
    lampMesh.paintWith({0.28f, 0.3f, 0.32f, 1});
    // 6.4 m tall with its centre at 3.2, so it starts at the ground; further down, the light's top
    // at 6.3 meets the arm's underside.
    lampMesh.addBox({0, 3.2f, 0}, {0.16f, 6.4f, 0.16f});
    lampMesh.addBox({0, 6.35f, 0.8f}, {0.1f, 0.1f, 1.7f});
    lampMesh.paintWith({1, 0.95f, 0.78f, 1});
    lampMesh.addBox({0, 6.22f, 1.55f}, {0.35f, 0.16f, 0.6f});
    lamp = lampMesh.build("street lamp");

    MeshBuilder treeMesh;  // a trunk and a crown of two spheres
    treeMesh.paintWith({0.36f, 0.26f, 0.18f, 1});
    treeMesh.addMesh(*engine::cylinderMesh(0.18f, 2.6f, 8),
                     glm::translate(engine::Mat4(1), Vec3(0, 1.3f, 0)));
    treeMesh.paintWith({0.22f, 0.45f, 0.2f, 1});
    const auto crown = engine::sphereMesh(1.6f, 10, 7);
    treeMesh.addMesh(*crown, glm::translate(engine::Mat4(1), Vec3(0, 3.6f, 0)));
    // The scale is applied before the shift, so the sphere shrinks to a radius of 1.12 m and still
    // sits at the full offset.
    treeMesh.addMesh(*crown, glm::scale(glm::translate(engine::Mat4(1), Vec3(0.5f, 4.6f, 0.2f)), Vec3(0.7f)));
    tree = treeMesh.build("tree");

    MeshBuilder coneMesh;  // a tapered body on a square foot
    // A copy, so that reshaping it leaves the mesh returned by cylinderMesh alone.
    engine::Mesh body = *engine::cylinderMesh(0.17f, 0.62f, 10);
    std::vector<engine::MeshVertex> vertices = body.vertices();
    for (engine::MeshVertex& v : vertices) {
        // The cylinder is centred on its origin, so y > 0 picks the top, drawn in from 0.17 to
        // 0.034 m; the later shift by 0.36 sets the bottom on the 5 cm foot.
        if (v.position.y > 0) {
            v.position.x *= 0.2f;
            v.position.z *= 0.2f;
        }
    }
    body.setGeometry(vertices, body.indices());
    coneMesh.paintWith({1, 0.42f, 0.08f, 1});
    coneMesh.addMesh(body, glm::translate(engine::Mat4(1), Vec3(0, 0.36f, 0)));
    coneMesh.paintWith({0.12f, 0.12f, 0.12f, 1});
    coneMesh.addBox({0, 0.025f, 0}, {0.42f, 0.05f, 0.42f});
    cone = coneMesh.build("cone");

    MeshBuilder barrierMesh;  // a striped plank on two legs
    barrierMesh.paintWith({0.85f, 0.12f, 0.1f, 1});
    barrierMesh.addBox({0, 0.8f, 0}, {1.6f, 0.25f, 0.08f});
    barrierMesh.paintWith({0.92f, 0.92f, 0.9f, 1});
    for (float x : {-0.7f, 0.7f}) barrierMesh.addBox({x, 0.45f, 0}, {0.08f, 0.9f, 0.5f});
    barrier = barrierMesh.build("barrier");

    // A wedge rising along +Z: 9 m long, 4 m wide, 1.5 m high at its back.
    MeshBuilder rampMesh;
    const float w = 2, l = 9, h = 1.5f;
    // The last argument is the way the face looks: (0, l, -h) is square to the slope (0, h, l), as
    // 9 * 1.5 - 1.5 * 9 = 0.
    rampMesh.addQuad({-w, 0, 0}, {w, 0, 0}, {w, h, l}, {-w, h, l}, {0, l, -h});
    rampMesh.addQuad({-w, 0, l}, {w, 0, l}, {w, h, l}, {-w, h, l}, {0, 0, 1});
    // Repeating the first corner folds the quad into a triangle, and x, being -2 or 2, also points
    // outwards.
    for (float x : {-w, w}) rampMesh.addQuad({x, 0, 0}, {x, 0, l}, {x, h, l}, {x, 0, 0}, {x, 0, 0});
    ramp = rampMesh.build("ramp");
}

}  // namespace city
