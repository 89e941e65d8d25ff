#pragma once
// The scene's registry of renderers and cameras, and the visibility reports: in the render phase every
// renderer is tested against every enabled camera, and when a renderer goes from seen by none to seen by
// any (or back) every component on its object hears onSeen (or onUnseen). A disabled
// renderer or one on an inactive object counts as seen by none. It needs no window, so the reports are
// the same headless and drawn; a drawing backend reads the same lists.
#include <cstddef>
#include <vector>

#include "engine/core/frame_system.h"
#include "engine/render/camera.h"

namespace engine {

class Camera;
class MeshVisual;
class Scene;

class VisibilitySystem : public FrameSystem {
  public:
    // The scene's one visibility system, added to the scene on first use (renderers and cameras ask for
    // it when created). A drawing backend added later asks for it first so the reports come before it
    // draws.
    static VisibilitySystem& of(Scene& scene);

    void render() override { update(); }
    // Tests every renderer and raises the hooks of those that changed; the render phase calls it.
    void update();

    // Registered renderers and cameras in creation order. Entries destroyed since the last update read
    // as nullptr until the next one.
    const std::vector<MeshVisual*>& renderers() const { return renderers_; }
    const std::vector<Camera*>& cameras() const { return cameras_; }

  private:
    friend class MeshVisual;
    friend class Camera;

    VisibilitySystem() = default;
    void add(MeshVisual& renderer);
    void remove(MeshVisual& renderer);
    void add(Camera& camera);
    void remove(Camera& camera);
    // Registration shared by renderers and cameras: both keep their registry and index in the list.
    template <class Item>
    void enlist(std::vector<Item*>& list, Item& item);
    template <class Item>
    void delist(std::vector<Item*>& list, Item& item);
    void compact();
    bool seenByAnyCamera(const MeshVisual& renderer) const;

    // Registered renderers that read as seen: with no live camera and none seen, a frame has nothing
    // to report, and the walk over every renderer (tens of thousands in a full city) is skipped.
    std::size_t seenCount_ = 0;

    std::vector<MeshVisual*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<ViewVolume> views_;  // of the live cameras, for the update in progress
    bool holes_ = false;             // a removal left a nullptr entry
};

}  // namespace engine
