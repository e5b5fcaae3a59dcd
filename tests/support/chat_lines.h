#ifndef TESTS_SUPPORT_CHAT_LINES_H
#define TESTS_SUPPORT_CHAT_LINES_H

// What the chat log shows, as the tests read it.

#include <string>
#include <vector>

#include "base/chatlog.h"

// The lines of chat tab `tab`, oldest first (characters above 127 as '#').
inline std::vector<std::string> chat_tab_lines(int tab)
{
    std::vector<std::string> out;
    ChatTab* t = chatlog_get_tab(tab);
    for (int i = 0; t && i < t->count; i++) {
        std::string line;
        for (const uint16_t* c = chatlog_get_tab_line(tab, (t->first + i) % CHAT_LINES)->text; *c; c++)
            line += *c < 128 ? (char)*c : '#';
        out.push_back(line);
    }
    return out;
}

#endif
