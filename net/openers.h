#ifndef NET_OPENERS_H
#define NET_OPENERS_H

// A fighter's opener: its first-turn move as a move string, later replaced by
// what the server's OPENER line tells of it. Main thread only.

#define OPENER_NAME_SIZE 32
#define OPENER_TEXT_SIZE 64
#define OPENER_AUTHOR_SIZE 32
// The console's one-line view of an opener.
#define OPENER_VIEW_SIZE 256

struct Opener {
    char name[OPENER_NAME_SIZE];
    char text2[OPENER_TEXT_SIZE];  // the second text, shown with its author when `by` is set
    char author[OPENER_AUTHOR_SIZE];
    int stats;  // 0: the name alone is shown
    int wins;
    int losses;
    int draws;
    int extra[3];
    int by;
};

/// Reads an OPENER text "name stats wins losses draws by x y z author text" into *out (emptied first;
/// name and author cut to 31 characters, the text to 63). Returns the number of fields read, -1 for
/// null arguments.
int parse_opener(const char* text, Opener* out);
/// The console's view of an opener into buf (size bytes): the name alone, "%s win: %i lose: %i draw: %i",
/// or "%s (%s by %s) win: %i lose: %i draw: %i"; "Opener only available after first turn" for an empty
/// name. Returns the length written, -1 for null arguments.
int opener_text(const Opener* opener, char* buf, int size);

#endif
