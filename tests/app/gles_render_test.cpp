// The game's first picture, the main menu over the dressed city with its river, drawn by the one
// renderer on both dialects (desktop OpenGL 3.3 core and OpenGL ES 3.0, the API of WebGL 2 and of
// phones), offscreen through EGL; and the same picture again after its context was lost and made anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/frame_renderer.h"
#include "engine/app/runtime.h"
#include "engine/core/log.h"
#include "engine/render/frame_target.h"
#include "engine/render/gl_api.h"
#include "engine/render/graphics_tier.h"
#include "engine/render/offscreen_context.h"
#include "engine/render/scene_renderer.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/files/temp_folder.h"
#include "tests/support/game_runtime.h"

namespace {

using engine::GlDialect;
using engine::OffscreenContext;
using Pixels = std::vector<std::uint8_t>;

class TwoDialects : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        engine::GraphicsTier::set(engine::GraphicsTier::kDefault);  // shadows on, as in a window
        data = new engine::testing::TempFolder;
        engine::Runtime::Options options;
        options.dataDir = data->path();
        options.seed = 3;
        runtime = engine::testing::loadGame(options).release();
        for (int i = 0; i < 30; ++i) runtime->scene().runFrame(1.0 / 60);
    }
    static void TearDownTestSuite() {
        delete runtime;
        delete data;
        engine::Log::setEcho(true);
    }

    static std::unique_ptr<OffscreenContext> context(GlDialect dialect) {
        auto made = OffscreenContext::create(dialect);
        if (!made) ADD_FAILURE() << made.detail();
        return made ? std::move(*made) : nullptr;
    }
    // One picture of the scene as it stands, RGBA rows from the top.
    static Pixels draw(engine::FrameRenderer& renderer) {
        renderer.draw(runtime->scene(), runtime->ui());
        return renderer.target().readPixels();
    }

    static engine::testing::TempFolder* data;
    static engine::Runtime* runtime;
};

engine::testing::TempFolder* TwoDialects::data = nullptr;
engine::Runtime* TwoDialects::runtime = nullptr;

// How far two pictures are apart: the share of pixels whose channels differ by more than a step of
// rounding, and the largest difference of any channel.
struct Difference {
    double share = 0;
    int largest = 0;
};

// Two pictures of the same scene by the same renderer differ where coplanar faces fight for a pixel:
// which wins follows the order of their batches, and that follows GL names and addresses. Measured
// over six runs: 0 to 15 pixels of the 921,600 (at most 1.6e-5), between two contexts of one dialect
// as between the two dialects; every other pixel within one step. A real fault (a shader that does
// not build, a texture or mesh missing, the UI not drawn) changes tens of thousands of pixels.
constexpr double kFightingShare = 1e-4;  // 92 pixels of a 1280 x 720 picture

Difference compare(const Pixels& a, const Pixels& b) {
    Difference d;
    if (a.size() != b.size() || a.empty()) return {1, 255};
    std::size_t off = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) {
        int worst = 0;
        for (std::size_t c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(a[i + c]) - int(b[i + c])));
        d.largest = std::max(d.largest, worst);
        if (worst > 1) ++off;
    }
    d.share = static_cast<double>(off) / static_cast<double>(a.size() / 4);
    return d;
}

TEST_F(TwoDialects, TheCityLooksTheSameThroughDesktopGlAndGlEs) {
    Pixels desktop, es;
    {
        auto gl = context(GlDialect::Desktop);
        ASSERT_TRUE(gl);
        ASSERT_EQ(engine::currentGlDialect(), GlDialect::Desktop);
        engine::FrameRenderer renderer;
        desktop = draw(renderer);
    }
    {
        auto gl = context(GlDialect::Es);
        ASSERT_TRUE(gl);
        ASSERT_EQ(engine::currentGlDialect(), GlDialect::Es);
        engine::FrameRenderer renderer;
        es = draw(renderer);
        // The scene's own drawing keeps to ES 3.0 calls. (The UI's, by Debian's desktop build of
        // ImGui's GL3 backend, queries desktop-only state once and is left out of this check.)
        while (glGetError() != GL_NO_ERROR) {
        }
        engine::GpuTextureCache textures;
        engine::SceneRenderer scene(textures);
        engine::FrameTarget target;
        target.bind(1280, 720);
        scene.draw(runtime->scene(), target.width(), target.height(), nullptr);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(scene.error(), "");
    }
    // Both dialects run the same shaders at the same (high) precision on the same rasteriser.
    const Difference d = compare(desktop, es);
    EXPECT_LE(d.share, kFightingShare) << "largest difference " << d.largest;
    // And it is a picture of something: the sky at the top, not the colour of the grass below.
    EXPECT_NE(std::vector<std::uint8_t>(es.begin(), es.begin() + 3),
              std::vector<std::uint8_t>(es.end() - 4, es.end() - 1));
}

TEST_F(TwoDialects, ALostContextIsRestoredWithEveryTextureMeshShaderAndTheFontAtlas) {
    for (GlDialect dialect : {GlDialect::Es, GlDialect::Desktop}) {
        SCOPED_TRACE(dialect == GlDialect::Es ? "ES 3.0" : "desktop 3.3 core");
        auto gl = context(dialect);
        ASSERT_TRUE(gl);
        engine::FrameRenderer renderer;
        const Pixels before = draw(renderer);
        gl.reset();  // lost: every GPU object goes with it
        gl = context(dialect);
        ASSERT_TRUE(gl);
        renderer.restoreGpuResources();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR))
            << "nothing left over from the lost context";
        const Pixels after = draw(renderer);
        EXPECT_LE(compare(before, after).share, kFightingShare) << "the same picture";
    }
}

}  // namespace
