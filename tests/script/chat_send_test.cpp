/*
 * Sends lines through chat_send_line with the console in its own folder and checks what reaches
 * the chat. Offline, commands are answered locally and plain text is told there is no server. An
 * installed script host's "command" hook can take lines the console does not know. Once game_type
 * is set with no connection, every line gets the same lost-contact answer.
 */
#include "script/console.h"

#include <filesystem>
#include <string>
#include <vector>

#include "tests/script/console_fixture.h"

namespace {

// TearDown detaches the host from the console before destroying it, so the console never points at
// a deleted LuaHost.
class ChatSend : public ConsoleTest {
protected:
    std::unique_ptr<LuaHost> host;

    void TearDown() override
    {
        set_lua_host(nullptr);
        host.reset();
        ConsoleTest::TearDown();
    }

    // A host whose "command" hook takes the lines starting with "mine".
    void start_host_with_command_hook()
    {
        // The hook returns 1 for a line it takes and 0 otherwise; the next test shows it takes
        // "/mine all", so the text it compares starts with "mine" and not with the slash.
        write_file("data/script/startup.lua",
                   "set_event_hook('command', function(s) if s:sub(1, 4) == 'mine' then return 1 end return 0 end)\n");
        host.reset(new LuaHost());
        set_lua_host(host.get());
    }
};

TEST_F(ChatSend, OfflineLinesTable)
{
    const std::string unknown = "Unknown command. Use /help for help.";
    struct Case {
        const char* text;
        std::vector<std::string> chat;
    } cases[] = {
        {"", {}},
        {"/get", {unknown}},
        {"/nosuch thing", {unknown}},
        {"/spec", {"command is only available during multiplayer", unknown}},
        {"/spectate", {unknown}},
        {"/chatlines", {"Usage: /chatlines <number>"}},
        {"/#", {unknown}},
        // A file that cannot be written is the whole answer: the command is known, and not run.
        {"/set > adir", {"Unable to open adir"}},
        {"/echo hello > nofolder/out.txt", {"Unable to open nofolder/out.txt"}},
        {"/", {"You are not connected to a server. Use /help for help."}},
        {"hello", {"You are not connected to a server. Use /help for help."}},
    };
    // adir is a folder, so opening it as the output file of "/set > adir" fails.
    std::filesystem::create_directories("adir");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The chat log is reset for every case, so each row compares only its own answers.
        chatlog_init();
        testing::internal::CaptureStderr();
        chat_send_line(0, c.text);
        // Standard error is captured and dropped: only the chat is compared.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.chat, chat_lines());
    }
    // A null line is sent last, with nothing checked after it but that the call returns.
    chat_send_line(0, nullptr);
}

TEST_F(ChatSend, TheCommandHookMayTakeAnUnknownLine)
{
    start_host_with_command_hook();
    ASSERT_NE(nullptr, get_lua_host());
    chatlog_init();
    chat_send_line(0, "/mine all");
    EXPECT_TRUE(chat_lines().empty());
    chat_send_line(0, "/yours");
    EXPECT_EQ(std::vector<std::string>{"Unknown command. Use /help for help."}, chat_lines());
}

TEST_F(ChatSend, OnlineWithoutAConnectionReportsTheLostContact)
{
    // game_type 1 marks an online game; with no connection, plain text and an unknown command get
    // the same single line.
    get_client_state()->game_type = 1;
    for (const char* text : {"hello", "/nosuch"}) {
        SCOPED_TRACE(text);
        chatlog_init();
        chat_send_line(0, text);
        EXPECT_EQ(std::vector<std::string>{"Disconnected. Lost contact with server"}, chat_lines());
    }
}

}  // namespace
