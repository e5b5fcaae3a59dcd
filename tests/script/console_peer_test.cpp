/*
 * Tests which console lines a server may run on the client. A ScriptedPeer sends "RUN 0;" lines,
 * and run_from_server connects, receives them, and feeds each one to console_run as CONSOLE_PEER.
 * It then sends DONE so the peer can finish. One test sends lines that write files, touch the
 * account, end the program or connection, or load scripts from outside data/script; it checks that
 * each is refused on stderr without echoing the password. The other test sends permitted lines and
 * checks that the forwarded ones reach the peer.
 */
#include "script/console.h"

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/options.h"
#include "net/connection.h"
#include "net/game_connection.h"
#include "simulation/text.h"
#include "tests/script/console_fixture.h"
#include "tests/support/scripted_peer.h"

using vk_test_support::ScriptedPeer;

namespace {

class ConsolePeer : public ConsoleTest {
protected:
    NetConnection conn;
    // Shared by SetUp, which requires it to be listening, and by each test, which scripts and
    // starts it before calling run_from_server.
    ScriptedPeer peer;

    void SetUp() override
    {
        ConsoleTest::SetUp();
        net_init(&conn);
        ASSERT_TRUE(peer.listening());
    }

    void TearDown() override
    {
        net_close(&conn);
        ConsoleTest::TearDown();
    }

    // Receives n RUN lines from the server and runs each as its RUN keyword does: the text after
    // ";" without its line end and trailing blanks, as a console line from the peer.
    void run_from_server(int n)
    {
        ASSERT_EQ(0, net_connect_timeout(&conn, peer.address().c_str(), 5)) << conn.error;
        char buf[NET_RECV_BUFFER_SIZE];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The loop ends after n messages or five seconds. An rc of 1 means no complete message
        // yet, so it sleeps 1 ms and polls again, while -1 fails the test at once.
        for (int got = 0; got < n && std::chrono::steady_clock::now() < deadline;) {
            const int rc = net_recv_msg(&conn, buf, nullptr);
            ASSERT_NE(-1, rc);
            if (rc == 1) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            got++;
            ASSERT_EQ(0, strncmp(buf, "RUN 0;", 6)) << buf;
            char* text = buf + 6;
            str_trim(text);
            console_run(text, CONSOLE_PEER);
        }
        // DONE marks the end of the batch; both tests expect it as the peer's last line.
        net_send_buf(&conn, "DONE\n");
        EXPECT_TRUE(peer.finish()) << peer.report();
    }
};

TEST_F(ConsolePeer, RunLinesThatWriteFilesOrTouchTheAccountDoNothing)
{
    // If exec ran, evil.vks would write made.txt. ok.lua and outside.lua both exist, so the
    // loadscript refusals below come from the path rather than a missing file.
    write_file("evil.vks", "fullhelp > made.txt\n");
    write_file("data/script/ok.lua", "-- a script of the player's own\n");
    write_file("outside.lua", "-- not in data/script\n");
    const std::vector<std::string> refused = {
        "fullhelp > pwn.txt",   // redirection
        "help >",               // any ">" at all
        "exec evil.vks",        // command files
        "exportrules pwn.vkm",  // file writes
        "savereplay pwn.rpl",
        "screenshot",
        "login bob hunter2",  // the account
        "lo bob hunter2",
        "pass hunter2",
        "rememberme",
        "quit",  // the program and the connection
        "connect 127.0.0.1 1",
        "disconnect",
        "loadscript ../outside.lua",  // scripts outside data/script/
        "loadscript ..\\outside.lua",
        "loadscript missing.lua",
        "loadscript",
        "realtimeghost x",
    };
    std::string script;
    for (const std::string& line : refused)
        script += "RUN 0;" + line + "  \r\n";
    peer.accept().send(script).expect("DONE\n");
    peer.start();
    testing::internal::CaptureStderr();
    run_from_server((int)refused.size());
    const std::string err = testing::internal::GetCapturedStderr();

    // Every line gets one refusal. The login line is logged with its user and password masked
    // character by character ("bob hunter2" becomes "*** *******"), and the password never reaches
    // stderr.
    EXPECT_EQ((int)refused.size(), count_lines(err, "RUN refused: ")) << err;
    EXPECT_EQ(1, count_lines(err, "RUN refused: quit"));
    EXPECT_EQ(1, count_lines(err, "RUN refused: login *** *******"));
    EXPECT_EQ(std::string::npos, err.find("hunter2"));
    EXPECT_EQ(std::string::npos, err.find("console_open"));
    for (const char* name : {"pwn.txt", "made.txt", "pwn.vkm", "pwn.rpl"})
        EXPECT_FALSE(exists(name)) << name;
    EXPECT_TRUE(chat_lines().empty()) << chat_lines().front();
}

TEST_F(ConsolePeer, AllowedRunLinesRun)
{
    write_file("data/script/ok.lua", "-- a script of the player's own\n");
    std::filesystem::create_directories("data/script/tutorial");
    write_file("data/script/tutorial/t.lua", "-- a tutorial\n");
    // Script paths resolve under data/script/, so "/tutorial/t.lua" reaches
    // data/script/tutorial/t.lua, and "arg" is passed along with it.
    const std::vector<std::string> allowed = {
        "help",
        "fh",
        "echo hi",
        "clear",
        "set matchframes 500",
        "altimeter 1",
        "smoothcamera",
        "loadscript ok.lua",
        "ls /tutorial/t.lua arg",
        "loadmod some.vkm",
        "removehooks all",
        "spec",
    };
    std::string script;
    for (const std::string& line : allowed)
        script += "RUN 0;" + line + "\n";
    // The rule, the mod and the wish to spectate go on to the server of the match.
    peer.accept()
        .send(script)
        .expect("set matchframes 500\n")
        .expect("set mod some.vkm\n")
        .expect("SPEC\n")
        .expect("DONE\n");
    peer.start();
    // game_type 1, the smoothcam option and the game connection are set before any RUN line is
    // processed.
    get_client_state()->game_type = 1;
    option_get(OPT_SMOOTHCAM)->value = 1;
    set_game_conn(&conn);
    testing::internal::CaptureStderr();
    run_from_server((int)allowed.size());
    const std::string err = testing::internal::GetCapturedStderr();
    set_game_conn(nullptr);
    EXPECT_EQ(0, count_lines(err, "RUN refused")) << err;
    // /help, /fh and /echo printed before /clear emptied the chat.
    const std::vector<std::string> after_clear = {"smoothcam is on", "joining spectators"};
    EXPECT_EQ(after_clear, chat_lines());
}

}  // namespace
