#include "script/browser.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/sdl.h"
#include "base/options.h"
#include "scene/scene_hooks.h"
#include "tests/script/console_fixture.h"
#include "tests/support/layer_hooks.h"

namespace {

std::string join_lines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += l + "\n";
    return out;
}

// Fake browsers on a PATH of their own: each records its arguments, one per
// line, in "<name>.log" of the test folder, and nothing else. No real browser
// is ever reachable.
class Browser : public ConsoleTest {
protected:
    std::string saved_path;

    void SetUp() override
    {
        ConsoleTest::SetUp();
        const char* path = getenv("PATH");
        saved_path = path ? path : "";
        std::filesystem::create_directories("bin");
        setenv("PATH", (dir + "/bin").c_str(), 1);
        option_get(OPT_FULLSCREEN)->value = 0;
    }

    void TearDown() override
    {
        wait_for_children();
        setenv("PATH", saved_path.c_str(), 1);
        option_get(OPT_FULLSCREEN)->value = 0;
        ConsoleTest::TearDown();
    }

    void install_fake(const std::string& name)
    {
        const std::string path = "bin/" + name;
        write_file(path, "#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '[%s]\\n' \"$a\"; done >> '" + dir + "/" + name +
                             ".log'\n");
        ASSERT_EQ(0, chmod(path.c_str(), 0755));
    }

    // Collects the started fakes; they end at once, so this gives up only when something is wrong.
    static void wait_for_children()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (browser_reap_children() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(0, browser_reap_children());
    }
};

TEST_F(Browser, ShellSyntaxInTheAddressIsOneArgumentOfOneProcess)
{
    install_fake("mozilla");
    install_fake("xdg-open");
    const std::string urls[] = {
        "http://example.invalid/a;touch${IFS}semi",
        "https://example.invalid/?a=1&touch${IFS}amp",
        "http://example.invalid/$(touch${IFS}subst)`touch${IFS}tick`|tee${IFS}pipe'\"",
    };
    std::string expected;
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        EXPECT_EQ(0, open_in_browser(url.c_str()));
        wait_for_children();
        expected += "[" + dir + "/bin/mozilla]\n[" + url + "]\n";
        EXPECT_EQ(expected, read_file("mozilla.log"));
    }
    for (const char* made : {"semi", "amp", "subst", "tick", "pipe"})
        EXPECT_FALSE(exists(made)) << made;
    EXPECT_FALSE(exists("xdg-open.log"));
}

TEST_F(Browser, WithoutMozillaTheDesktopOpenerIsUsed)
{
    install_fake("xdg-open");
    EXPECT_EQ(0, open_in_browser("https://example.invalid/page"));
    wait_for_children();
    EXPECT_EQ("[" + dir + "/bin/xdg-open]\n[https://example.invalid/page]\n", read_file("xdg-open.log"));
}

TEST_F(Browser, AddressesThatAreNotPlainWebPagesAreRefused)
{
    install_fake("mozilla");
    const std::string cases[] = {
        "ftp://example.invalid/file",
        "javascript:alert(1)",
        "file:///etc/passwd",
        "-new-window http://example.invalid/",
        "www.example.invalid",
        "http://example.invalid/a b",
        "http://example.invalid/a\tb",
        "http://example.invalid/a\nb",
        "http://example.invalid/a\x7f",
        "",
        "http://example.invalid/" + std::string(BROWSER_URL_MAX - 23 + 1, 'x'),
    };
    for (const std::string& url : cases) {
        SCOPED_TRACE(url.substr(0, 60));
        testing::internal::CaptureStderr();
        EXPECT_EQ(1, open_in_browser(url.c_str()));
        EXPECT_EQ(1, count_lines(testing::internal::GetCapturedStderr(), "open_in_browser refused"));
    }
    EXPECT_EQ(0, browser_reap_children());
    EXPECT_FALSE(exists("mozilla.log"));

    // BROWSER_URL_MAX bytes exactly is still an address.
    const std::string longest = "http://example.invalid/" + std::string(BROWSER_URL_MAX - 23, 'x');
    ASSERT_EQ((size_t)BROWSER_URL_MAX, longest.size());
    EXPECT_EQ(0, open_in_browser(longest.c_str()));
}

// The player who pressed a button that opens a page reads in the chat that no browser came.
TEST_F(Browser, NoBrowserAtAllIsReported)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, open_in_browser("http://example.invalid/"));
    EXPECT_EQ(1, count_lines(testing::internal::GetCapturedStderr(), "Unable to start a web browser"));
    const std::vector<std::string> lines = chat_lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("Unable to start a web browser", lines.back());
}

// Browsers that stay open until the test lets them go: every one started is collected, none is left
// behind as a zombie when more are asked for than the table holds.
TEST_F(Browser, EveryStartedBrowserIsCollected)
{
    write_file("bin/mozilla", "#!/bin/sh\nwhile [ ! -e '" + dir + "/go' ]; do sleep 0.02; done\n");
    ASSERT_EQ(0, chmod("bin/mozilla", 0755));
    for (int i = 0; i < BROWSER_CHILDREN; i++)
        ASSERT_EQ(0, open_in_browser("http://example.invalid/"));
    testing::internal::CaptureStderr();
    const int extra = open_in_browser("http://example.invalid/extra");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(1, extra);
    EXPECT_EQ(1, count_lines(err, "Unable to start a web browser"));
    EXPECT_EQ(1, count_lines(join_lines(chat_lines()), "Unable to start a web browser"));
    write_file("go", "");
    wait_for_children();
    // Nothing of ours is left to collect: waitpid finds no child at all.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    pid_t left = 0;
    int status = 0;
    while ((left = waitpid(-1, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(-1, left) << "a browser was never collected";
    EXPECT_EQ(ECHILD, errno);
    // Once the others have ended, browsers start again.
    EXPECT_EQ(0, open_in_browser("http://example.invalid/again"));
}

TEST_F(Browser, FullScreenIsLeftFirstEvenForANullAddress)
{
    option_get(OPT_FULLSCREEN)->value = 1;
    EXPECT_EQ(3, open_in_browser(nullptr));
    EXPECT_EQ(0, get_fullscreen());
    EXPECT_FALSE(exists("mozilla.log"));
}

TEST_F(Browser, WithoutWindowHooksFullScreenStays)
{
    const SceneHooks saved = *scene_hooks();
    scene_hooks()->is_fullscreen = nullptr;
    scene_hooks()->toggle_fullscreen = nullptr;
    option_get(OPT_FULLSCREEN)->value = 1;
    EXPECT_EQ(3, open_in_browser(nullptr));
    *scene_hooks() = saved;
    EXPECT_EQ(1, get_fullscreen());
}

}  // namespace
