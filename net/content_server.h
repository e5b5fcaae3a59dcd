#ifndef NET_CONTENT_SERVER_H
#define NET_CONTENT_SERVER_H

// The content server's web site, whose pages (the flame and hair previews)
// open in the player's browser and the downloads come from: one base address,
// always https (tests may point it at a local http peer), built in and
// replaceable like the server directories' host tables. Main thread only.

// Base addresses hold 255 bytes and a terminator.
#define CONTENT_SERVER_URL_SIZE 256
#define CONTENT_SERVER_DEFAULT_URL "https://www.vorlanik.net"

/// The base address: "https://" and a host (with port or path when set so), no trailing '/'.
const char* content_server_url();
/// Replaces the base address (one trailing '/' is dropped); nullptr restores the built-in one.
/// Returns 0, or 2 refused: not "https://" and a host, a blank, control character, '?', '#', '%' or
/// '&', or 256 bytes or more (the address stays as it was).
int content_server_set_url(const char* url);
/// Test seam: with on non-zero content_server_set_url also takes "http://127.0.0.1" with a port or path,
/// so tests can serve the content from a local peer. Off at start.
void content_server_allow_loopback_http(int on);

#endif
