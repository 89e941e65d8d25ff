#pragma once
// The scene's navigation mesh, where the game's code finds it: the scene builds it (or hands in a
// built one) and the traffic asks it. Empty until set, so every query fails until then.
#include "engine/core/frame_system.h"
#include "engine/nav/nav_mesh.h"

namespace engine {

class Scene;

class SceneNavigation : public FrameSystem {
  public:
    static SceneNavigation& of(Scene& scene);  // added to the scene on first use

    const NavMesh& mesh() const { return mesh_; }
    void setMesh(NavMesh mesh) { mesh_ = std::move(mesh); }

  private:
    SceneNavigation() = default;
    NavMesh mesh_;
};

}  // namespace engine
