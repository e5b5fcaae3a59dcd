#include "script/browser.h"

#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/chatlog.h"
#include "scene/scene_hooks.h"

extern char** environ;

// Started browsers, so each is collected once it ends instead of staying a zombie.
static pid_t children[BROWSER_CHILDREN];
static int num_children = 0;

int browser_reap_children()
{
    int kept = 0;
    for (int i = 0; i < num_children; i++) {
        int status = 0;
        const pid_t r = waitpid(children[i], &status, WNOHANG);
        if (r == 0 || (r < 0 && errno == EINTR))
            children[kept++] = children[i];
    }
    num_children = kept;
    return num_children;
}

// Only web pages: no other scheme (file:, javascript:, ...), nothing a
// browser could take for a second argument or an option.
static int url_is_safe(const char* url)
{
    if (strncasecmp(url, "http://", 7) != 0 && strncasecmp(url, "https://", 8) != 0)
        return 0;
    size_t len = 0;
    for (; url[len]; len++) {
        const unsigned char c = (unsigned char)url[len];
        if (len >= BROWSER_URL_MAX || c <= ' ' || c == 127)
            return 0;
    }
    return 1;
}

static int spawn_browser(const char* program, const char* url, pid_t* pid)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The game's sockets and files stay with the game.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    char* argv[] = {const_cast<char*>(program), const_cast<char*>(url), nullptr};
    const int rc = posix_spawnp(pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc;
}

int open_in_browser(const char* url)
{
    // The browser's window would open behind a full-screen game.
    const SceneHooks* h = scene_hooks();
    if (h->is_fullscreen && h->is_fullscreen() && h->toggle_fullscreen)
        h->toggle_fullscreen();
    if (!url)
        return 3;
    if (!url_is_safe(url)) {
        fprintf(stderr, "open_in_browser refused an address that is not a plain web address\n");
        return 1;
    }
    // A browser not in the table could never be collected: while every slot is taken, none starts.
    if (browser_reap_children() >= BROWSER_CHILDREN) {
        fprintf(stderr, "Unable to start a web browser: %d started ones are still running\n", BROWSER_CHILDREN);
        chatlog_print("Unable to start a web browser", MSG_INGAME);
        return 1;
    }
    pid_t pid = 0;
    int rc = spawn_browser("mozilla", url, &pid);
    if (rc == ENOENT)
        rc = spawn_browser("xdg-open", url, &pid);
    if (rc != 0) {
        fprintf(stderr, "Unable to start a web browser: %s\n", strerror(rc));
        // The player pressed a button or a link and waits for a page: he reads why none comes.
        chatlog_print("Unable to start a web browser", MSG_INGAME);
        return 1;
    }
    children[num_children++] = pid;
    return 0;
}
