#include "engine/net/fetch.h"

#include "engine/render/texture.h"

namespace engine {

void Fetch::complete(std::string error, long httpStatus, std::vector<std::uint8_t> bytes,
                     std::shared_ptr<Texture> texture) {
    error_ = std::move(error);
    httpStatus_ = httpStatus;
    bytes_ = std::move(bytes);
    texture_ = std::move(texture);
    done_ = true;
}

}  // namespace engine
