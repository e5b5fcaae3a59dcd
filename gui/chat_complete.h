#ifndef GUI_CHAT_COMPLETE_H
#define GUI_CHAT_COMPLETE_H

// The chat line's Tab completion: command words after a slash, the arguments
// of /set, /opt, /lm (/loadmod) and /set mod, then the names of the room's
// players. Pure over the line and the game's tables (and the folder
// "data/mod"), so it runs without a window. Main thread only.

// The completed line (255 characters and its terminator).
#define CHAT_SCRATCH_SIZE 256
// A line longer than this is not completed.
#define CHAT_COMPLETE_MAX_TEXT 250
// Command and argument candidates: how many, and their size with the terminator.
#define CHAT_CANDIDATES 256
#define CHAT_CANDIDATE_SIZE 33
// Entries of "data/mod" collected at most.
#define CHAT_MOD_CANDIDATES 200
// Player names: every bout and every spectator of the room (32 each).
#define CHAT_NAME_CANDIDATES 64
#define CHAT_NAME_SIZE 256
// The candidate list printed to the chat (255 characters and its terminator).
#define CHAT_MESSAGE_SIZE 256
// The folder whose entries complete /lm, /loadmod and /set mod.
#define CHAT_MOD_FOLDER "data/mod"

// chat_complete results.
#define CHAT_COMPLETE_NONE 0  // nothing to do
#define CHAT_COMPLETE_LINE 1  // text and caret hold the new line
#define CHAT_COMPLETE_LIST 2  // message holds the candidates to print (type 4)

struct ChatCompletion {
    char text[CHAT_SCRATCH_SIZE];
    int caret;
    char message[CHAT_MESSAGE_SIZE];
};

/// Completes the word before byte `caret` of `text`. Returns CHAT_COMPLETE_NONE (out untouched but
/// emptied), CHAT_COMPLETE_LINE (out->text and out->caret) or CHAT_COMPLETE_LIST (out->message).
/// A completed line that would not fit in 255 characters is not made: the result is then NONE.
int chat_complete(const char* text, int caret, ChatCompletion* out);

#endif
