/*
 * Checks the process-wide Application calls: which URLs openUrl hands to the installed launcher,
 * and the quit and keep-awake flags. The launcher here only records what it receives, so no
 * browser opens.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/app/application.h"
#include "engine/core/log.h"

namespace engine {
namespace {

TEST(Application, OpensOnlySafeUrlsAndPassesThemWhole) {
    std::vector<std::string> launched;
    Application::setUrlLauncher([&](const std::string& url) {
        launched.push_back(url);
        return true;
    });
    struct Row {
        const char* url;
        bool opened;
    };
    // Scheme case does not matter, but a scheme without a host, a space, a line break or a leading
    // dash is refused.
    const std::array<Row, 11> rows = {{
        {"https://play.example/store/apps/details?id=com.x.y&hl=en", true},
        {"HTTP://example.org/a", true},
        {"market://details?id=com.x.y", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://x.org/a b", false},
        {"https://x.org/$(reboot)", true},  // harmless: it is one argument, no shell sees it
        {"https://x.org/\n--help", false},
        {"-https://x.org", false},
        {"", false},
    }};
    LogCapture log;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.url);
        EXPECT_EQ(Application::openUrl(row.url), row.opened);
    }
    // Four of the eleven rows open, and the other seven log one error each. The assertion also
    // guards the index 3 below.
    ASSERT_EQ(launched.size(), 4u);
    EXPECT_EQ(launched[3], "https://x.org/$(reboot)");
    EXPECT_EQ(log.count(LogLevel::Error), 7u);
}

TEST(Application, QuitAndKeepAwake) {
    // The quit flag is static, so the test clears it before relying on it.
    Application::resetQuit();
    EXPECT_FALSE(Application::quitRequested());
    Application::quit();
    EXPECT_TRUE(Application::quitRequested());
    Application::resetQuit();
    Application::setKeepAwake(true);
    EXPECT_TRUE(Application::keepAwake());
}

}  // namespace
}  // namespace engine
