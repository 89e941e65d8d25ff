#pragma once
// What stands inside each block's pavement: a park, a riverside row of trees, or a lot of buildings.
namespace city {

struct BlockPlan;
struct DressingContext;

void dressBlockLots(DressingContext& dressing, const BlockPlan& plan);

}  // namespace city
