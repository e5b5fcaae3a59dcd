#include "gui/command_list_model.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "gui/room_commands.h"
#include "script/console.h"

int compare_command_names(const void* a, const void* b)
{
    return strncasecmp((const char*)a, (const char*)b, COMMAND_SLOT_SIZE);
}

int command_list_line(const char* command, const char* params, char* line, int size)
{
    if (size <= 0)
        return 1;
    line[0] = '\0';
    if (!command || !command[0])
        return 1;
    if (params && params[0] && strcmp(params, COMMAND_PARAM_PLACEHOLDER) != 0)
        snprintf(line, (size_t)size, "%s %s\n", command, params);
    else
        snprintf(line, (size_t)size, "%s\n", command);
    return 0;
}

CommandListModel::CommandListModel() : mRoomCount(0), mConsoleCount(0)
{
    memset(mSlots, 0, sizeof mSlots);
    mFilter[0] = '\0';
    set_filter("");
}

int CommandListModel::getNumberOfElements()
{
    return mRoomCount + mConsoleCount;
}

std::string CommandListModel::getElementAt(int i)
{
    if (i < 0 || i >= mRoomCount + mConsoleCount)
        return "";
    return mSlots[i];
}

static void copy_slot(char* slot, const char* name)
{
    snprintf(slot, COMMAND_SLOT_SIZE, "%s", name);
}

// Room names first, then the listed console names, each kept when its first n characters equal text.
void CommandListModel::fill(const char* text, int n)
{
    int count = 0;
    mRoomCount = 0;
    for (int i = 0; room_command_table[i].name && count < COMMAND_SLOTS; i++) {
        if (strncasecmp(room_command_table[i].name, text, (size_t)n) != 0)
            continue;
        copy_slot(mSlots[count++], room_command_table[i].name);
        mRoomCount++;
    }
    mConsoleCount = 0;
    for (int i = 0; console_command_table[i].name && count < COMMAND_SLOTS; i++) {
        const char* name = console_command_table[i].name;
        if (command_name_hidden(name) || strncasecmp(name, text, (size_t)n) != 0)
            continue;
        copy_slot(mSlots[count++], name);
        mConsoleCount++;
    }
}

void CommandListModel::set_filter(const char* text)
{
    if (!text || !text[0]) {
        mFilter[0] = '\0';
        fill("", 0);
    } else {
        snprintf(mFilter, sizeof mFilter, "%s", text);
        fill(mFilter, (int)strlen(mFilter));
    }
    qsort(mSlots, (size_t)(mRoomCount + mConsoleCount), COMMAND_SLOT_SIZE, compare_command_names);
}
