#ifndef SCRIPT_BROWSER_H
#define SCRIPT_BROWSER_H

// Starts the external web browser on a web address: the script function
// open_url, links clicked in the chat log, and the login, flame and hair
// windows' pages. Main thread only.

// Longest address handed to the browser, in bytes: a flame or hair preview address carries up to
// 2,048 bytes of values.
#define BROWSER_URL_MAX 2048
// Browsers started and not yet seen to end.
#define BROWSER_CHILDREN 16

/// Leaves full-screen mode, then starts "mozilla" (or "xdg-open" when there is none) with the address as
/// its one argument, without a shell and without waiting. Returns 0 started, 3 for a null address,
/// 1 refused (not http:// or https://, a blank or control character, over 2,048 bytes) or not started
/// (also while BROWSER_CHILDREN started ones still run, so that every one is collected); each failure
/// is a line on stderr; one that did not start also tells the player in the chat log.
int open_in_browser(const char* url);
/// Collects the browsers that have ended, without waiting. Returns how many are still running.
int browser_reap_children();

#endif
