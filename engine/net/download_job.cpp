/*
 * Settles a job once its transfer is over and words two of the failures; finishJob needs
 * job.status set beforehand, since that decides between dropping the body and decoding it.
 */
#include <cstdio>
#include <string>
#include <utility>

#include "engine/net/downloader.h"
#include "engine/net/image_decode.h"

namespace engine {

std::string timeoutText(double seconds) {
    // 15 -> "15", 0.25 -> "0.25": the timeout as it was set, without trailing zeros.
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return std::string("timed out after ") + text + " s";
}

std::string capText(std::size_t cap) {
    return "the download is larger than the cap of " + std::to_string(cap) + " bytes";
}

void finishJob(DownloadJob& job) {
    if (job.status.failed()) {
        job.body.clear();
        return;
    }
    // Reached only after a successful transfer, so a decoder's message never replaces a network
    // error.
    if (job.options.decodeImage) {
        Result<DecodedImage> decoded = decodeImage(job.body, job.options.imageLimits);
        if (decoded) {
            job.image = std::move(decoded.value());
        } else {
            job.status = decoded.status();
        }
    }
}

}  // namespace engine
