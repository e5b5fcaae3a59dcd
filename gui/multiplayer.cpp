/*
 * Runs the room browser: multiplayer_layout turns the width and height options into positions, the
 * constructor builds the widgets from the button and filter tables, and open lays them out,
 * attaches the room model and shows the frame. The room model keeps its own copy of the room
 * order, refreshed only when that copy can be taken without waiting, and the room list and player
 * model both read it. Each update reads the listed rooms into the one static read_room and writes
 * the selected room's facts into the info box. Header clicks sort, filter boxes set the list's
 * filters, and a double click or Connect joins the selected room by name.
 */
#include "gui/multiplayer.h"

#include <stdio.h>
#include <string.h>

#include <memory>

#include "base/options.h"
#include "custom/custom_lines.h"
#include "custom/customs.h"
#include "gui/list_models.h"
#include "gui/screens.h"
#include "gui/truetypefont.h"
#include "gui/vk_check_box.h"
#include "gui/vk_multi_list_box.h"
#include "gui/vk_scroll_area.h"
#include "net/game_state.h"
#include "script/console_ops.h"

// Frame top on the screen, top of both lists inside the frame, and the width of the side column
// that holds the players and the info box.
#define MULTIPLAYER_FRAME_Y 10
#define MULTIPLAYER_LIST_Y 90
#define MULTIPLAYER_SIDE_WIDTH 185
// A user name in a customisation path: longer ones are not looked up.
#define QI_USER_MAX 64

// Rows 0 to 6 are the column headers (MULTIPLAYER_HEADERS), each sorting by its key; rows 7 to 9
// are Close, Create and Connect, whose table positions apply_layout replaces. Captions are also
// the ids action matches.
const MultiplayerButton multiplayer_button_table[MULTIPLAYER_BUTTONS] = {
    {"#+", 1, 60, 0, SORT_INDEX},
    {"Desc", 40, 60, 0, SORT_DESC},
    {"Room", 250, 60, 0, SORT_ROOM},
    {"Mod", 380, 60, 0, SORT_MOD},
    {"Players", 520, 60, 0, SORT_PLAYERS},
    {"Min Belt", 590, 60, 0, SORT_MIN_BELT},
    {"Max Belt", 665, 60, 0, SORT_MAX_BELT},
    {"Close", 679, 600, 80, -1},
    {"Create", 779, 600, 80, -1},
    {"Connect", 879, 600, 80, -1},
};
// apply_layout moves buttons BUTTON_CLOSE to BUTTON_CLOSE + 2 with action_x[0..2], so Close,
// Create and Connect must keep rows 7, 8 and 9 in that order.
#define BUTTON_CLOSE 7

// The four filter arrays run in parallel: box i takes caption i, action id i, x i and call i.
static const char* const filter_captions[MULTIPLAYER_FILTERS] = {"Belt Restriction", "Hide Password Servers",
                                                                 "Official Servers", "Live Tournaments"};
static const char* const filter_ids[MULTIPLAYER_FILTERS] = {"showAllBelt", "showAllPassword", "showAllOfficial",
                                                            "showAllTourney"};
static const int filter_x[MULTIPLAYER_FILTERS] = {0, 150, 350, 500};
typedef void (*FilterFn)(ServerList*, int);
static const FilterFn filter_calls[MULTIPLAYER_FILTERS] = {serverlist_set_all_belts, serverlist_set_password_filter,
                                                           serverlist_set_official_filter,
                                                           serverlist_set_tourney_filter};

static int min_int(int a, int b) { return a < b ? a : b; }

MultiplayerLayout multiplayer_layout(int w, int h)
{
    MultiplayerLayout l;
    // Frame width is 720 up to a 720-wide screen, then the screen width capped at 960; it is
    // centred only from 960 up, so between 721 and 959 it starts at x 0.
    l.frame_w = w <= 720 ? 720 : min_int(w, 960);
    l.frame_h = h < 320 ? 300 : h - 20;
    l.frame_x = w >= 960 ? (w - l.frame_w) / 2 : 0;
    l.frame_y = MULTIPLAYER_FRAME_Y;
    l.rooms_x = 0;
    l.rooms_y = MULTIPLAYER_LIST_Y;
    l.rooms_w = w <= 920 ? 720 : min_int(w, 960) - 200;
    l.rooms_h = h < 320 ? 100 : h - 220;
    l.room_list_w = l.frame_w - 10;
    // The side column starts 10 past the rooms area in both cases: 720 + 10 = 730, or at 1280 wide
    // 960 - 200 + 10 = 770.
    l.players_x = w <= 920 ? 730 : min_int(w, 960) - 190;
    l.players_y = MULTIPLAYER_LIST_Y;
    l.players_w = MULTIPLAYER_SIDE_WIDTH;
    // Players and info together match the rooms area's height: below 320 it is 50 + 50 = 100, up
    // to 521 the two halves of h - 220 (h 401: 91 and 90), above that h - 370 and 150 (h 600: 230
    // and 150).
    if (h < 320)
        l.players_h = 50;
    else if (h <= 521)
        l.players_h = (h - 220) - (h - 220) / 2;
    else
        l.players_h = h - 370;
    l.info_x = l.players_x;
    l.info_y = l.players_y + l.players_h;
    l.info_w = MULTIPLAYER_SIDE_WIDTH;
    if (h >= 522)
        l.info_h = 150;
    else if (h < 320)
        l.info_h = 50;
    else
        l.info_h = (h - 220) / 2;
    l.filters_y = h < 320 ? 200 : h - 120;
    // From 960 wide the action buttons keep their table x and share the filter row's y; narrower
    // they go to the left, 20 below the filters (h 600: filters at 480, buttons at 500).
    if (w >= 960) {
        l.action_x[0] = 679;
        l.action_x[1] = 779;
        l.action_x[2] = 879;
        l.action_y = h < 320 ? 200 : h - 120;
    } else {
        l.action_x[0] = 1;
        l.action_x[1] = 101;
        l.action_x[2] = 201;
        l.action_y = h < 320 ? 220 : h - 100;
    }
    return l;
}

// A name that can stand in a path as one folder: no separators, no "..", nothing but plain characters.
static bool plain_user_name(const char* user)
{
    // Null, empty, over 64 characters or holding ".." fail before any character is checked; "a.b"
    // passes, "a..b" does not.
    if (!user || !user[0] || strlen(user) > QI_USER_MAX || strstr(user, ".."))
        return false;
    for (const char* p = user; *p; p++) {
        const char c = *p;
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

int player_qi_for(const char* user)
{
    if (!plain_user_name(user))
        return 0;
    // Room enough for the longest accepted name: 7 + 64 + 9 characters plus the terminator is 81
    // of 96.
    char path[QI_USER_MAX + 32];
    snprintf(path, sizeof path, "custom/%s/item.dat", user);
    std::unique_ptr<PlayerCustoms> customs(new PlayerCustoms());
    // A load result of 1 gives qi 0; any other result returns the loaded belt field.
    if (load_customs(path, customs.get()) == 1)
        return 0;
    return customs->belt;
}

// Appends one line when it fits whole; a line that does not is cut at the buffer's end.
static void info_line(char* out, size_t* used, const char* text)
{
    // room is what is left before the terminator: with 500 used, a 20-character line copies 11 and
    // every later call copies nothing, while out stays terminated.
    const size_t room = ROOM_INFO_SIZE - 1 - *used;
    size_t n = strlen(text);
    if (n > room)
        n = room;
    memcpy(out + *used, text, n);
    *used += n;
    out[*used] = '\0';
}

void room_info_text(const ServerListEntry* room, char out[ROOM_INFO_SIZE])
{
    size_t used = 0;
    out[0] = '\0';
    char line[ROOM_INFO_SIZE];
    // The line buffer is as large as out, so a room name of 511 or more characters is cut by
    // snprintf, loses its LF and fills the text alone.
    snprintf(line, sizeof line, "%s\n", room->room_name);
    info_line(out, &used, line);
    if (room->rules.mod[0]) {
        snprintf(line, sizeof line, "%s\n", room->rules.mod);
        info_line(out, &used, line);
    }
    if (room->tournament > 0)
        info_line(out, &used, "Tournament in Progress\n");
    if (room->password > 0)
        info_line(out, &used, "Password Needed\n");
    const struct {
        const char* format;
        int value;
    } numbers[4] = {{"Entry Fee: %i\n", room->entry_fee},
                    {"Total Mv Betted: %i\n", room->total_bets},
                    {"Minimum Bet: %i\n", room->min_bet},
                    {"Buddies Inside: %i\n", room->buddies}};
    // Only positive values get a line: entry fee 0 and minimum bet 50 give just "Minimum Bet: 50".
    for (const auto& n : numbers) {
        if (n.value > 0) {
            snprintf(line, sizeof line, n.format, n.value);
            info_line(out, &used, line);
        }
    }
}

MultiplayerListModel::MultiplayerListModel() { memset(mOrder, 0, sizeof mOrder); }

int MultiplayerListModel::getNumberOfElements()
{
    ServerList* list = get_server_list();
    const int visible = serverlist_visible_count(list);
    // Zero or a negative count is returned as it is and no copy is tried.
    if (visible < 1)
        return visible;
    // Never waits: while a rebuild holds the order the last copy is drawn.
    if (serverlist_try_copy_order(list, mOrder) != 0)
        return visible;
    return serverlist_visible_count(list);
}

std::string MultiplayerListModel::getElementAt(int i)
{
    (void)i;
    return "";
}

// The room read for the browser: too large for the stack; main thread only.
static ServerListEntry read_room;

// Reads the room of listed row `row` (through the order copy `order`, `visible` rows listed) into
// read_room. -1 when the row lists no room, else serverlist_slot_read's result (0 read).
static int read_listed_room(ServerList* list, const int* order, int visible, int row)
{
    // Rows outside the listed count or the slot array, and order entries below 0, list no room.
    if (row < 0 || row >= visible || row >= SERVER_LIST_SLOTS || order[row] < 0)
        return -1;
    return serverlist_slot_read(serverlist_slot(list, order[row]), &read_room);
}

std::string MultiplayerListModel::room_name_at(int row)
{
    ServerList* list = get_server_list();
    // Any nonzero result, a row with no room or a failed slot read, gives an empty name.
    if (read_listed_room(list, mOrder, serverlist_visible_count(list), row) != 0)
        return "";
    return read_room.room_name;
}

void attach_room_model(VKMultiListBox* rooms, MultiplayerListModel* model)
{
    rooms->setSelected(-1);
    rooms->setListModel(model);
    rooms->setDisplayOrder(model->order());
    rooms->setSelected(-1);
    rooms->adjustSize();
    // The qi follows the lowercased login user and is 0 when that name is not a plain one or
    // loading its customs returns 1.
    rooms->setPlayerQi(player_qi_for(get_login_user_lower()));
}

Multiplayer::Multiplayer(gcn::Container* top) : GuiWindow(top), mInfoHeight(0)
{
    mRoomModel = new MultiplayerListModel();
    mTitleFont = new TrueTypeFont(2);
    mRooms = new VKMultiListBox();
    TrueTypeFont* faint = new TrueTypeFont(1);
    faint->setColor(0, 0, 0, 160);
    mRooms->setRestrictedFont(faint);
    mRooms->setActionEventId("multiplayer");
    mRooms->setBaseColor(gcn::Color(0, 0, 0, 191));
    // The player model is given the room list and the room model's order array, so both are made
    // first and the two models share the order copy that getNumberOfElements refreshes.
    mPlayerModel = new ServerListModel(mRooms, mRoomModel->order());
    mPlayers = new gcn::ListBox(mPlayerModel);
    mPlayers->setActionEventId("playerlist");
    mPlayers->setWidth(MULTIPLAYER_SIDE_WIDTH);
    mPlayers->setBaseColor(gcn::Color(0, 150, 200, 50));
    mPlayers->setWrappingEnabled(false);
    gcn::Widget* contents[2] = {mRooms, mPlayers};
    for (int i = 0; i < 2; i++) {
        mScroll[i] = new VKScrollArea(contents[i]);
        mScroll[i]->setHorizontalScrollPolicy(gcn::ScrollArea::SHOW_NEVER);
        mScroll[i]->setVerticalScrollPolicy(gcn::ScrollArea::SHOW_ALWAYS);
        mScroll[i]->setFrameSize(1);
        mScroll[i]->setOpaque(true);
    }
    for (int i = 0; i < MULTIPLAYER_BUTTONS; i++) {
        const MultiplayerButton& row = multiplayer_button_table[i];
        gcn::Button* b = new gcn::Button(row.caption);
        b->setActionEventId(row.caption);
        b->setBaseColor(gcn::Color(255, 255, 255, 100));
        b->adjustSize();
        // A width of 0 keeps the adjustSize width, so headers fit their captions and the three
        // action buttons are 80 wide.
        if (row.width > 0)
            b->setWidth(row.width);
        b->addActionListener(this);
        mButtons[i] = b;
    }
    mTitle = new gcn::Label("Multiplayer");
    mTitle->setFont(mTitleFont);
    mTitle->adjustSize();
    mInfo = new gcn::TextBox("");
    mInfo->setBaseColor(gcn::Color(0, 0, 0, 191));
    mInfo->setFrameSize(1);
    mInfo->setEditable(false);
    mInfo->setEnabled(false);
    for (int i = 0; i < MULTIPLAYER_FILTERS; i++) {
        mFilters[i] = new VKCheckBox(filter_captions[i], i == 0);
        mFilters[i]->adjustSize();
        mFilters[i]->setActionEventId(filter_ids[i]);
        mFilters[i]->addActionListener(this);
        mFilters[i]->addKeyListener(this);
    }
    mRooms->addActionListener(this);
    mRooms->addKeyListener(this);
    mPlayers->addActionListener(this);
    mPlayers->addKeyListener(this);

    mFrame = new gcn::Container();
    mFrame->setFont(mTitleFont);
    mFrame->setBaseColor(gcn::Color(255, 255, 255, 191));
    mFrame->setOpaque(true);
    mFrame->setActionEventId("windows");
    mFrame->addActionListener(this);
    mFrame->add(mTitle, 0, 20);
    mFrame->add(mScroll[0]);
    mFrame->add(mScroll[1]);
    mFrame->add(mInfo);
    for (gcn::CheckBox* c : mFilters)
        mFrame->add(c);
    for (int i = 0; i < MULTIPLAYER_BUTTONS; i++)
        mFrame->add(mButtons[i], multiplayer_button_table[i].x, multiplayer_button_table[i].y);
    // Laid out once here so every part has a size before the first open; open lays out again for
    // the options then in force.
    apply_layout();
}

Multiplayer::~Multiplayer()
{
    for (gcn::Button* b : mButtons)
        delete b;
    for (gcn::CheckBox* c : mFilters)
        delete c;
    delete mTitle;
    delete mInfo;
    delete mScroll[0];
    delete mScroll[1];
    delete mPlayers;
    delete mRooms;
    delete mPlayerModel;
    delete mRoomModel;
    delete mFrame;
    delete mTitleFont;
}

MultiplayerLayout Multiplayer::apply_layout()
{
    const MultiplayerLayout l = multiplayer_layout(option_value(OPT_WIDTH), option_value(OPT_HEIGHT));
    mRooms->setWidth(l.room_list_w);
    mFrame->setSize(l.frame_w, l.frame_h);
    mScroll[0]->setDimension(gcn::Rectangle(l.rooms_x, l.rooms_y, l.rooms_w, l.rooms_h));
    mScroll[0]->setContent(mRooms);
    mScroll[1]->setDimension(gcn::Rectangle(l.players_x, l.players_y, l.players_w, l.players_h));
    mScroll[1]->setContent(mPlayers);
    for (int i = 0; i < MULTIPLAYER_FILTERS; i++)
        mFilters[i]->setPosition(filter_x[i], l.filters_y);
    mInfo->setPosition(l.info_x, l.info_y);
    mInfo->setSize(l.info_w, l.info_h);
    // Kept for update, which gives the info box this height back after each setText, since
    // gcn::TextBox resizes itself to its text.
    mInfoHeight = l.info_h;
    // i 0 to 2 are buttons 7 to 9, matching action_x's Close, Create, Connect order.
    for (int i = 0; i < 3; i++)
        mButtons[BUTTON_CLOSE + i]->setPosition(l.action_x[i], l.action_y);
    return l;
}

void Multiplayer::open()
{
    // An open window is left as it is; otherwise the layout, the room model and the player's qi
    // are all set afresh before showing.
    if (mOpen)
        return;
    const MultiplayerLayout l = apply_layout();
    attach_room_model(mRooms, mRoomModel);
    mPlayers->setListModel(mPlayerModel);
    show(mFrame, l.frame_x, l.frame_y);
}

void Multiplayer::close() { hide(); }

void Multiplayer::update()
{
    if (!mOpen)
        return;
    if (mRooms->getSelected() < 0)
        mRooms->setSelected(0);
    // This call also refreshes the order copy; with no rooms the info box keeps its last text.
    const int n = mRoomModel->getNumberOfElements();
    if (n < 1)
        return;
    ServerList* list = get_server_list();
    const int* order = mRoomModel->order();
    // Takes over every listed room's news from the refresh thread; the copies themselves are not needed.
    const int visible = serverlist_visible_count(list);
    for (int i = 0; i < n && i < SERVER_LIST_SLOTS; i++)
        read_listed_room(list, order, visible, i);
    const int row = mRooms->getSelected();
    if (row < 0)
        return;
    // -1 (no room at the row) clears the info, 0 fills it from read_room, and any other result
    // leaves the previous text.
    const int read = read_listed_room(list, order, visible, row);
    if (read < 0) {
        mInfo->setText("");
    } else if (read == 0) {
        char text[ROOM_INFO_SIZE];
        room_info_text(&read_room, text);
        mInfo->setText(text);
    }
    mInfo->setSize(MULTIPLAYER_SIDE_WIDTH, mInfoHeight);
}

void Multiplayer::join_selected()
{
    const int row = mRooms->getSelected();
    if (row < 0)
        return;
    std::string name = mRoomModel->room_name_at(row);
    if (name.size() > JOIN_ROOM_NAME_MAX)
        name.resize(JOIN_ROOM_NAME_MAX);
    console_join_room(name.c_str());
}

void Multiplayer::action(const gcn::ActionEvent& event)
{
    const std::string& id = event.getId();
    if (id == "multiplayer") {
        // A single click only changes the selection; a double click joins and leaves the screen,
        // as Connect does.
        if (!mRooms->isDoubleClick())
            return;
        join_selected();
        leave_multiplayer_screen();
        return;
    }
    if (id == "Connect") {
        join_selected();
        leave_multiplayer_screen();
        return;
    }
    if (id == "Close") {
        leave_multiplayer_screen();
        return;
    }
    if (id == "Create") {
        set_screen(SCREEN_CREATE_ROOM);
        return;
    }
    // Only header rows are compared, since the action captions were matched above: "Players" is
    // row 4 and sorts by SORT_PLAYERS.
    for (int i = 0; i < MULTIPLAYER_HEADERS; i++) {
        if (id == multiplayer_button_table[i].caption) {
            serverlist_sort_by(get_server_list(), multiplayer_button_table[i].sort_key);
            return;
        }
    }
    for (int i = 0; i < MULTIPLAYER_FILTERS; i++) {
        if (id == filter_ids[i]) {
            // Passes 1 while the box is ticked and 0 otherwise.
            filter_calls[i](get_server_list(), mFilters[i]->isSelected() ? 1 : 0);
            return;
        }
    }
}
