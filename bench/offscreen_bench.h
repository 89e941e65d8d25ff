#pragma once
// The offscreen GL context of a drawn-frame benchmark (EGL surfaceless): made, or the benchmark skipped
// with the reason, so a machine without GL still runs the other benchmarks.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/render/offscreen_context.h"

namespace bench {

// The context, or null after SkipWithError; the caller returns at once on null.
inline std::unique_ptr<engine::OffscreenContext> offscreenOrSkip(benchmark::State& state) {
    auto created = engine::OffscreenContext::create();
    if (!created) {
        state.SkipWithError(("no offscreen GL: " + created.detail()).c_str());
        return nullptr;
    }
    return std::move(*created);
}

}  // namespace bench
