/*
 * Holds up to 512 command names in fixed 64-byte slots and formats the line Execute runs. Each
 * set_filter call refills the slots through for_each_command_name and then sorts them without
 * regard to case.
 */
#include "gui/command_list_model.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "gui/room_commands.h"

int compare_command_names(const void* a, const void* b)
{
    // Each slot is a char array, so qsort hands over pointers to slot starts.
    return strncasecmp((const char*)a, (const char*)b, COMMAND_SLOT_SIZE);
}

int command_list_line(const char* command, const char* params, char* line, int size)
{
    if (size <= 0)
        return 1;
    line[0] = '\0';
    if (!command || !command[0])
        return 1;
    // The placeholder counts as no parameters, so ("kick", "Parameters Here") gives "kick\n".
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

int CommandListModel::getNumberOfElements() { return mRoomCount + mConsoleCount; }

std::string CommandListModel::getElementAt(int i)
{
    if (i < 0 || i >= mRoomCount + mConsoleCount)
        return "";
    return mSlots[i];
}

static void copy_slot(char* slot, const char* name) { snprintf(slot, COMMAND_SLOT_SIZE, "%s", name); }

// The offered names whose first n characters equal text; set_filter sorts them.
void CommandListModel::fill(const char* text, int n)
{
    mRoomCount = 0;
    mConsoleCount = 0;
    for_each_command_name(
        text, n,
        [](const char* name, int room, void* ctx) {
            CommandListModel* m = (CommandListModel*)ctx;
            // Names past slot 512 are dropped.
            if (m->mRoomCount + m->mConsoleCount >= COMMAND_SLOTS)
                return;
            // The two counts only tally kinds. Together they give the next free slot.
            copy_slot(m->mSlots[m->mRoomCount + m->mConsoleCount], name);
            (room ? m->mRoomCount : m->mConsoleCount)++;
        },
        this);
}

void CommandListModel::set_filter(const char* text)
{
    if (!text || !text[0]) {
        mFilter[0] = '\0';
        fill("", 0);
    } else {
        // The filter is cut to 63 characters.
        snprintf(mFilter, sizeof mFilter, "%s", text);
        fill(mFilter, (int)strlen(mFilter));
    }
    // Sorting mixes room and console names into one alphabetical order.
    qsort(mSlots, (size_t)(mRoomCount + mConsoleCount), COMMAND_SLOT_SIZE, compare_command_names);
}
