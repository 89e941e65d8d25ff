/*
 * Fills in the custom banner size and the request builder, whose add calls move their arguments
 * into one held request and return the builder for chaining.
 */
#include "engine/mobile_ads/ad_types.h"

#include <algorithm>

namespace engine {

AdSize AdSize::custom(int width, int height) {
    // The third field, fullWidth, stays false; custom(-5, 50) gives {0, 50}.
    return {std::max(width, 0), std::max(height, 0)};
}

AdRequest::Builder& AdRequest::Builder::addKeyword(std::string keyword) {
    request_.keywords.push_back(std::move(keyword));
    return *this;
}
AdRequest::Builder& AdRequest::Builder::addTestDevice(std::string device) {
    request_.testDevices.push_back(std::move(device));
    return *this;
}
AdRequest::Builder& AdRequest::Builder::addExtra(std::string key, std::string value) {
    request_.extras.emplace_back(std::move(key), std::move(value));
    return *this;
}

}  // namespace engine
