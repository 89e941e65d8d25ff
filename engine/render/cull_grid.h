#pragma once
// Where the renderers stand, so that culling costs what is in view rather than what is in the scene: a
// uniform grid of square cells over the ground (x/z). A renderer lives in the cell under the centre of
// its bounds; a cell's box reaches half a cell past its edges and spans its renderers' heights, so it
// holds every renderer no wider than a cell. Wider ones (the river, long road pieces) are kept apart and
// offered to every view. Renderers that move are re-placed when next asked for, through a watch on their
// transform, so a frame's upkeep is proportional to what moved.
//
// It knows renderers only as MeshVisuals and asks each for its world bounds: anything drawn as a
// MeshVisual (a single prop, a city block merged into one mesh) is culled the same way.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/transform.h"
#include "engine/render/bounding_box.h"

namespace engine {

class MeshVisual;
struct ViewVolume;

class CullGrid {
  public:
    static constexpr float kCellMetres = 64;  // side of a cell
    // The grid grows to hold what is placed, up to this many cells; anything beyond is kept apart.
    static constexpr std::size_t kMaxCells = std::size_t{1} << 18;

    CullGrid();
    ~CullGrid();
    CullGrid(const CullGrid&) = delete;
    CullGrid& operator=(const CullGrid&) = delete;

    // A renderer joins (placed when first collected) and leaves; leaving twice, or without joining, is
    // ignored. Not owned: a renderer leaves before it is destroyed.
    void add(MeshVisual& renderer);
    void remove(MeshVisual& renderer);
    // The renderer's bounds changed without a move (a new mesh): it is re-placed when next collected.
    void boundsChanged(MeshVisual& renderer);

    // Appends to `out` every renderer in a cell the view's frustum touches and every renderer kept
    // apart: a superset of what the view sees, each renderer once, to be tested one by one (liveness,
    // layer, distance, frustum) by the caller.
    void collect(const ViewVolume& view, std::vector<MeshVisual*>& out);

    std::size_t size() const { return entries_.size() - free_.size(); }

  private:
    static constexpr std::int32_t kApart = -1;  // cell index of a renderer kept apart
    static constexpr std::int32_t kUnplaced = -2;

    struct Entry final : TransformWatcher {
        CullGrid* grid = nullptr;
        std::uint32_t id = 0;            // index in entries_
        MeshVisual* renderer = nullptr;  // null while the slot is free
        std::int32_t cell = kUnplaced;   // index in cells_, kApart or kUnplaced
        std::uint32_t slot = 0;          // position in that cell's list (or in apart_)
        bool dirty = false;              // listed in dirty_, to be re-placed
        void transformChanged() override;
    };
    struct Cell {
        std::vector<std::uint32_t> entries;
        float minY = 0, maxY = 0;  // metres: the heights its renderers have reached (only grows)
        bool spanned = false;      // minY and maxY hold a renderer's heights
    };

    void markDirty(std::uint32_t id);
    void refresh();                  // re-places every dirty entry
    void place(std::uint32_t id);    // into the cell under its bounds' centre, or apart
    void unplace(std::uint32_t id);  // out of its cell or the apart list
    // The index of the cell (x, z) in cells (grid units), growing the grid to hold it; kApart when it
    // would outgrow kMaxCells.
    std::int32_t cellAt(std::int32_t x, std::int32_t z);
    BoundingBox cellBox(std::int32_t index) const;

    std::vector<std::unique_ptr<Entry>> entries_;  // by id; a renderer keeps its id
    std::vector<std::uint32_t> free_;              // ids of free entries
    std::vector<std::uint32_t> dirty_;
    std::vector<std::uint32_t> apart_;
    std::vector<Cell> cells_;  // row-major, width_ x depth_, from cell (originX_, originZ_)
    std::int32_t originX_ = 0, originZ_ = 0, width_ = 0, depth_ = 0;
};

}  // namespace engine
