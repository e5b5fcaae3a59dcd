/*
 * Runs the spectator links. Each SpecLink owns a NetConnection, a login and a ping deadline, and
 * the array of links is supplied from outside through set_spec_links. spec_link_connect stores the
 * login, and link_open connects, sets the first ping deadline and sends the mlogin and SPEC lines.
 * spec_link_poll is the per-step driver: it flushes queued output, reads at most one line,
 * dispatches it, reconnects on a checked FORWARD and sends PING once the deadline has passed. All
 * timing goes through the replaceable clock_seconds pointer.
 */
#include "net/spec_link.h"

#include <time.h>

#include <cstdio>
#include <cstring>

#include "base/chatlog.h"
#include "base/md5.h"
#include "net/connection.h"
#include "simulation/text.h"

static SpecLink* spec_links = nullptr;

static long long wall_seconds() { return (long long)time(nullptr); }

// Every deadline reads this pointer, so a replaced clock governs link_open's first deadline, the
// poll's later ones and the flush's stall check.
static long long (*clock_seconds)() = wall_seconds;

void spec_links_set_clock(long long (*now)()) { clock_seconds = now ? now : wall_seconds; }

SpecLink* spec_link_get(int i)
{
    if (!spec_links || i < 0 || i >= NUM_SPEC_LINKS)
        return nullptr;
    return &spec_links[i];
}

void set_spec_links(SpecLink* links) { spec_links = links; }

void spec_link_init(SpecLink* link, int tab)
{
    if (!link)
        return;
    memset(link, 0, sizeof *link);
    link->tab = tab;
    link->connection = new NetConnection();
    net_init(link->connection);
    // A guest carries no password.
    n_strncpyz(link->user, SPEC_GUEST_USER, sizeof link->user);
    link->password[0] = '\0';
}

const char* format_mlogin(const char* user, const char* password)
{
    char digest[MD5_HEX_SIZE] = "";
    md5_hex(password ? password : "", digest, sizeof digest);
    return format_mlogin_digest(user, digest);
}

const char* format_mlogin_digest(const char* user, const char* digest)
{
    static char line[SPEC_LOGIN_LINE_SIZE];
    snprintf(line, sizeof line, "mlogin %s %s %llu\n", user ? user : "", digest ? digest : "", 0ULL);
    return line;
}

// A link dropped for a reason (a server that stopped reading, or broke the framing) says so in its
// tab; one whose server simply closed goes without a word, as it always has.
static void tell_loss(const SpecLink* link)
{
    const char* reason = net_error_text(link->connection);
    if (reason[0])
        chatlog_print_tab(link->tab, tmp_sprintf("Disconnected. Lost contact with server: %s", reason), MSG_INGAME);
}

int spec_link_send(SpecLink* link, const char* line)
{
    if (!link)
        return 1;
    if (net_send_buf(link->connection, line) >= 0)
        return 0;
    // Only a failed send that also left the link disconnected is reported; a failed write on a
    // link that stays up returns 1 silently.
    if (!spec_link_connected(link))
        tell_loss(link);
    return 1;
}

void spec_link_flush(SpecLink* link)
{
    // The flush gets milliseconds as seconds times 1000, so its stall check runs on the same clock
    // as the pings, at one-second resolution.
    if (spec_link_connected(link) && net_flush(link->connection, clock_seconds() * 1000) < 0)
        tell_loss(link);
}

int spec_link_connected(const SpecLink* link) { return link ? net_is_connected(link->connection) : 0; }

// Connects to address and logs in with the link's stored login. 0 ok, 1 failed.
static int link_open(SpecLink* link, const char* address)
{
    if (net_connect_timeout(link->connection, address, SPEC_LINK_CONNECT_SECONDS) != 0) {
        fprintf(stderr, "network init failed\n");
        return 1;
    }
    // The ping test is strict, so a connect at clock 100 sets the deadline to 120 and the first
    // PING goes out once the clock reads 121.
    link->ping_deadline = clock_seconds() + SPEC_LINK_PING_SECONDS;
    // A failed write shows as a lost link at the next poll.
    spec_link_send(link, format_mlogin(link->user, link->password));
    spec_link_send(link, "SPEC\n");
    return 0;
}

int spec_link_connect(SpecLink* link, const char* address, const char* user, const char* password)
{
    if (!link || !link->connection || !address)
        return 1;
    n_strncpyz(link->user, user ? user : "", sizeof link->user);
    n_strncpyz(link->password, password ? password : "", sizeof link->password);
    return link_open(link, address);
}

int spec_link_quit(SpecLink* link)
{
    if (!spec_link_connected(link))
        return 1;
    // net_close says "QUIT\n" itself, once.
    net_close(link->connection);
    return 0;
}

void spec_link_destroy(SpecLink* link)
{
    if (!link)
        return;
    spec_link_quit(link);
    if (link->connection)
        net_close(link->connection);
    delete link->connection;
    link->connection = nullptr;
}

// "host:port" with a host of letters, digits, '-' and '.', and a port 1..65535.
static int forward_address_ok(const char* text)
{
    const char* colon = strchr(text, ':');
    // The host part must be non-empty and shorter than NET_HOST_SIZE: "a:80" passes, ":80" fails.
    if (!colon || colon == text || colon - text >= NET_HOST_SIZE)
        return 0;
    for (const char* p = text; p < colon; p++) {
        char ch = *p;
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' ||
              ch == '.'))
            return 0;
    }
    long port = 0;
    const char* p = colon + 1;
    if (!*p)
        return 0;
    for (; *p; p++) {
        if (*p < '0' || *p > '9')
            return 0;
        port = port * 10 + (*p - '0');
        // The port is checked after each digit, so it cannot overflow: "70000" is refused at its
        // fifth digit.
        if (port > 65535)
            return 0;
    }
    // An all-zero port such as "0" or "000" gives 0 and is refused.
    return port >= 1;
}

void spec_link_poll(SpecLink* link)
{
    spec_link_flush(link);
    if (!spec_link_connected(link))
        return;
    char buffer[NET_RECV_BUFFER_SIZE];
    const int rc = net_recv_msg(link->connection, buffer, nullptr);
    if (rc < 0)
        tell_loss(link);
    // Only a result of 0 is treated as a received line; any other result skips dispatch.
    if (rc == 0) {
        char* line = str_trim(buffer);
        int number = 0;
        char text[SPEC_TEXT_SIZE];
        int code = parse_spec_cmd(link->tab, spec_command_table, line, &number, text, sizeof text);
        if (code == SPEC_FORWARD) {
            char* address = str_trim(text);
            // A second word (a lobby address) concerns the game connection, not a link.
            address[strcspn(address, " \t")] = '\0';
            // link_open reuses the login stored in the link, so the same user and password follow
            // the link to the new server.
            if (forward_address_ok(address))
                link_open(link, address);
            else
                fprintf(stderr, "spec_link_poll : ignored forward to %s\n", address);
        }
    }
    // The read or a FORWARD may have changed the connection, so it is checked again and no ping
    // goes to a dropped link.
    if (!spec_link_connected(link))
        return;
    long long now = clock_seconds();
    if (now > link->ping_deadline) {
        link->ping_deadline = now + SPEC_LINK_PING_SECONDS;
        spec_link_send(link, "PING\n");
    }
}
