/*
 * Tests the console's subcommand handlers for music, dir, obj, opener and runopener by running
 * lines on an emptied chat and comparing what they print. run_rows clears the chat before each
 * row, so each row's expected list is the whole output of that line. Several rows pass paths
 * containing ".." or lying outside custom/ and expect an error or nothing loaded. TearDown clears
 * the network fighters that the opener test fills before returning to the base fixture.
 */
#include "script/console_sub_cmds.h"

#include <string>
#include <vector>

#include "base/music.h"
#include "net/handlers.h"
#include "net/openers.h"
#include "script/script_hooks.h"
#include "simulation/world.h"
#include "tests/script/console_fixture.h"

namespace {

// A console line paired with the exact chat lines it must leave, in order.
struct Row {
    const char* line;
    std::vector<std::string> said;
};

class ConsoleSub : public ConsoleTest {
protected:
    void TearDown() override
    {
        net_fighters_clear();
        ConsoleTest::TearDown();
    }

    // Each line run on an empty chat says exactly its lines.
    void run_rows(const std::vector<Row>& rows)
    {
        for (const Row& r : rows) {
            SCOPED_TRACE(r.line);
            chatlog_init();
            console_run(r.line, CONSOLE_LOCAL);
            EXPECT_EQ(r.said, chat_lines());
        }
    }
};

TEST_F(ConsoleSub, MusicSubCommandsWithSoundOff)
{
    std::filesystem::create_directories("custom/nobody");
    // The two-letter forms "pa" and "re" work, but "paus" falls to the usage line. Volume is
    // clamped to 0..128, so 200 gives 128 and -5 gives 0. Paths escaping custom/ fail to load,
    // while a path inside a real user folder gets as far as the disabled sound.
    run_rows({
        {"music", {"Usage: /music help - show music options"}},
        {"music paus", {"Usage: /music help - show music commands"}},
        {"music pa", {"Music paused"}},
        {"music re", {"Music resumed"}},
        {"music volume 200", {"Volume: 128"}},
        {"music v", {"Volume: 128"}},
        {"music volume -5", {"Volume: 0"}},
        {"music repeat", {"Playlist: repeat"}},
        {"music random", {"Playlist: random"}},
        {"music normal", {"Playlist: normal"}},
        {"music list", {"Usage: /music list username"}},
        {"music play nobody",
         {"nobody doesn't have any custom tracks", "/download nobody - to download his music files"}},
        {"music play ../../etc/x.ogg", {"Error loading music"}},
        {"music play custom/../x.ogg", {"Error loading music"}},
        {"music play custom/nobody/../../x.ogg", {"Error loading music"}},
        {"music playtrack custom/../x.ogg", {}},
        {"music play custom/nobody/t.ogg", {"Unable to play music, sounds are disabled"}},
        {"music queue", {"=== Music queued ===", "Playing from nobody", "empty"}},
        {"music status", {"Playing:  [0/128] [-1/0] normal"}},
    });
    chatlog_init();
    console_run("music help", CONSOLE_LOCAL);
    const std::vector<std::string> help = chat_lines();
    ASSERT_EQ(8u, help.size());
    EXPECT_EQ("/music status - info about current playlist/track", help.front());
    EXPECT_EQ("/music start|stop|pause|resume|next|prev", help.back());
    // The rows left the volume clamped at 0; it is set to 40 again here.
    music_set_volume(40);
}

// dir looks only in the named user's folder under custom/ and filters by extension. "alice tga"
// finds 2 of her 3 files and never the top-level secret.tga, and names containing ".." find
// nothing. With the visible lines at 2, the four-line listing of her three files plus the count
// leaves 4 visible.
TEST_F(ConsoleSub, DirListsOneUsersFolder)
{
    std::filesystem::create_directories("custom/alice");
    for (const char* name : {"a.tga", "b.ogg", "c.tga"})
        write_file(std::string("custom/alice/") + name, "x");
    write_file("secret.tga", "x");
    chatlog_init();
    console_run("dir alice tga", CONSOLE_LOCAL);
    std::vector<std::string> lines = chat_lines();
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ("Found 2 files", lines.back());
    run_rows({
        {"dir", {"Usage: /dir <username> [*|ogg|tga|wav|dat|obj]"}},
        {"dir nobody", {"Found 0 files"}},
        {"dir .. tga", {"Found 0 files"}},
        {"dir ../custom/alice", {"Found 0 files"}},
        {"music list alice", {"b.ogg", "Found 1 files"}},
    });
    chatlog_set_visible_lines(2);
    console_run("dir alice", CONSOLE_LOCAL);
    EXPECT_EQ(4, chatlog_get_visible_lines());
}

TEST_F(ConsoleSub, ObjRefusesBadTargetsAndPaths)
{
    run_rows({
        {"obj", {"Usage: /obj <load|unload|unloadall|loadfull|help>"}},
        {"obj load x 2", {"Invalid playerid (0 or 1)"}},
        {"obj load x 0 21", {"Invalid bodypart (0 to 20)"}},
        {"obj load x 0 -1", {"Invalid bodypart (0 to 20)"}},
        {"obj load x 0 3 130", {"Invalid colorid (0 to 129)"}},
        {"obj load /etc/passwd", {"Unable to load /etc/passwd"}},
        {"obj load custom/../../x.obj", {"Unable to load custom/../../x.obj"}},
        {"obj load custom/vav/none.obj", {"Unable to load custom/vav/none.obj"}},
        {"obj unload 1 21", {"Invalid bodypart (0 to 20)"}},
        {"obj unload 1 20", {"Unloaded player 1 body 20"}},
        {"obj unloadall", {"Unloaded all objects"}},
        {"obj loadfull", {"Usage: /ojb loadfull custom/vav/head.obj"}},
        {"obj loadfull custom/vav/none.obj", {}},
        {"obj frob", {"Invalid option", "Usage: /obj <load|unload|unloadall|loadfull|help>"}},
    });
    chatlog_init();
    console_run("obj help", CONSOLE_LOCAL);
    EXPECT_EQ(4u, chat_lines().size());
}

// loadfull puts the one-triangle model on all NUM_BODIES parts of both players with obj_id 1. The
// colour id is 26 plus the part, so part 9 gets 35 and part 20 gets 46, for either player.
TEST_F(ConsoleSub, ObjLoadfullPutsTheModelOnEveryPartInAColourOfItsOwn)
{
    std::filesystem::create_directories("custom/vav");
    write_file("custom/vav/tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    chatlog_init();
    testing::internal::CaptureStderr();  // the model has no texture beside it
    console_run("obj loadfull custom/vav/tri.obj", CONSOLE_LOCAL);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(chat_lines().empty());
    for (int player = 0; player < 2; player++)
        for (int part = 0; part < NUM_BODIES; part++) {
            SCOPED_TRACE(testing::Message() << "player " << player << " part " << part);
            const Player* p = player_get(player);
            ASSERT_NE(nullptr, p);
            EXPECT_NE(nullptr, p->customs.obj[part].mesh);
            EXPECT_EQ(1, p->customs.obj_id[part]);
        }
    struct Colour {
        int player, part, color;
    } colours[] = {{0, 0, 26}, {0, 1, 27}, {0, 20, 46}, {1, 0, 26}, {1, 9, 35}, {1, 20, 46}};
    for (const Colour& c : colours) {
        SCOPED_TRACE(testing::Message() << "player " << c.player << " part " << c.part);
        EXPECT_EQ(c.color, player_get(c.player)->customs.obj[c.part].color_id);
    }
    console_run("obj unloadall", CONSOLE_LOCAL);
    EXPECT_EQ(nullptr, player_get(1)->customs.obj[20].mesh);
}

TEST_F(ConsoleSub, OpenerShowsWhatTheServerTold)
{
    run_rows({
        {"opener", {"Usage: /opener 0|1"}},
        {"opener 2", {"Usage: /opener 0|1"}},
        {"opener 0", {"Opener only available after first turn"}},
    });
    // Before this, "opener 0" finds no opener. Once parse_opener fills fighter 1's opener, "opener
    // 1" prints one line starting with "kick (".
    ASSERT_GT(parse_opener("kick 1 4 2 1 1 0 0 0 ann the big one", &net_fighter_get(1)->opener), 0);
    chatlog_init();
    console_run("opener 1", CONSOLE_LOCAL);
    ASSERT_EQ(1u, chat_lines().size());
    EXPECT_EQ(0u, chat_lines()[0].find("kick (")) << chat_lines()[0];
}

TEST_F(ConsoleSub, RunOpenerNeedsAnEditableFight)
{
    // The hook only counts calls. Neither the usage line nor the refused 20-character opener may
    // reach it when no editable fight exists; the hook is cleared afterwards.
    static int calls = 0;
    script_hooks()->run_opener = [](int, const char*) {
        calls++;
        return 0;
    };
    run_rows({
        {"runopener", {"Usage: /runopener <opener> [0|1]"}},
        {"runopener hhhhhhhhhhhhhhhhhhhh", {"error: command not available now"}},
    });
    EXPECT_EQ(0, calls);
    script_hooks()->run_opener = nullptr;
}

}  // namespace
