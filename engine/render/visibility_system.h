#pragma once
// The scene's registry of renderers and cameras, and the visibility reports: in the render phase the
// renderers of objects with a component that hears onSeen or onUnseen are tested against every enabled
// camera, and when such a renderer goes from seen by none to seen by any (or back) every component on
// its object hears onSeen (or onUnseen). Renderers nobody listens to are not tested, so the reports cost
// what listens, not what the scene holds. A disabled renderer or one on an inactive object counts as
// seen by none. It needs no window, so the reports are the same headless and drawn; a drawing backend
// reads the same lists and asks the cull grid for what a view may see.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/frame_system.h"
#include "engine/render/camera.h"
#include "engine/render/cull_grid.h"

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
    // Tests the listened-to renderers and raises the hooks of those that changed; the render phase
    // calls it.
    void update();

    // Appends every renderer the view may see: a superset, each once, to be tested one by one.
    void collectInView(const ViewVolume& view, std::vector<MeshVisual*>& out) { grid_.collect(view, out); }

    // Registered renderers and cameras in creation order. Entries destroyed since the last update read
    // as nullptr until the next one.
    const std::vector<MeshVisual*>& renderers() const { return renderers_; }
    const std::vector<Camera*>& cameras() const { return cameras_; }

  private:
    friend class MeshVisual;
    friend class Camera;

    explicit VisibilitySystem(Scene& scene) : scene_(scene) {}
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
    // Seen by the views of the last update: the reports' test, and a renderer nobody listens to asks
    // it directly.
    bool seenByAnyCamera(const MeshVisual& renderer) const;
    void boundsChanged(MeshVisual& renderer) { grid_.boundsChanged(renderer); }
    // The registry indices of the listened-to renderers, in creation order, each once; worked out
    // again only after renderers or listeners came or went.
    void findListened();

    Scene& scene_;
    CullGrid grid_;
    std::vector<std::size_t> listened_;
    std::uint64_t updates_ = 0;
    std::uint64_t renderersVersion_ = 1;  // moves when a renderer joins or leaves, or indices change
    std::uint64_t listenedRenderers_ = 0, listenedListeners_ = 0;  // the versions listened_ was made at

    // Registered renderers that read as seen: with no live camera and none seen, a frame has nothing
    // to report.
    std::size_t seenCount_ = 0;

    std::vector<MeshVisual*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<ViewVolume> views_;  // of the live cameras, for the update in progress
    bool holes_ = false;             // a removal left a nullptr entry
};

}  // namespace engine
