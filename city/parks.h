#pragma once
// The green blocks: parks with trees scattered over the lawn and a ramp at the south end, and the
// riverside strips with a row of trees.
namespace city {

struct DressingContext;
struct Lot;

void plantPark(DressingContext& dressing, const Lot& lot);
void plantRiverside(DressingContext& dressing, const Lot& lot);

}  // namespace city
