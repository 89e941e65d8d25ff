/*
 * Stores a download's outcome in its Fetch and marks it done, which is what waiting routines test
 * for.
 */
#include "engine/net/fetch.h"

#include "engine/render/texture.h"

namespace engine {

void Fetch::complete(Status status, long httpStatus, std::vector<std::uint8_t> bytes,
                     std::shared_ptr<Texture> texture) {
    status_ = std::move(status);
    httpStatus_ = httpStatus;
    bytes_ = std::move(bytes);
    texture_ = std::move(texture);
    done_ = true;
}

}  // namespace engine
