/*
 * Adapts live program data to the list boxes' count-and-element interface. Every call reads the
 * file list, server list, client state or spectator list again and bounds each index against it.
 * FileListModel keeps only the indices that match a filter. ServerListModel maps the selected room
 * row through the display order to a slot and copies that room out. BoutListModel lists bouts and
 * then spectators, and PopUpMenuModel reads a fixed table.
 */
#include "gui/list_models.h"

#include <guichan/key.hpp>
#include <strings.h>

#include <cstring>

#include "base/filelist.h"
#include "base/user_list.h"
#include "gui/vk_list_box.h"
#include "net/server_list.h"
#include "simulation/multiplayer.h"
#include "simulation/text.h"
#include "simulation/world.h"

// A name of a fixed field, up to its terminator or the field's end.
static std::string field_text(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

FileListModel::FileListModel(int file_type) : mFileType(file_type) { mSearch[0] = '\0'; }

int FileListModel::getNumberOfElements()
{
    // An empty mFiltered means either no filter or no match, and both cases show the whole list.
    if (!mFiltered.empty())
        return (int)mFiltered.size();
    const FileList* list = get_file_list(mFileType);
    return list ? list->count : 0;
}

std::string FileListModel::getElementAt(int i)
{
    int index = i;
    if (!mFiltered.empty()) {
        if (i < 0 || i >= (int)mFiltered.size())
            return "";
        index = mFiltered[i];
    }
    const FileList* list = get_file_list(mFileType);
    // A rescan may have shortened the list since the filter was set.
    if (!list || index < 0 || index >= list->count || !list->items[index])
        return "";
    return field_text(list->items[index], FILELIST_NAME_SIZE);
}

void FileListModel::set_filter(const char* text)
{
    mFiltered.clear();
    if (!text || !text[0]) {
        mSearch[0] = '\0';
        return;
    }
    n_strncpyz(mSearch, text, (int)sizeof mSearch);
    const FileList* list = get_file_list(mFileType);
    if (!list)
        return;
    const size_t len = strlen(mSearch);
    // Matches by prefix, ignoring case: "ab" keeps "Abc" and "abz" but not "cab". The stored
    // indices point into the whole list.
    for (int i = 0; i < list->count; i++) {
        const char* name = list->items[i];
        if (name && strncasecmp(name, mSearch, len) == 0)
            mFiltered.push_back(i);
    }
}

int FileListModel::selected_name(const gcn::ListBox* list, char* out, size_t size)
{
    out[0] = '\0';
    const int row = list->getSelected();
    if (row < 0 || row >= getNumberOfElements())
        return 1;
    n_strncpyz(out, getElementAt(row).c_str(), (int)size);
    // A row whose name is missing reads as "", so it reports 1.
    return out[0] ? 0 : 1;
}

bool FileListModel::key_loads(int key, gcn::ListBox* list)
{
    if (key != gcn::Key::ENTER) {
        select_by_key(key, list);
        return false;
    }
    return getNumberOfElements() > 0;
}

void FileListModel::select_by_key(int key, gcn::ListBox* list)
{
    // Only keys that stand for a byte can begin a name.
    if (!list || key <= 0 || key > 255)
        return;
    const int row = find_first_letter((char)key, list->getSelected());
    if (row >= 0)
        list->setSelected(row);
}

int FileListModel::find_first_letter(char c, int current)
{
    const FileList* list = get_file_list(mFileType);
    if (!list)
        return -1;
    // With the selection at 5, the search runs from row 6 to the end, then from row 0 if nothing
    // later matched. The first byte must match exactly, case included.
    const int start = current < 0 ? 0 : current + 1;
    for (int i = start; i < list->count; i++)
        if (list->items[i] && list->items[i][0] == c)
            return i;
    if (current > 0)
        for (int i = 0; i < list->count; i++)
            if (list->items[i] && list->items[i][0] == c)
                return i;
    return -1;
}

ServerListModel::ServerListModel(VKClickListBox* rooms, const int* display_order) : mRooms(rooms), mOrder(display_order)
{}

int ServerListModel::read_selected(ServerListEntry* out)
{
    ServerList* list = get_server_list();
    if (!mRooms || !mOrder || !list)
        return 1;
    const int row = mRooms->getSelected();
    if (row < 0 || serverlist_num_entries(list) <= 0)
        return 1;
    // The row must fall inside both the order table and the rooms now visible before it can index
    // mOrder.
    if (row >= SERVER_LIST_SLOTS || row >= serverlist_visible_count(list))
        return 1;
    const int slot = mOrder[row];
    if (slot < 0)
        return 1;
    return serverlist_slot_read(serverlist_slot(list, slot), out) == 0 ? 0 : 1;
}

// The selected room as last copied out: too large for the stack, and only the main thread asks.
static ServerListEntry room;

int ServerListModel::getNumberOfElements()
{
    if (read_selected(&room) != 0)
        return 0;
    int n = 0;
    // Counting stops at the first empty name, so names after a gap are not listed.
    while (n < SERVER_MODEL_PLAYERS && room.players[n][0])
        n++;
    return n;
}

std::string ServerListModel::getElementAt(int i)
{
    if (i < 0 || i >= SERVER_LIST_PLAYERS || read_selected(&room) != 0)
        return "";
    return field_text(room.players[i], SERVER_LIST_PLAYER_SIZE);
}

// Server counts are trusted no further than the lists they index.
static int clamp_count(int n, int most) { return n < 0 ? 0 : (n > most ? most : n); }

int bout_model_bouts() { return clamp_count(get_client_state()->num_bouts, BOUT_MODEL_BOUTS); }

int bout_model_spectators() { return clamp_count(get_client_state()->num_spectators, BOUT_MODEL_SPECTATORS); }

int BoutListModel::getNumberOfElements() { return bout_model_bouts() + bout_model_spectators(); }

std::string BoutListModel::getElementAt(int i)
{
    const int bouts = bout_model_bouts();
    if (i >= 0 && i < bouts) {
        const Bout* b = bout_get(i);
        return b ? field_text(b->nick, BOUT_TEXT_SIZE) : "---";
    }
    // Rows after the bouts are spectators: with 3 bouts, row 4 is spectator 1.
    const int s = i - bouts;
    const UserList* specs = get_spectator_list();
    if (i >= 0 && s < bout_model_spectators() && s < USER_LIST_ROWS && specs)
        return field_text(specs->names[s], USER_NAME_SIZE);
    return "---";
}

const PopUpMenuItem popup_menu_items[POPUP_MENU_ITEMS + 1] = {
    {0, "Whisper"},    {1, "Kick"},        {2, "Mute"},         {3, "Un Mute"},
    {4, "Force Spec"}, {5, "Force Enter"}, {6, "Nudge Up"},     {7, "Nudge Down"},
    {8, "Scramble"},   {9, "Operator"},    {10, "De Operator"}, {11, "Force Spec All"},
    {12, "Fknock"},    {13, "Add Buddy"},  {14, "Information"}, {15, ""},
};

int PopUpMenuModel::getNumberOfElements() { return POPUP_MENU_ITEMS; }

std::string PopUpMenuModel::getElementAt(int i)
{
    // Index 15, the empty row, is accepted even though the count is 15.
    if (i < 0 || i > POPUP_MENU_ITEMS)
        return "-";
    return popup_menu_items[i].label;
}
