#ifndef GUI_CREATE_ROOM_H
#define GUI_CREATE_ROOM_H

// The create-room window (display 31): a room is made by joining a name that
// does not exist yet, and its options (password, size, belt range,
// description) wait until the new room's game server starts its first game.
// They are sent only to that room: a later room, a failed join or a cancel
// drops them, so a password never reaches a room it was not typed for.

#include <guichan/actionlistener.hpp>
#include <guichan/keylistener.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/textfield.hpp>
#include <guichan/widgets/window.hpp>

#include "gui/gui_window.h"

class TrueTypeFont;

// Rows: room name, password, max players, min belt, max belt, description.
#define CREATE_ROOM_ROWS 6
#define CREATE_ROW_NAME 0
#define CREATE_ROW_PASSWORD 1
#define CREATE_ROW_MAX_PLAYERS 2
#define CREATE_ROW_MIN_BELT 3
#define CREATE_ROW_MAX_BELT 4
#define CREATE_ROW_DESC 5
// Belt steps 1 (White) .. 21 (Elite); 0 is no limit.
#define CREATE_BELT_STEPS 21
// Each option line is formatted into this many bytes.
#define ROOM_OPTION_LINE_SIZE 256
// Lines send_options may send.
#define ROOM_OPTION_LINES 5
// Frame height while folded.
#define CREATE_ROOM_FOLDED_HEIGHT 117

// What the option rows hold when the options go out.
struct RoomOptions {
    const char* password;
    const char* max_players;
    int min_belt;  // 0..21 steps
    int max_belt;
    const char* desc;
};

/// Formats the option lines in the order they are sent: "passwd %s\n", "maxclients %i\n",
/// "minbelt %i\n", "maxbelt %i\n", "desc %s\n", each cut to 255 characters with its line feed kept.
/// A White minimum is no restriction and an Elite maximum has no higher belt to bound it: neither gets
/// a line. Returns the number of lines written into lines.
int room_option_lines(const RoomOptions* options, char lines[ROOM_OPTION_LINES][ROOM_OPTION_LINE_SIZE]);
/// The belt step n after clamping to 0..21 and to the other limit: a minimum never above a set maximum
/// (is_min 1), a maximum never below a set minimum (is_min 0).
int clamp_belt_step(int n, int other, int is_min);

class CreateRoom : public GuiWindow, public gcn::ActionListener, public gcn::KeyListener {
public:
    explicit CreateRoom(gcn::Container* top);
    ~CreateRoom() override;
    /// Shows the folded window at (W/2 - width/2, 200) with the option rows emptied; the room name stays.
    void open() override;
    /// Folds and removes the window; the option rows are emptied unless options are pending.
    void close() override;
    void action(const gcn::ActionEvent& event) override;
    /// Keys do nothing here.
    void keyPressed(gcn::KeyEvent& event) override;
    /// Joins the typed room and keeps the options for it; a blank name does nothing.
    void create_room();
    /// At a NEWGAME: sends the pending options when the joined room is the created one, then forgets
    /// them; options for another room are dropped unsent.
    void send_options();

    // For tests.
    gcn::TextField* field(int row) { return row >= 0 && row < CREATE_ROOM_ROWS ? mFields[row] : nullptr; }
    gcn::Button* cancel_button() { return mCancel; }
    gcn::Button* create_button() { return mCreate; }
    gcn::Button* option_button() { return mOption; }
    gcn::Window* window() { return mWindow; }
    bool options_pending() const { return mPending; }
    int min_belt() const { return mMinBelt; }
    int max_belt() const { return mMaxBelt; }
    bool is_unfolded() const { return mFields[CREATE_ROW_DESC]->isVisible(); }

private:
    void empty_options();
    /// Hides the option rows and their steppers and shows "option" (true), or the reverse.
    void set_folded(bool folded);
    /// Moves the minimum (is_min) or maximum belt by delta steps, clamped by clamp_belt_step, and
    /// shows its name in the belt's field (empty when unset).
    void step_belt(bool is_min, int delta);

    gcn::Label* mLabels[CREATE_ROOM_ROWS];
    gcn::Button* mCancel;
    gcn::Button* mCreate;
    gcn::TextField* mFields[CREATE_ROOM_ROWS];
    gcn::Window* mWindow;
    TrueTypeFont* mFont1;
    TrueTypeFont* mFont2;
    bool mPending;
    // The room the pending options belong to (the name joined by create).
    char mPendingRoom[ROOM_OPTION_LINE_SIZE];
    gcn::Button* mSteppers[4];  // min+, min-, max+, max-
    gcn::Button* mOption;
    int mMinBelt;
    int mMaxBelt;
};

#endif
