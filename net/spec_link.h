#ifndef NET_SPEC_LINK_H
#define NET_SPEC_LINK_H

// Spectator links: four light connections, one per chat tab 0..3, that follow
// another room's chat without taking over the game connection. A link logs in,
// announces itself as a spectator, prints the room's chat in its tab, pings
// every 20 s and follows FORWARD lines. Main thread only.
//
// A FORWARD line names the next server as "host:port", and the link logs in
// there with the same user and password digest: that is the servers' contract
// (the login follows the room). The address is checked for that form first;
// anything else is ignored.

#define NUM_SPEC_LINKS 4
#define SPEC_LINK_LOGIN_SIZE 256
// Seconds a server has to accept a link.
#define SPEC_LINK_CONNECT_SECONDS 4
// Seconds between pings of a quiet link.
#define SPEC_LINK_PING_SECONDS 20
// Text of one received line.
#define SPEC_TEXT_SIZE 4096
// The login line.
#define SPEC_LOGIN_LINE_SIZE 512
// The fixed guest login a link carries until the account's replaces it.
#define SPEC_GUEST_USER "guest"

// Codes of spec_command_table's rows.
#define SPEC_NEWGAME 0
#define SPEC_ID 6
#define SPEC_BOUT 8
#define SPEC_SPECS 9
#define SPEC_SAY 10
#define SPEC_VORLANIK 59
#define SPEC_SERVER 60
#define SPEC_INFO 68
#define SPEC_CLIENTS 69
#define SPEC_FORWARD 70
#define SPEC_DESC 71
// Rows of spec_command_table before its end row.
#define SPEC_COMMANDS 11

struct NetConnection;

struct SpecLink {
    NetConnection* connection;  // owned by the link
    int tab;                    // chat tab the link's lines go to
    char user[SPEC_LINK_LOGIN_SIZE];
    char password[SPEC_LINK_LOGIN_SIZE];
    long long ping_deadline;  // clock seconds after which the next "PING\n" is due
};

typedef void (*SpecHandler)(int tab, int number, const char* text);

struct SpecCommand {
    int code;             // -1 on the end row
    const char* keyword;  // nullptr on the end row
    SpecHandler handler;  // nullptr: the line has no effect
};

// The links' keywords, SPEC_COMMANDS rows and the end row.
extern const SpecCommand spec_command_table[SPEC_COMMANDS + 1];

/// Builds an unconnected link for chat tab `tab` with its own connection and the guest login.
void spec_link_init(SpecLink* link, int tab);
/// Stores user and password (255 characters each) and connects within 4 s; then logs in (format_mlogin)
/// and sends "SPEC\n". Returns 0 connected, 1 failed ("network init failed\n" on stderr).
int spec_link_connect(SpecLink* link, const char* address, const char* user, const char* password);
/// "mlogin <user> <md5 hex of password> 0\n" in a static buffer the next call overwrites.
const char* format_mlogin(const char* user, const char* password);
/// As format_mlogin with the password's MD5 hex digest already made.
const char* format_mlogin_digest(const char* user, const char* digest);
/// Writes a line without waiting. Returns 0, 1 when the write failed; a link dropped because its
/// server stopped reading says "Disconnected. Lost contact with server: <reason>" in its tab.
int spec_link_send(SpecLink* link, const char* line);
/// Writes what the link's output queue holds (every frame); a server that took nothing for
/// NET_STALL_MS (the links' clock) is dropped with the reason in the link's tab.
void spec_link_flush(SpecLink* link);
/// The link's connected flag; 0 for null.
int spec_link_connected(const SpecLink* link);
/// Sends "QUIT\n" and closes. Returns 0, 1 when it was not connected.
int spec_link_quit(SpecLink* link);
/// spec_link_quit, then frees the connection (at exit).
void spec_link_destroy(SpecLink* link);
/// One step of a link (every fifth frame): its queue flushed, at most one received line dispatched
/// (a link lost for a reason says it in its tab), a FORWARD followed, a ping sent when due.
/// Nothing for an unconnected link.
void spec_link_poll(SpecLink* link);
/// Dispatches one line through table: keyword and number ("%s %i"), text after the first ';' (cut to
/// size - 1). Returns the row's code, -1 for a "#" line, -2 for a keyword not in the table.
int parse_spec_cmd(int tab, const SpecCommand* table, const char* line, int* number, char* text, int size);

/// Replaces the clock the pings are timed by (seconds; null restores time()). For tests.
void spec_links_set_clock(long long (*now)());

/// Link i (0..3), or nullptr out of range or outside start-up..shutdown.
SpecLink* spec_link_get(int i);
/// Makes `links` (an array of 4, or nullptr) the spectator links; start-up and shutdown call it.
void set_spec_links(SpecLink* links);

#endif
