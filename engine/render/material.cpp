/*
 * Copying goes through the implicit copy constructor, so a member added later is carried along
 * too.
 */
#include "engine/render/material.h"

namespace engine {

std::shared_ptr<Material> Material::copy() const {
    return std::make_shared<Material>(*this);
}

}  // namespace engine
