#ifndef GUI_MULTIPLAYER_H
#define GUI_MULTIPLAYER_H

// The room browser (display 1): the rooms the refresh thread gathers, one
// row each, sortable by column and filtered by four boxes, with the players
// and a few facts of the selected room; a room is joined by a double click or
// "Connect". The window owns no room data: it reads the room list through its
// try-locks every frame, so the refresh thread never makes it wait.

#include <guichan/actionlistener.hpp>
#include <guichan/keylistener.hpp>
#include <guichan/listmodel.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/listbox.hpp>
#include <guichan/widgets/textbox.hpp>
#include <guichan/widgets/window.hpp>

#include <string>

#include "gui/gui_window.h"
#include "net/server_list.h"

class TrueTypeFont;
class VKMultiListBox;
class VKScrollArea;
class ServerListModel;

#define MULTIPLAYER_BUTTONS 10
#define MULTIPLAYER_HEADERS 7
#define MULTIPLAYER_FILTERS 4
// The room info text: 511 characters.
#define ROOM_INFO_SIZE 512
// The room name handed to the lobby: 255 characters.
#define JOIN_ROOM_NAME_MAX 255

struct MultiplayerButton {
    const char* caption;  // also the action-event id
    int x, y;
    int width;     // 0: sized to the caption
    int sort_key;  // the room list's sort key of a header; -1 for the action buttons
};
extern const MultiplayerButton multiplayer_button_table[MULTIPLAYER_BUTTONS];

// Where the window's parts go for a window of W x H (positions inside the frame, but the frame's own).
struct MultiplayerLayout {
    int frame_x, frame_y, frame_w, frame_h;
    int rooms_x, rooms_y, rooms_w, rooms_h;
    int room_list_w;
    int players_x, players_y, players_w, players_h;
    int info_x, info_y, info_w, info_h;
    int filters_y;
    int action_x[3], action_y;  // "Close", "Create", "Connect"
};
/// The layout for option values width W and height H.
MultiplayerLayout multiplayer_layout(int w, int h);

/// The player's qi from "custom/<user>/item.dat": 0 when the file is missing or the name is not a plain
/// one (letters, digits, "-", "_" and "." only, no ".."), which is then never used in a path.
int player_qi_for(const char* user);
/// The room info text of a room (each line ended by LF, cut at ROOM_INFO_SIZE - 1 characters).
void room_info_text(const ServerListEntry* room, char out[ROOM_INFO_SIZE]);

class MultiplayerListModel : public gcn::ListModel {
public:
    MultiplayerListModel();
    /// Refreshes the order copy when the order lock is free; the number of listed rooms.
    int getNumberOfElements() override;
    /// "": the room list draws its rows from the order copy.
    std::string getElementAt(int i) override;
    const int* order() const { return mOrder; }
    /// The room name of a listed row; "" for none.
    std::string room_name_at(int row);

private:
    int mOrder[SERVER_LIST_SLOTS];
};

class Multiplayer : public GuiWindow, public gcn::ActionListener, public gcn::KeyListener {
public:
    explicit Multiplayer(gcn::Container* top);
    ~Multiplayer() override;
    /// Lays the window out for the current width and height, reloads the player's qi and shows it.
    void open() override;
    void close() override;
    /// The per-frame step: takes over the rooms' news, selects row 0 when none is, builds the info text.
    void update();
    void action(const gcn::ActionEvent& event) override;
    /// Joins the selected room; nothing when no row is selected.
    void join_selected();

    // For tests.
    VKMultiListBox* room_list() { return mRooms; }
    MultiplayerListModel* room_model() { return mRoomModel; }
    gcn::ListBox* player_list() { return mPlayers; }
    gcn::TextBox* info_box() { return mInfo; }
    gcn::Container* frame() { return mFrame; }
    gcn::Button* button(int i) { return i >= 0 && i < MULTIPLAYER_BUTTONS ? mButtons[i] : nullptr; }
    gcn::CheckBox* filter(int i) { return i >= 0 && i < MULTIPLAYER_FILTERS ? mFilters[i] : nullptr; }
    VKScrollArea* scroll_area(int i) { return i >= 0 && i < 2 ? mScroll[i] : nullptr; }

private:
    /// Lays the window out for the current width and height; that layout.
    MultiplayerLayout apply_layout();

    VKMultiListBox* mRooms;
    gcn::Container* mFrame;
    MultiplayerListModel* mRoomModel;
    ServerListModel* mPlayerModel;
    gcn::ListBox* mPlayers;
    VKScrollArea* mScroll[2];
    gcn::Button* mButtons[MULTIPLAYER_BUTTONS];
    gcn::Label* mTitle;
    gcn::TextBox* mInfo;
    gcn::CheckBox* mFilters[MULTIPLAYER_FILTERS];
    TrueTypeFont* mTitleFont;
    int mInfoHeight;
};

/// Clears the room list's selection, gives it the room model, fits its height and sets its player qi
/// from the logged-in user's customisation file.
void attach_room_model(VKMultiListBox* rooms, MultiplayerListModel* model);

#endif
