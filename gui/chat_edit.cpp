/*
 * Keeps the chat line's history position and its pasting free of any window: the history calls
 * step an index the caller owns and copy the line there, and chat_paste_lines splices a paste into
 * the line and wraps the result.
 */
#include "gui/chat_edit.h"

#include <string.h>

#include <string>

#include "script/history.h"

void chat_history_up(int* index, char* buffer, int size)
{
    if (*index < 0)
        *index = 0;
    if (*index > CHAT_HISTORY_LAST)
        *index = CHAT_HISTORY_LAST;
    history_newest(buffer, size, *index);
    if (*index < CHAT_HISTORY_LAST)
        (*index)++;
}

// Down steps before it reads, so after one Up from 0 (index 1) the next Down shows the newest line
// again at 0.
void chat_history_down(int* index, char* buffer, int size)
{
    if (*index > CHAT_HISTORY_LAST)
        *index = CHAT_HISTORY_LAST;
    if (*index > 0)
        (*index)--;
    else
        *index = 0;
    history_newest(buffer, size, *index);
}

int chat_paste_lines(const char* text, int caret, const char* paste, char (*lines)[TEXT_LINE_SIZE], int* new_caret)
{
    for (int i = 0; i < CHAT_PASTE_LINES; i++)
        lines[i][0] = '\0';
    if (!paste)
        return 0;
    std::string line = text ? text : "";
    const int len = (int)line.size();
    const int p = caret < 0 ? 0 : (caret > len ? len : caret);
    // The paste goes in at the caret; the character there stays.
    line.insert((size_t)p, paste);
    *new_caret = p + (int)strlen(paste);
    return split_text_lines(line.c_str(), CHAT_PASTE_WIDTH, lines, CHAT_PASTE_LINES);
}
