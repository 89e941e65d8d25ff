#pragma once
// The freeze-until-hit props under one "Props" object with its unfreeze manager: road works on the
// pavements (cones along the kerb, barriers behind), crate stacks on the promenades and in the parks,
// ramps on the promenades facing the water, and cones round every ramp's foot.
namespace city {

struct BlockPlan;
struct DressingContext;

void buildProps(DressingContext& dressing, const BlockPlan& plan);

}  // namespace city
