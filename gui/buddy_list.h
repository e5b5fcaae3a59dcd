#ifndef GUI_BUDDY_LIST_H
#define GUI_BUDDY_LIST_H

// The buddy list window (display 36, Ctrl+B): each buddy's name, belt, when
// the buddy was last seen and the room the buddy was last found in. The
// buddies themselves are net/buddies.h's; this window keeps only the texts it
// shows, refreshed from the clients of the player's own room when it opens or
// changes, and from the room list whenever its number of rooms changes.

#include <guichan/actionlistener.hpp>
#include <guichan/keylistener.hpp>
#include <guichan/listmodel.hpp>
#include <guichan/mouselistener.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/textfield.hpp>
#include <guichan/widgets/window.hpp>

#include <ctime>
#include <string>

#include "gui/gui_window.h"
#include "gui/vk_list_box.h"

class TrueTypeFont;
class VKScrollArea;

#define BUDDY_STATUS_SIZE 128
#define BUDDY_TEXT_SIZE 32
// Names of two characters or fewer are ignored by Add and Remove.
#define BUDDY_NAME_MIN 3

// What the window shows of one buddy.
struct BuddyTexts {
    char name[64];                    // the buddy these texts belong to
    char status[BUDDY_STATUS_SIZE];   // the room last found in, or "offline"
    char last_seen[BUDDY_TEXT_SIZE];  // "never seen", "seconds ago", ...
    char belt[BUDDY_TEXT_SIZE];       // "unknown belt" until a qi is known
};

/// The buddy list's clock: the local wall-clock time as seconds since 1970 by the POSIX formula.
int buddy_clock();
/// The same for a broken-down local time.
int buddy_clock_of(const struct tm* t);
/// The last-seen text of a buddy seen at `last_seen` (negative: never) when the clock reads `now`.
void format_last_seen(int last_seen, int now, char out[BUDDY_TEXT_SIZE]);
/// The texts of buddy `index` (defaults for a buddy not shown before); nullptr outside the list.
BuddyTexts* buddy_texts(int index);
/// Forgets every buddy's texts (tests; a new list).
void buddy_texts_reset();
/// Updates the buddies among the clients and spectators of the player's own room: last-seen text from
/// the previous time, belt and qi from the client's entry, last-seen time now.
void scan_current_room();
/// When the room list's number of rooms differs from *last_count: stores it and updates every buddy's
/// last-seen text and each listed buddy's status (the room's name).
void scan_room_list(int* last_count);

class BuddyListModel : public gcn::ListModel {
public:
    int getNumberOfElements() override;
    std::string getElementAt(int i) override;
};

class BuddyClickListBox : public VKClickListBox {
public:
    BuddyClickListBox();
    /// The rows' font (not owned).
    void setRowFont(TrueTypeFont* font) { mFont = font; }
    /// Scans the room list, then draws the visible rows' four columns.
    void draw(gcn::Graphics* graphics) override;
    int last_room_count() const { return mLastRoomCount; }

private:
    TrueTypeFont* mFont;
    int mLastRoomCount;
};

class BuddyList : public GuiWindow, public gcn::ActionListener, public gcn::KeyListener, public gcn::MouseListener {
public:
    explicit BuddyList(gcn::Container* top);
    ~BuddyList() override;
    /// Shows the list at (100, 50) with no row selected, after a scan of the player's room.
    void open() override;
    /// Writes the buddies' file and removes the window.
    void close() override;
    void action(const gcn::ActionEvent& event) override;
    /// Keys do nothing here.
    void keyPressed(gcn::KeyEvent& event) override;
    void mouseWheelMovedUp(gcn::MouseEvent& event) override;
    void mouseWheelMovedDown(gcn::MouseEvent& event) override;
    /// Adds the name field's buddy (more than two characters).
    void add();

    // For tests.
    gcn::TextField* name_field() { return mName; }
    BuddyClickListBox* list() { return mList; }
    gcn::Window* frame() { return mFrame; }

private:
    void take_selected_name();

    gcn::Window* mFrame;
    TrueTypeFont* mFont;
    BuddyClickListBox* mList;
    BuddyListModel* mModel;
    VKScrollArea* mScroll;
    gcn::Button* mAdd;
    gcn::Button* mRemove;
    gcn::Button* mJoin;
    gcn::Button* mClose;
    gcn::TextField* mName;
};

#endif
