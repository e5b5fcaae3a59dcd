#ifndef GUI_LIST_MODELS_H
#define GUI_LIST_MODELS_H

// The list boxes' views of data that lives elsewhere: a file list, the
// players of the room selected in the room browser, the room's bouts and
// spectators, and the HUD's pop-up commands. Every call reads the live data;
// no model caches a count. Main thread only.

#include <guichan/listmodel.hpp>
#include <guichan/widgets/listbox.hpp>

#include <string>
#include <vector>

struct FileList;
struct ServerListEntry;
class VKClickListBox;

// The file browser's search text keeps this many characters.
#define FILE_FILTER_SIZE 256
// The room browser's player list shows at most this many names of a room.
#define SERVER_MODEL_PLAYERS 16
// Bouts and spectators a server can announce; larger counts are cut to these.
#define BOUT_MODEL_BOUTS 32
#define BOUT_MODEL_SPECTATORS 32
// The HUD's pop-up commands; the table holds one empty row after them.
#define POPUP_MENU_ITEMS 15

class FileListModel : public gcn::ListModel {
public:
    /// A model of file list `file_type` (0 replays, 1 scripts, 2 mods, 3 shaders), unfiltered.
    explicit FileListModel(int file_type);
    /// The filtered names when the filter matched any, else the whole list (0 when it is missing).
    int getNumberOfElements() override;
    /// Name i as getNumberOfElements counts them; "" out of range.
    std::string getElementAt(int i) override;
    /// Keeps the names that begin with `text` (case-insensitive, first 256 characters); an empty or
    /// null text, or one that matches nothing, shows the whole list.
    void set_filter(const char* text);
    /// The first name from index current + 1 (0 when current is negative) whose first byte is c,
    /// wrapping to the top once when current > 0. Returns its index in the whole list, or -1.
    int find_first_letter(char c, int current);
    /// The file windows' letter keys: selects in list the next name starting with the key's byte
    /// (find_first_letter from the list's selection). Keys that stand for no byte do nothing.
    void select_by_key(int key, gcn::ListBox* list);
    /// Copies the name selected in list into out (size bytes, cut to fit). Returns 0, 1 with no row
    /// selected or an empty name.
    int selected_name(const gcn::ListBox* list, char* out, size_t size);
    /// The file windows' keys: true for Enter with rows listed (the caller loads); any other key
    /// goes to select_by_key.
    bool key_loads(int key, gcn::ListBox* list);

private:
    std::vector<int> mFiltered;  // indices into the list: a rescan cannot leave them dangling
    char mSearch[FILE_FILTER_SIZE + 1];
    int mFileType;
};

class ServerListModel : public gcn::ListModel {
public:
    /// Players of the room selected in `rooms`, found through `display_order` (SERVER_LIST_SLOTS slot
    /// indices, the room model's copy); neither is owned.
    ServerListModel(VKClickListBox* rooms, const int* display_order);
    /// Leading non-empty player names of the selected room, at most 16; 0 with no selection or rooms.
    int getNumberOfElements() override;
    /// Player name i of the selected room; "" when there is none.
    std::string getElementAt(int i) override;

private:
    /// Copies the selected room into *out; returns 0, or 1 when no room is selected or listed.
    int read_selected(ServerListEntry* out);

    VKClickListBox* mRooms;
    const int* mOrder;
};

class BoutListModel : public gcn::ListModel {
public:
    /// The room's bouts and then its spectators, each count cut to 0..32.
    int getNumberOfElements() override;
    /// Bout i's nick, else spectator i - bouts' name; "---" for anything missing or out of range.
    std::string getElementAt(int i) override;
};

/// Bouts of the room as the bout list shows them: num_bouts cut to 0..32.
int bout_model_bouts();
/// Spectators as the bout list shows them: num_spectators cut to 0..32.
int bout_model_spectators();

struct PopUpMenuItem {
    int index;
    const char* label;
};

/// The HUD's pop-up rows, "Whisper" .. "Information", then one row with an empty label.
extern const PopUpMenuItem popup_menu_items[POPUP_MENU_ITEMS + 1];

class PopUpMenuModel : public gcn::ListModel {
public:
    /// 15.
    int getNumberOfElements() override;
    /// The label of row i (0..15, row 15 empty); "-" for any other index.
    std::string getElementAt(int i) override;
};

#endif
