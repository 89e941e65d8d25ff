/*
 * Narrows a scene's renderers to those a view might show. Joining, moving or changing bounds
 * merely queues an entry's id; the next collect first works off that queue, taking each entry out
 * of its list and putting it back by its current bounds. Entries and cell lists refer to each
 * other by index, so code that moves one must update the other. collect then hands out the apart
 * list and the contents of cells that pass a box test.
 */
#include "engine/render/cull_grid.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/mesh_visual.h"

namespace engine {
namespace {

constexpr std::uint32_t kNoEntry = ~std::uint32_t{0};

// Rounds down rather than towards zero, or the cells either side of 0 would merge: -10 m gives
// cell -1, 10 m gives cell 0.
std::int32_t gridUnit(float metres) {
    return static_cast<std::int32_t>(std::floor(metres / CullGrid::kCellMetres));
}

bool finite(const BoundingBox& b) {
    return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.min.z) &&
           std::isfinite(b.max.x) && std::isfinite(b.max.y) && std::isfinite(b.max.z);
}

// The view's frustum alone: every layer distance is the caller's to test per renderer.
bool frustumTouches(const ViewVolume& view, const BoundingBox& box) {
    for (std::size_t i = 0; i < 6; ++i) {
        const Vec3& n = view.normals[i];
        const Vec3 furthest(n.x >= 0 ? box.max.x : box.min.x, n.y >= 0 ? box.max.y : box.min.y,
                            n.z >= 0 ? box.max.z : box.min.z);
        if (glm::dot(n, furthest) < view.limits[i]) return false;
    }
    // Passing all six planes does not prove overlap: a box near a frustum edge can pass while
    // outside, which only costs the caller extra tests.
    return true;
}

}  // namespace

CullGrid::CullGrid() = default;

// Transforms still hold these entries' addresses as watchers, so they are detached before the
// entries are freed.
CullGrid::~CullGrid() {
    for (const auto& e : entries_) {
        if (e->renderer) {
            e->renderer->transform().removeWatcher(*e);
            e->renderer->cullId_ = kNoEntry;
        }
    }
}

void CullGrid::Entry::transformChanged() {
    if (!dirty) grid->markDirty(id);
}

void CullGrid::markDirty(std::uint32_t id) {
    Entry& e = *entries_[id];
    // The flag keeps an id in dirty_ at most once, however many moves come before the next
    // refresh.
    if (e.dirty || !e.renderer) return;
    e.dirty = true;
    dirty_.push_back(id);
}

void CullGrid::add(MeshVisual& renderer) {
    if (renderer.cullId_ != kNoEntry) return;
    std::uint32_t id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<std::uint32_t>(entries_.size());
        // Entries sit behind pointers because transforms keep their address, which must survive
        // entries_ growing.
        entries_.push_back(std::make_unique<Entry>());
        entries_.back()->grid = this;
        entries_.back()->id = id;
    }
    Entry& e = *entries_[id];
    e.renderer = &renderer;
    e.cell = kUnplaced;
    renderer.cullId_ = id;
    renderer.transform().addWatcher(e);
    markDirty(id);
}

void CullGrid::remove(MeshVisual& renderer) {
    const std::uint32_t id = renderer.cullId_;
    // kNoEntry is the largest 32-bit value, so it fails the range test; the pointer comparison
    // turns away an id that belongs to another renderer here.
    if (id >= entries_.size() || entries_[id]->renderer != &renderer) return;
    Entry& e = *entries_[id];
    unplace(id);
    renderer.transform().removeWatcher(e);
    renderer.cullId_ = kNoEntry;
    e.renderer = nullptr;
    if (e.dirty) {
        // Off the list before the id is reused (removals are rare beside moves).
        *std::find(dirty_.begin(), dirty_.end(), id) = dirty_.back();
        dirty_.pop_back();
        e.dirty = false;
    }
    free_.push_back(id);
}

void CullGrid::boundsChanged(MeshVisual& renderer) {
    const std::uint32_t id = renderer.cullId_;
    if (id < entries_.size() && entries_[id]->renderer == &renderer) markDirty(id);
}

void CullGrid::refresh() {
    for (const std::uint32_t id : dirty_) {
        Entry& e = *entries_[id];
        e.dirty = false;
        unplace(id);
        place(id);
    }
    dirty_.clear();
}

void CullGrid::place(std::uint32_t id) {
    Entry& e = *entries_[id];
    // Reading the bounds reads the world pose, so the next move is told again.
    const BoundingBox bounds = e.renderer->worldBounds();
    const Vec3 size = bounds.size();
    std::int32_t cell = kApart;
    if (finite(bounds) && std::max(size.x, size.z) <= kCellMetres) {
        const Vec3 centre = bounds.centre();
        cell = cellAt(gridUnit(centre.x), gridUnit(centre.z));
    }
    e.cell = cell;
    if (cell == kApart) {
        e.slot = static_cast<std::uint32_t>(apart_.size());
        apart_.push_back(id);
        return;
    }
    // Looked up only after cellAt, which may have replaced cells_ while growing.
    Cell& c = cells_[static_cast<std::size_t>(cell)];
    // The first renderer sets the span outright; merging with the initial 0 would stretch heights
    // of 30 to 40 m into 0 to 40.
    if (!c.spanned) {
        c.minY = bounds.min.y;
        c.maxY = bounds.max.y;
        c.spanned = true;
    } else {
        c.minY = std::min(c.minY, bounds.min.y);
        c.maxY = std::max(c.maxY, bounds.max.y);
    }
    e.slot = static_cast<std::uint32_t>(c.entries.size());
    c.entries.push_back(id);
}

void CullGrid::unplace(std::uint32_t id) {
    Entry& e = *entries_[id];
    if (e.cell == kUnplaced) return;
    std::vector<std::uint32_t>& list =
        e.cell == kApart ? apart_ : cells_[static_cast<std::size_t>(e.cell)].entries;
    const std::uint32_t last = list.back();
    // Fills the gap with the list's last id and corrects that entry's slot, so removal takes
    // constant time. When id is itself the last, both writes change nothing.
    list[e.slot] = last;
    entries_[last]->slot = e.slot;
    list.pop_back();
    e.cell = kUnplaced;
}

std::int32_t CullGrid::cellAt(std::int32_t x, std::int32_t z) {
    if (width_ == 0) {
        originX_ = x;
        originZ_ = z;
        width_ = depth_ = 1;
        cells_.assign(1, Cell{});
    }
    if (x < originX_ || z < originZ_ || x >= originX_ + width_ || z >= originZ_ + depth_) {
        // Grow to hold the cell with room to spare, so a city filled cell by cell regrows rarely.
        const std::int32_t x0 = std::min(originX_, x), z0 = std::min(originZ_, z);
        const std::int32_t x1 = std::max(originX_ + width_, x + 1), z1 = std::max(originZ_ + depth_, z + 1);
        const std::int64_t w = x1 - x0, d = z1 - z0;
        // Tested before any member changes, so a refusal leaves the grid as it was. From one cell
        // at (0, 0), reaching (600, 600) would take 601 x 601 = 361201 cells, above the 262144
        // allowed.
        if (w * d > static_cast<std::int64_t>(kMaxCells)) return kApart;
        std::vector<Cell> grown(static_cast<std::size_t>(w * d));
        for (std::int32_t row = 0; row < depth_; ++row) {
            for (std::int32_t col = 0; col < width_; ++col) {
                const std::size_t from = static_cast<std::size_t>(row * width_ + col);
                // Shifts by how far the origin moved: when a 1 x 1 grid at (0, 0) grows to reach
                // (-1, 0), its old cell goes from index 0 to 1.
                const std::size_t to =
                    static_cast<std::size_t>((row + originZ_ - z0) * w + (col + originX_ - x0));
                grown[to] = std::move(cells_[from]);
                for (const std::uint32_t id : grown[to].entries)
                    entries_[id]->cell = static_cast<std::int32_t>(to);
            }
        }
        cells_ = std::move(grown);
        originX_ = x0;
        originZ_ = z0;
        width_ = static_cast<std::int32_t>(w);
        depth_ = static_cast<std::int32_t>(d);
    }
    return (z - originZ_) * width_ + (x - originX_);
}

BoundingBox CullGrid::cellBox(std::int32_t index) const {
    const Cell& c = cells_[static_cast<std::size_t>(index)];
    const float x = static_cast<float>(originX_ + index % width_) * kCellMetres;
    const float z = static_cast<float>(originZ_ + index / width_) * kCellMetres;
    constexpr float kLoose = kCellMetres / 2;  // a renderer up to a cell wide reaches this far past
    // Column 0 covers x from 0 to 64, so its box runs from -32 to 96; a 64 m wide renderer centred
    // on x = 0 spans -32 to 32 and fits.
    return {{x - kLoose, c.minY, z - kLoose}, {x + kCellMetres + kLoose, c.maxY, z + kCellMetres + kLoose}};
}

void CullGrid::collect(const ViewVolume& view, std::vector<MeshVisual*>& out) {
    refresh();
    for (const std::uint32_t id : apart_) out.push_back(entries_[id]->renderer);
    // The far plane's distance (its inward normal points back at the eye), and the cells within that
    // reach of the eye on the ground, clamped to the grid.
    const float reach = glm::dot(view.normals[1], view.eye) - view.limits[1];
    // Written as a negation so that a NaN reach also stops here, with the apart renderers already
    // handed out.
    if (width_ == 0 || !(reach > 0)) return;
    const float r = std::min(reach + kCellMetres, 1e7f);
    const std::int32_t x0 = std::max(originX_, gridUnit(view.eye.x - r));
    const std::int32_t x1 = std::min(originX_ + width_ - 1, gridUnit(view.eye.x + r));
    const std::int32_t z0 = std::max(originZ_, gridUnit(view.eye.z - r));
    const std::int32_t z1 = std::min(originZ_ + depth_ - 1, gridUnit(view.eye.z + r));
    for (std::int32_t z = z0; z <= z1; ++z) {
        for (std::int32_t x = x0; x <= x1; ++x) {
            const std::int32_t index = (z - originZ_) * width_ + (x - originX_);
            const Cell& c = cells_[static_cast<std::size_t>(index)];
            if (c.entries.empty() || !frustumTouches(view, cellBox(index))) continue;
            for (const std::uint32_t id : c.entries) out.push_back(entries_[id]->renderer);
        }
    }
}

}  // namespace engine
