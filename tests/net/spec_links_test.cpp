/*
 * Tests spectator links, the spectator command parser, player-record parsing and the room's bout
 * lists. Link tests connect to ScriptedPeer servers and drive the link by hand with spec_link_poll
 * and spec_link_flush. They read the outcome from chat tab 2, the tab given to spec_link_init, and
 * from the peers' transcripts. The links' clock is replaced by fake_seconds, so ping and stall
 * deadlines can be passed without waiting. The BoutList fixture sets the client id to 7 and the
 * player count to 2, and clears the room records before and after each test.
 */
#include "net/spec_link.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "base/chatlog.h"
#include "base/md5.h"
#include "net/connection.h"
#include "net/country_codes.h"
#include "net/player_records.h"
#include "simulation/multiplayer.h"
#include "simulation/world.h"
#include "tests/support/scripted_peer.h"

using vk_test_support::ScriptedPeer;

namespace {

// Shared by every test and never reset; tests only use it relative to its current value, so
// whatever an earlier test added does not matter.
long long fake_seconds = 1000;
long long fake_clock() { return fake_seconds; }

std::string mlogin(const char* user, const char* password)
{
    char digest[MD5_HEX_SIZE];
    // The login line carries the password's MD5 in hex, not the password, followed by " 0".
    md5_hex(password, digest, sizeof digest);
    return std::string("mlogin ") + user + " " + digest + " 0\n";
}

// The newest line of a chat tab, as 8-bit text.
std::string newest_line(int tab)
{
    // A tab whose head is negative holds no lines yet and gives an empty string; otherwise each
    // character of the head line is narrowed to one byte by a cast.
    ChatTab* t = chatlog_get_tab(tab);
    if (!t || t->head < 0)
        return "";
    ChatLine* line = chatlog_get_tab_line(tab, t->head);
    std::string s;
    for (int i = 0; line->text[i]; i++)
        s.push_back((char)line->text[i]);
    return s;
}

// Polls the link until done() holds, for at most 5 s.
bool poll_until(SpecLink* link, const std::function<bool()>& done)
{
    // Checks done() before each poll and sleeps 1 ms between polls. Returns false once 5 s of real
    // time pass, so a hung link fails the assertion instead of blocking the test.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        spec_link_poll(link);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class SpecLinksTest : public testing::Test {
protected:
    void SetUp() override
    {
        chatlog_init();
        spec_links_set_clock(fake_clock);
        // Tab 2 is passed here, and newest_line(2) reads the link's output from that tab.
        spec_link_init(&link, 2);
    }
    void TearDown() override
    {
        spec_link_destroy(&link);
        spec_links_set_clock(nullptr);
    }
    SpecLink link;
};

TEST_F(SpecLinksTest, ANewLinkCarriesTheGuestLoginWithoutPassword)
{
    EXPECT_STREQ(SPEC_GUEST_USER, link.user);
    EXPECT_STREQ("", link.password);
    EXPECT_EQ(0, spec_link_connected(&link));
    // Quitting a link that never connected returns 1.
    EXPECT_EQ(1, spec_link_quit(&link));
    EXPECT_EQ("mlogin bob 5f4dcc3b5aa765d61d8327deb882cf99 0\n", std::string(format_mlogin("bob", "password")));
}

TEST_F(SpecLinksTest, LogsInPrintsChatFollowsForwardAndPings)
{
    ScriptedPeer first;
    ScriptedPeer second;
    ASSERT_TRUE(first.listening());
    ASSERT_TRUE(second.listening());
    std::string login = mlogin("ann", "secret");
    // The first server expects the login and SPEC, says hello on channel 0, then forwards the link
    // to the second server. The second server expects the same login, SPEC and then MARK.
    first.accept().expect(login).expect("SPEC\n").send("SAY 0;hello\n");
    first.send("FORWARD 0;" + second.address() + "\n");
    second.accept().expect(login).expect("SPEC\n").expect("MARK\n");
    first.start();
    second.start();

    ASSERT_EQ(0, spec_link_connect(&link, first.address().c_str(), "ann", "secret"));
    // The ping deadline is armed at connect from the replaced clock.
    EXPECT_EQ(fake_seconds + SPEC_LINK_PING_SECONDS, link.ping_deadline);
    ASSERT_TRUE(poll_until(&link, [] { return newest_line(2) == "hello"; }));
    // The connection's port changing to the second peer's shows that FORWARD was followed.
    ASSERT_TRUE(poll_until(&link, [&] { return link.connection->port == second.port(); }));
    EXPECT_TRUE(first.finish()) << first.report();

    // Moving the clock 21 s passes the ping deadline here. The next poll sends PING, seen in the
    // second transcript before MARK, and sets the deadline again from the new time.
    fake_seconds += 21;
    spec_link_poll(&link);
    EXPECT_EQ(fake_seconds + SPEC_LINK_PING_SECONDS, link.ping_deadline);
    ASSERT_EQ(0, spec_link_send(&link, "MARK\n"));
    EXPECT_TRUE(second.finish()) << second.report();
    EXPECT_EQ(login + "SPEC\nPING\nMARK\n", second.transcript());
}

// A link's server that stops reading, or breaks the framing, ends the link with a line in its tab
// that says why; the frame never waits on it.
TEST_F(SpecLinksTest, ALobbyThatStopsReadingOrBreaksTheFramingIsNamedInTheTab)
{
    enum How { FILL_THE_QUEUE, LET_IT_STALL, BREAK_THE_FRAMING };
    const struct {
        const char* name;
        How how;
        const char* told;  // the tab's line without its number of bytes
    } cases[] = {
        {"the queue passes its cap", FILL_THE_QUEUE,
         "Disconnected. Lost contact with server: server stopped reading: "},
        {"nothing goes out for a minute", LET_IT_STALL,
         "Disconnected. Lost contact with server: server stopped reading: nothing sent for 60 s"},
        {"a line over 4,096 bytes", BREAK_THE_FRAMING, "Disconnected. Lost contact with server: malformed packet"},
    };
    // Each line is 246 bytes: 5 for "join ", 240 letters and the line end.
    const std::string line = "join " + std::string(240, 'r') + "\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> released{false};
        ScriptedPeer lobby;
        ASSERT_TRUE(lobby.listening());
        // Small socket buffers on both ends fill after a few kilobytes, so further sends stay in
        // the link's own output queue.
        lobby.set_receive_buffer(4096);
        lobby.accept();
        if (c.how == BREAK_THE_FRAMING)
            lobby.send(std::string(4097, 'a'));
        // The peer then blocks, reading nothing, until released is set.
        lobby.wait_for(&released);
        lobby.start();
        ASSERT_EQ(0, spec_link_connect(&link, lobby.address().c_str(), "ann", "secret"));
        int bytes = 4096;
        setsockopt(link.connection->socket, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
        if (c.how == BREAK_THE_FRAMING) {
            EXPECT_TRUE(poll_until(&link, [&] { return !spec_link_connected(&link); }));
        } else {
            int sent = 0;
            // To let it stall, sending stops at the first byte left queued, which then just waits.
            // To fill the queue, sending goes on until more than NET_OUTPUT_SIZE bytes are
            // pending, a send fails, or 10,000 lines have been sent.
            const int stop_at = c.how == LET_IT_STALL ? 1 : NET_OUTPUT_SIZE + 1;
            while (sent < 10000 && net_output_pending(link.connection) < stop_at &&
                   spec_link_send(&link, line.c_str()) == 0)
                sent++;
            // Half a stall of the links' clock a frame: the second frame at the latest has waited it.
            for (int frame = 0; frame < 100 && spec_link_connected(&link); frame++) {
                // NET_STALL_MS / 2000 turns milliseconds into seconds and halves them in one
                // integer division.
                fake_seconds += NET_STALL_MS / 2000;
                spec_link_flush(&link);
            }
        }
        // Releasing the peer lets its thread reach finish.
        released = true;
        EXPECT_FALSE(spec_link_connected(&link));
        const std::string told = newest_line(2);
        // rfind(prefix, 0) == 0 holds only when the line starts with the prefix. In the fill case
        // the text goes on with a byte count, checked below.
        EXPECT_EQ(0u, told.rfind(c.told, 0)) << told;
        if (c.how == FILL_THE_QUEUE) {
            EXPECT_NE(std::string::npos, told.find(" bytes unsent")) << told;
        }
        EXPECT_TRUE(lobby.finish()) << lobby.report();
    }
}

TEST_F(SpecLinksTest, AFailedConnectIsReportedOnStderr)
{
    testing::internal::CaptureStderr();
    // An address whose port is not a number fails the connect with 1, yet the user name is still
    // stored.
    EXPECT_EQ(1, spec_link_connect(&link, "127.0.0.1:bad", "ann", "x"));
    EXPECT_EQ("network init failed\n", testing::internal::GetCapturedStderr());
    EXPECT_STREQ("ann", link.user);
}

TEST(SpecCommandTest, DispatchesByKeyword)
{
    struct Case {
        const char* line;
        int code;
        int number;
        const char* text;
    } cases[] = {
        {"SAY 3;hi there", SPEC_SAY, 3, "hi there"},
        {"FORWARD 0;127.0.0.1:22001", SPEC_FORWARD, 0, "127.0.0.1:22001"},
        {"# comment", -1, 0, ""},
        {"NOPE 1;x", -2, 1, ""},
        {"VORLANIK 30", SPEC_VORLANIK, 30, ""},
    };
    chatlog_init();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        int number = -7;
        char text[SPEC_TEXT_SIZE];
        // number starts at -7 so a case that sets it is visible. A comment line gives -1 and its
        // number is not checked. An unknown keyword gives -2 but still parses its number, and text
        // is empty when the line has none.
        EXPECT_EQ(c.code, parse_spec_cmd(1, spec_command_table, c.line, &number, text, sizeof text));
        if (c.code != -1) {
            EXPECT_EQ(c.number, number);
        }
        EXPECT_STREQ(c.text, text);
    }
    int rows = 0;
    // The table ends at the first row whose keyword is null, so counting rows up to it checks
    // SPEC_COMMANDS.
    while (spec_command_table[rows].keyword)
        rows++;
    EXPECT_EQ(SPEC_COMMANDS, rows);
}

// A line without a number is quoted on one line of standard error, without its own line end.
TEST(SpecCommandTest, AnUnreadableLineIsOneLineOnStderr)
{
    chatlog_init();
    char text[SPEC_TEXT_SIZE];
    testing::internal::CaptureStderr();
    // With no number the line is refused, and both the \n and the \r\n line ends are left out of
    // the printed text.
    parse_spec_cmd(1, spec_command_table, "READY\n", nullptr, text, sizeof text);
    parse_spec_cmd(1, spec_command_table, "PING\r\n", nullptr, text, sizeof text);
    EXPECT_EQ("parse_cmd wrong start READY\nparse_cmd wrong start PING\n", testing::internal::GetCapturedStderr());
}

TEST(PlayerRecordTest, CountryCodesAreUpperCasedAndLookedUp)
{
    EXPECT_EQ(296, NUM_COUNTRY_CODES);
    // Each code must compare below the next, so the table is strictly ascending with no
    // duplicates.
    for (int i = 1; i < NUM_COUNTRY_CODES; i++)
        ASSERT_LT(strcmp(country_code_get(i - 1), country_code_get(i)), 0);
    struct Case {
        const char* text;
        const char* country;
        bool known;
        const char* err;
    } cases[] = {
        {"5 10 0 0 0 0 bob 0 0 0 0 de clan 1", "DE", true, ""},
        {"5 10 0 0 0 0 bob 0 0 0 0 QQ clan 1", "QQ", false, "QQ country code not yet supported\n"},
        {"5 10 0 0 0 0 bob 0 0 0 0 0x clan 1", "", false, ""},
        {"-1 10 0 0 0 0 bob 0 0 0 0 qq clan 1", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        BoutRecord rec;
        testing::internal::CaptureStderr();
        // Every case parses 14 fields. A lower-case known code is upper-cased and found; an
        // unknown one is kept with a negative index and a stderr line. A code that is not two
        // letters, or any record with client id -1, leaves the country empty.
        EXPECT_EQ(14, parse_player_info(c.text, &rec));
        EXPECT_EQ(c.err, testing::internal::GetCapturedStderr());
        EXPECT_STREQ(c.country, rec.country);
        EXPECT_EQ(c.known, rec.country_index >= 0);
        if (c.known) {
            EXPECT_STREQ(c.country, country_code_get(rec.country_index));
        }
    }
    BoutRecord rec;
    std::string nick(300, 'n');
    std::string clan(40, 'c');
    // Over-long fields are cut: a 300-character nick to 255 and a 40-character clan to 32. A
    // four-letter country is kept whole.
    parse_player_info(("1 2 3 4 5 6 " + nick + " 8 9 10 11 DEUX " + clan + " 3").c_str(), &rec);
    EXPECT_EQ(255u, strlen(rec.nick));
    EXPECT_STREQ("DEUX", rec.country);
    EXPECT_EQ(32u, strlen(rec.clan));
}

class BoutListTest : public testing::Test {
protected:
    void SetUp() override
    {
        clear_room_records();
        set_own_client_id(7);
        get_game_state()->num_players = 2;
        get_client_state()->title_shown = 0;
    }
    void TearDown() override
    {
        clear_room_records();
        set_own_client_id(-1);
    }
    static void bout(int index, const char* text)
    {
        BoutRecord rec;
        ASSERT_GT(parse_player_info(text, &rec), 0);
        store_bout(index, &rec);
    }
};

TEST_F(BoutListTest, AnEndRecordPublishesTheListAndAnEndAtZeroEmptiesTheRoom)
{
    // Records stored at 0 and 1 stay unpublished, so num_bouts is still 0. The end record (client
    // id -1) at index 2 publishes a count of 2.
    bout(0, "3 120 5 0 0 0 ann 0 0 0 0 de x 0");
    bout(1, "7 20 0 0 0 0 me 0 0 0 0 de x 0");
    EXPECT_EQ(0, get_client_state()->num_bouts);
    bout(2, "-1 0 0 0 0 0 - 0 0 0 0 0 x 0");
    EXPECT_EQ(2, get_client_state()->num_bouts);
    EXPECT_STREQ("ann", bout_get(0)->nick);
    EXPECT_STREQ("Green BELT, RANK 5", bout_get(0)->belt_text);
    EXPECT_STREQ("Yellow BELT, UNRANKED", bout_get(1)->belt_text);
    EXPECT_EQ(1, room_in_room());
    EXPECT_EQ(0, own_queue_position());
    EXPECT_EQ(1, own_bout_is_player());
    // Players 0 and 1 take the client ids of bouts 0 and 1.
    EXPECT_EQ(3, player_get(0)->client_id);
    EXPECT_EQ(7, player_get(1)->client_id);

    // An end record at index 0 publishes zero bouts, which leaves the room and clears slot 0.
    bout(0, "-1 0 0 0 0 0 - 0 0 0 0 0 x 0");
    EXPECT_EQ(0, get_client_state()->num_bouts);
    EXPECT_EQ(0, room_in_room());
    EXPECT_EQ(0, bout_get(0)->client_id);
    BoutRecord rec;
    parse_player_info("1 0 0 0 0 0 x 0 0 0 0 de x 0", &rec);
    // Indexes 32 and -1 are out of range and return 2.
    EXPECT_EQ(2, store_bout(32, &rec));
    EXPECT_EQ(2, store_bout(-1, &rec));
}

TEST_F(BoutListTest, SpectatorBoutsHaveTheirOwnList)
{
    BoutRecord rec;
    parse_player_info("4 0 0 0 0 0 zed 0 0 0 0 fr x 0", &rec);
    store_spec_bout(0, &rec);
    parse_player_info("-1 0 0 0 0 0 - 0 0 0 0 0 x 0", &rec);
    store_spec_bout(1, &rec);
    // The end record at index 1 leaves one spectator bout and does not touch the main list's
    // count.
    EXPECT_EQ(1, spec_bout_count());
    EXPECT_STREQ("zed", spec_bout_get(0)->nick);
    EXPECT_EQ(0, get_client_state()->num_bouts);
}

}  // namespace
