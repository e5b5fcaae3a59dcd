#include "gui/create_room.h"

#include <stdio.h>
#include <string.h>

#include <string>

#include "base/options.h"
#include "custom/belts.h"
#include "gui/edit_field.h"
#include "gui/screens.h"
#include "gui/truetypefont.h"
#include "net/game_connection.h"
#include "net/match_commands.h"
#include "script/console_ops.h"

#define CREATE_FIELD_X 160
#define CREATE_FIELD_WIDTH 120
#define CREATE_BUTTON_Y_FOLDED 50
#define CREATE_BUTTON_Y_UNFOLDED 200
#define CREATE_ROOM_Y 200
// The room name handed to the lobby: 255 characters.
#define CREATE_ROOM_NAME_MAX 255

static const char* const create_labels[CREATE_ROOM_ROWS] = {
    "Room Name:", "Password:", "Max Player:", "Min Belt:", "Max Belt:", "Desc:",
};

enum { STEP_MIN_UP = 0, STEP_MIN_DOWN, STEP_MAX_UP, STEP_MAX_DOWN };
static const char* const stepper_captions[4] = {"+", "-", "+", "-"};
static const char* const stepper_ids[4] = {"min+", "min-", "max+", "max-"};

// One option line: the text without line breaks (so it cannot start a second command), cut so that the
// line feed always fits.
static void option_line(char* out, const char* format, const char* text)
{
    std::string clean(text ? text : "");
    for (char& c : clean)
        if (c == '\r' || c == '\n')
            c = ' ';
    const size_t room = ROOM_OPTION_LINE_SIZE - 1 - (strlen(format) - 2);
    if (clean.size() > room)
        clean.resize(room);
    snprintf(out, ROOM_OPTION_LINE_SIZE, format, clean.c_str());
}

// The leading decimal number of a text; 0 when it does not start with a digit.
static int leading_number(const char* text)
{
    int n = 0;
    for (const char* p = text; *p >= '0' && *p <= '9'; p++) {
        if (n > 99999999)
            break;
        n = n * 10 + (*p - '0');
    }
    return n;
}

int room_option_lines(const RoomOptions* o, char lines[ROOM_OPTION_LINES][ROOM_OPTION_LINE_SIZE])
{
    int n = 0;
    if (o->password && o->password[0])
        option_line(lines[n++], "passwd %s\n", o->password);
    if (o->max_players && o->max_players[0])
        snprintf(lines[n++], ROOM_OPTION_LINE_SIZE, "maxclients %i\n", leading_number(o->max_players));
    if (o->min_belt > 0 && o->min_belt <= CREATE_BELT_STEPS) {
        const int qi = get_belt_qi(NUM_BELTS - o->min_belt);
        // White admits everybody: no line is needed, and the other options still go out.
        if (qi > 0)
            snprintf(lines[n++], ROOM_OPTION_LINE_SIZE, "minbelt %i\n", qi);
    }
    if (o->max_belt > 0 && o->max_belt < CREATE_BELT_STEPS) {
        // The highest qi that still holds the chosen belt; Elite has no higher belt and no bound.
        const int qi = get_belt_qi(NUM_BELTS - 1 - o->max_belt) - 1;
        snprintf(lines[n++], ROOM_OPTION_LINE_SIZE, "maxbelt %i\n", qi);
    }
    if (o->desc && o->desc[0])
        option_line(lines[n++], "desc %s\n", o->desc);
    return n;
}

int clamp_belt_step(int n, int other, int is_min)
{
    if (n < 1)
        return 0;
    if (n > CREATE_BELT_STEPS)
        n = CREATE_BELT_STEPS;
    if (other > 0 && (is_min ? other < n : other > n))
        n = other;
    return n;
}

CreateRoom::CreateRoom(gcn::Container* top) : GuiWindow(top), mPending(false), mMinBelt(0), mMaxBelt(0)
{
    mPendingRoom[0] = '\0';
    mFont1 = new TrueTypeFont(1);
    mFont1->setColor(255, 255, 255, 255);
    mFont2 = new TrueTypeFont(2);
    mFont2->setColor(255, 255, 255, 255);
    const gcn::Color button_base(172, 0, 0, 255);

    for (int row = 0; row < CREATE_ROOM_ROWS; row++) {
        mLabels[row] = new gcn::Label(create_labels[row]);
        mLabels[row]->setFont(mFont2);
        mLabels[row]->adjustSize();
        gcn::TextField* f = new gcn::EditField("");
        f->setFont(mFont1);
        f->adjustSize();
        f->setWidth(CREATE_FIELD_WIDTH);
        f->setBackgroundColor(gcn::Color(24, 24, 24, 255));
        f->setForegroundColor(gcn::Color(255, 255, 255, 255));
        mFields[row] = f;
    }
    // The belt fields only show what the steppers chose.
    mFields[CREATE_ROW_MIN_BELT]->setEnabled(false);
    mFields[CREATE_ROW_MAX_BELT]->setEnabled(false);

    mCancel = new gcn::Button("cancel");
    mCreate = new gcn::Button("create");
    mOption = new gcn::Button("option");
    gcn::Button* sized[3] = {mCancel, mCreate, mOption};
    const char* sized_ids[3] = {"cancel", "create", "option"};
    for (int i = 0; i < 3; i++) {
        sized[i]->setActionEventId(sized_ids[i]);
        sized[i]->setFont(mFont2);
        sized[i]->adjustSize();
    }
    const int side = mFields[CREATE_ROW_MIN_BELT]->getHeight();
    for (int i = 0; i < 4; i++) {
        mSteppers[i] = new gcn::Button(stepper_captions[i]);
        mSteppers[i]->setActionEventId(stepper_ids[i]);
        mSteppers[i]->setFont(mFont2);
        mSteppers[i]->setSize(side, side);
    }
    gcn::Button* all[7] = {mCancel, mCreate, mOption, mSteppers[0], mSteppers[1], mSteppers[2], mSteppers[3]};
    for (gcn::Button* b : all) {
        b->setBaseColor(button_base);
        b->addActionListener(this);
    }

    mWindow = new gcn::Window("Create Room");
    mWindow->setFont(mFont2);
    mWindow->setTitleBarHeight(30);
    mWindow->setBaseColor(gcn::Color(172, 0, 0, 250));
    mWindow->add(mLabels[CREATE_ROW_NAME], 0, 10);
    const int cancel_x = 190 - mCancel->getWidth();
    mWindow->add(mCancel, cancel_x, CREATE_BUTTON_Y_FOLDED);
    mWindow->add(mCreate, 220, CREATE_BUTTON_Y_FOLDED);
    // Left of cancel, but never past the frame's left edge, where its caption would be cut.
    int option_x = cancel_x - mOption->getWidth() - 30;
    if (option_x < 0)
        option_x = 0;
    mWindow->add(mOption, option_x, CREATE_BUTTON_Y_FOLDED);
    // Folded, the frame keeps this size: the room-name field and the option rows come after it.
    mWindow->resizeToContent();
    mWindow->add(mFields[CREATE_ROW_NAME], CREATE_FIELD_X, 12);
    for (int row = 1; row < CREATE_ROOM_ROWS; row++) {
        mWindow->add(mLabels[row], 0, 40 + 30 * (row - 1));
        mWindow->add(mFields[row], CREATE_FIELD_X, 42 + 30 * (row - 1));
        mLabels[row]->setVisible(false);
        mFields[row]->setVisible(false);
    }
    const int min_y = mFields[CREATE_ROW_MIN_BELT]->getY();
    const int max_y = mFields[CREATE_ROW_MAX_BELT]->getY();
    mWindow->add(mSteppers[STEP_MIN_UP], CREATE_FIELD_X + CREATE_FIELD_WIDTH, min_y);
    mWindow->add(mSteppers[STEP_MIN_DOWN], CREATE_FIELD_X - side, min_y);
    mWindow->add(mSteppers[STEP_MAX_UP], CREATE_FIELD_X + CREATE_FIELD_WIDTH, max_y);
    mWindow->add(mSteppers[STEP_MAX_DOWN], CREATE_FIELD_X - side, max_y);
    for (gcn::Button* s : mSteppers)
        s->setVisible(false);
}

CreateRoom::~CreateRoom()
{
    for (int row = 0; row < CREATE_ROOM_ROWS; row++) {
        delete mLabels[row];
        delete mFields[row];
    }
    for (gcn::Button* s : mSteppers)
        delete s;
    delete mCancel;
    delete mCreate;
    delete mOption;
    delete mWindow;
    delete mFont1;
    delete mFont2;
}

void CreateRoom::empty_options()
{
    for (int row = 1; row < CREATE_ROOM_ROWS; row++)
        mFields[row]->setText("");
    mMinBelt = 0;
    mMaxBelt = 0;
}

void CreateRoom::set_folded(bool folded)
{
    for (int row = 1; row < CREATE_ROOM_ROWS; row++) {
        mLabels[row]->setVisible(!folded);
        mFields[row]->setVisible(!folded);
    }
    for (gcn::Button* s : mSteppers)
        s->setVisible(!folded);
    const int buttons_y = folded ? CREATE_BUTTON_Y_FOLDED : CREATE_BUTTON_Y_UNFOLDED;
    mCancel->setY(buttons_y);
    mCreate->setY(buttons_y);
    mOption->setY(buttons_y);
    mOption->setVisible(folded);
    if (folded)
        mWindow->setHeight(CREATE_ROOM_FOLDED_HEIGHT);
    else
        mWindow->resizeToContent();
}

void CreateRoom::open()
{
    const int w = option_value(OPT_WIDTH);
    if (show(mWindow, w / 2 - mWindow->getWidth() / 2, CREATE_ROOM_Y))
        empty_options();
}

void CreateRoom::close()
{
    if (!mOpen)
        return;
    if (!mPending)
        empty_options();
    set_folded(true);
    hide();
}

void CreateRoom::keyPressed(gcn::KeyEvent& event) { (void)event; }

void CreateRoom::step_belt(bool is_min, int delta)
{
    int& step = is_min ? mMinBelt : mMaxBelt;
    step = clamp_belt_step(step + delta, is_min ? mMaxBelt : mMinBelt, is_min);
    gcn::TextField* field = mFields[is_min ? CREATE_ROW_MIN_BELT : CREATE_ROW_MAX_BELT];
    field->setText(step ? get_belt_name(get_belt_qi(NUM_BELTS - step)) : "");
}

void CreateRoom::action(const gcn::ActionEvent& event)
{
    const std::string& id = event.getId();
    if (id == "cancel") {
        // Options typed and left by cancel are dropped, not kept for a later room.
        mPending = false;
        close();
    } else if (id == "create") {
        create_room();
    } else if (id == "option") {
        set_folded(false);
    } else if (id == "min+" || id == "min-") {
        step_belt(true, id == "min+" ? 1 : -1);
    } else if (id == "max+" || id == "max-") {
        step_belt(false, id == "max+" ? 1 : -1);
    }
}

void CreateRoom::create_room()
{
    const std::string name = mFields[CREATE_ROW_NAME]->getText();
    if (name.empty() || name == " ")
        return;
    snprintf(mPendingRoom, sizeof mPendingRoom, "%.*s", CREATE_ROOM_NAME_MAX, name.c_str());
    // The options wait only for a room that was joined; a failed join forgets them.
    mPending = console_join_room(mPendingRoom) == 0;
    close();
    if (!mPending)
        empty_options();
    leave_multiplayer_screen();
    leave_main_menu_screen();
}

void CreateRoom::send_options()
{
    if (!mPending)
        return;
    mPending = false;
    // A NEWGAME of another room (the player moved on) never gets this room's password.
    if (strcmp(get_joined_room_name(), mPendingRoom) == 0) {
        const std::string password = mFields[CREATE_ROW_PASSWORD]->getText();
        const std::string players = mFields[CREATE_ROW_MAX_PLAYERS]->getText();
        const std::string desc = mFields[CREATE_ROW_DESC]->getText();
        const RoomOptions o = {password.c_str(), players.c_str(), mMinBelt, mMaxBelt, desc.c_str()};
        char lines[ROOM_OPTION_LINES][ROOM_OPTION_LINE_SIZE];
        const int n = room_option_lines(&o, lines);
        if (net_game_connected()) {
            // A failed line is left for the server to notice, but one whose write had to drop a
            // server that stopped reading is told, and nothing more goes to it.
            for (int i = 0; i < n; i++) {
                if (net_send_cmd(lines[i]) == -1 && !net_game_connected()) {
                    net_lost_contact();
                    break;
                }
            }
        }
    }
    empty_options();
}
