/*
 * Runs fetches through a scene's NetSystem and checks what their handles report: body, status,
 * texture or error text. Answers come from a loopback server or from files on disk, and a test
 * drives the scene until the handle is done, because a result arrives during a frame and not
 * inside the call. Routes are registered before the fetch that asks for them. The last test awaits
 * a fetch from a component's routine and destroys another component while its fetch is still
 * waiting.
 */
#include "engine/net/fetch.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/files/file_io.h"
#include "engine/net/file_url.h"
#include "engine/net/net_system.h"
#include "engine/render/texture.h"
#include "tests/engine/files/temp_folder.h"
#include "tests/support/loopback_server.h"
#include "tests/support/run_until.h"

namespace engine {
namespace {

using testing::LoopbackServer;
using testing::runUntil;

// Loaded once, before the tests start; a file that can't be read gives an empty string instead of
// stopping the program.
const std::string kPng = [] {
    // A 32 x 32 RGBA PNG from PngSuite.
    auto png = readFileBytes(std::string(RIDEOUT_SHARED_TESTDATA) + "/png-suite/basn6a08.png");
    return png.ok() ? std::string(png->begin(), png->end()) : std::string();
}();

class FetchTest : public ::testing::Test {
  protected:
    // Uses EXPECT because ASSERT can't return from a function with a result, so after a timeout
    // the caller gets an unfinished handle. It passes options explicitly, even the default ones,
    // so the system's own defaults don't apply here.
    FetchHandle fetchAndWait(const std::string& url, FetchOptions options = {}) {
        FetchHandle f = NetSystem::of(scene).fetch(url, options);
        EXPECT_TRUE(runUntil(scene, [&] { return f->done(); })) << url;
        return f;
    }

    Scene scene;
    LoopbackServer server;
};

TEST_F(FetchTest, HttpBodyArrivesOnTheMainThreadAtAFrameStart) {
    server.serve("/feed.json", "{\"slots\":[]}");
    FetchHandle f = NetSystem::of(scene).fetch(server.url("/feed.json"));
    EXPECT_FALSE(f->done());  // never inside the call
    ASSERT_TRUE(runUntil(scene, [&] { return f->done(); }));
    EXPECT_TRUE(f->ok()) << f->error();
    EXPECT_EQ(f->text(), "{\"slots\":[]}");
    EXPECT_EQ(f->httpStatus(), 200);
}

TEST_F(FetchTest, FileUrlsAnswerWithoutAStatusAndSurviveOddFolderNames) {
    testing::TempFolder folder;
    // Spaces, & and % need care in a URL: a bare % would read as the start of an escape, so the
    // path has to survive encoding and decoding.
    const auto file = folder / "a folder with spaces & 100%" / "banner.png";
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(writeFileText(file, kPng).ok());
    FetchOptions options;
    options.decodeImage = true;
    FetchHandle f = fetchAndWait(fileUrl(file), options);
    ASSERT_TRUE(f->ok()) << f->error();
    // No HTTP exchange took place, so success has to be read from ok() and not from a status of
    // 200.
    EXPECT_EQ(f->httpStatus(), 0);
    ASSERT_TRUE(f->texture());
    EXPECT_EQ(f->texture()->width(), 32);

    FetchHandle missing = fetchAndWait(fileUrl(folder / "gone.png"));
    EXPECT_FALSE(missing->ok());
    EXPECT_FALSE(missing->error().empty());
}

TEST_F(FetchTest, FaultsEndWithAnErrorText) {
    server.serve("/missing", "not here", 404);
    server.serve("/broken", "oops", 500);
    server.serveTruncated("/cut", std::string(20000, 'x'));
    server.serve("/big", std::string(5000, 'x'));
    // A chunked body declares no total length up front, so the cap has to be applied to the bytes
    // as they arrive.
    server.serveChunked("/big-chunked", std::string(50000, 'x'));
    server.serve("/text", "plain words, not a picture");
    server.serveStalled("/slow");

    FetchOptions small;
    small.maxBytes = 1000;
    FetchOptions image;
    image.decodeImage = true;
    FetchOptions quick;
    // Ends the stalled row after 0.2 s instead of the default 15 s.
    quick.timeoutSeconds = 0.2;
    struct Row {
        const char* path;
        FetchOptions options;
        const char* errorPart;
    };
    const std::array<Row, 7> rows{{
        {"/missing", {}, "HTTP error 404"},
        {"/broken", {}, "HTTP error 500"},
        {"/cut", {}, ""},
        {"/big", small, "larger than the cap of 1000 bytes"},
        {"/big-chunked", small, "larger than the cap of 1000 bytes"},
        {"/text", image, "not an image"},
        {"/slow", quick, "timed out after 0.2 s"},
    }};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        FetchHandle f = fetchAndWait(server.url(row.path), row.options);
        EXPECT_FALSE(f->ok());
        EXPECT_NE(f->error().find(row.errorPart), std::string::npos) << f->error();
        // The image row downloads completely and fails only at decoding, so its bytes may still be
        // there; the other rows must leave none.
        EXPECT_TRUE(f->bytes().empty() || row.options.decodeImage);
        EXPECT_FALSE(f->texture());
    }
}

TEST_F(FetchTest, RefusesOtherSchemes) {
    FetchHandle f = fetchAndWait("ftp://127.0.0.1/x");
    EXPECT_FALSE(f->ok());
    EXPECT_FALSE(f->error().empty());
}

TEST_F(FetchTest, ARedirectNeverLeadsToALocalFile) {
    httplib::Server redirector;
    redirector.Get("/r", [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file:///etc/passwd");
    });
    // Declared outside the block so the result can be read after the server thread has stopped.
    FetchHandle f;
    {
        const testing::ServerThread running(redirector);
        f = fetchAndWait(running.url("http", "/r"));
    }
    EXPECT_FALSE(f->ok());
    // A passwd file normally has a "root:" entry, so its absence backs up the check that no local
    // text came through.
    EXPECT_EQ(f->text().find("root:"), std::string::npos);
}

TEST_F(FetchTest, DefaultsAreTheCapAndTimeoutOfTheGame) {
    // A reference, so its values are checked before setDefaults changes them.
    const FetchOptions& d = NetSystem::of(scene).defaults();
    EXPECT_EQ(d.maxBytes, 8u * 1024 * 1024);
    EXPECT_EQ(d.timeoutSeconds, 15);
    FetchOptions tight;
    tight.maxBytes = 10;
    NetSystem::of(scene).setDefaults(tight);
    server.serve("/eleven", "12345678901");
    // Fetches without options so that the new defaults apply: eleven bytes against a cap of ten,
    // one too many.
    FetchHandle f = NetSystem::of(scene).fetch(server.url("/eleven"));
    ASSERT_TRUE(runUntil(scene, [&] { return f->done(); }));
    EXPECT_FALSE(f->ok());
}

// A routine of a component awaits the fetch; dropping a fetch mid-flight cancels it without a trace.
struct Fetcher : Component {
    std::string url;
    // Starts as a marker that neither outcome equals here, so a test can wait for it to change.
    std::string got = "pending";
    // The handle lives in the routine's frame across the await, so ending the routine also drops
    // the handle.
    Routine Run() {
        FetchHandle f = NetSystem::of(scene()).fetch(url);
        co_await untilDone(f);
        got = f->ok() ? f->text() : "error: " + f->error();
    }
    // Runs after add() has returned, which leaves the test time to set url first.
    void onSceneStart() override { startRoutine(Run()); }
};

TEST_F(FetchTest, AwaitedFromARoutineAndCancelledWithIt) {
    server.serve("/hello", "hello");
    server.serveStalled("/never");
    auto& fetcher = scene.createObject("Fetcher").add<Fetcher>();
    fetcher.url = server.url("/hello");
    ASSERT_TRUE(runUntil(scene, [&] { return fetcher.got != "pending"; }));
    EXPECT_EQ(fetcher.got, "hello");

    auto& doomed = scene.createObject("Doomed").add<Fetcher>();
    doomed.url = server.url("/never");
    // One frame lets the routine start and send its request, so there is a fetch in flight to
    // cancel.
    scene.runFrame(1.0 / 60);
    scene.destroyNow(doomed.object());
    server.release();
    EXPECT_TRUE(runUntil(scene, [&] { return NetSystem::of(scene).idle(); }));
}

}  // namespace
}  // namespace engine
