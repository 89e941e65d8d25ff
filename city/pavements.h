#pragma once
// The raised pavements round every block with their kerb stones, and the lawns inside them: one merged
// mesh in three parts (paving, kerbs, lawns) with its collider, "Pavements" below the dressing's root.
namespace city {

struct BlockPlan;
struct DressingContext;

void buildPavements(DressingContext& dressing, const BlockPlan& plan);

}  // namespace city
