/*
 * Runs the buddy list window and the per-buddy texts it shows: name, belt, last seen and room. The
 * texts sit in a cache indexed like the buddy list, and buddy_texts realigns that cache when
 * buddies are added or removed. scan_current_room fills the texts from the player's own room.
 * scan_room_list fills them from the server's room list, and it runs on every draw of the list box
 * but only works when the number of room entries changes. The window's buttons add, remove or join
 * a buddy, and closing saves the buddies.
 */
#include "gui/buddy_list.h"

#include <stdio.h>
#include <string.h>
#include <time.h>

#include <vector>

#include "base/chatlog.h"
#include "base/colors.h"
#include "custom/belts.h"
#include "gui/edit_field.h"
#include "gui/screens.h"
#include "gui/truetypefont.h"
#include "gui/vk_scroll_area.h"
#include "gui/widget_make.h"
#include "net/buddies.h"
#include "net/server_list.h"
#include "script/console_ops.h"
#include "simulation/multiplayer.h"
#include "simulation/text.h"
#include "simulation/world.h"

#define BUDDY_LIST_WIDTH 500
#define BUDDY_LIST_HEIGHT 400
#define BUDDY_FRAME_X 100
#define BUDDY_FRAME_Y 50
// Column x positions: name, belt, last seen, status.
static const int buddy_column_x[4] = {0, 120, 260, 380};
#define BUDDY_OFFLINE "offline"
#define BUDDY_UNKNOWN_BELT "unknown belt"
// Clients and spectators of the player's room that are looked at.
#define BUDDY_SCAN_BOUTS 32

// Indexed like buddy_name(); it grows to the buddy count but never shrinks.
static std::vector<BuddyTexts> texts;

// Counts seconds with 365-day years plus leap days from the year fields, taken from 1970. Example:
// 1 January 1970 at 00:00:00 (tm_year 70) gives 0. With a local tm the result is local clock
// seconds, so it compares only with values from the same function.
int buddy_clock_of(const struct tm* t)
{
    const long y = t->tm_year;
    const long s = t->tm_sec + t->tm_min * 60L + t->tm_hour * 3600L + t->tm_yday * 86400L + (y - 70) * 31536000L +
                   ((y - 69) / 4) * 86400L - ((y - 1) / 100) * 86400L + ((y + 299) / 400) * 86400L;
    return (int)s;
}

int buddy_clock()
{
    const time_t now = time(nullptr);
    struct tm local;
    // When localtime_r fails, the raw time_t is returned instead, unadjusted for the local zone.
    if (!localtime_r(&now, &local))
        return (int)now;
    return buddy_clock_of(&local);
}

void format_last_seen(int last_seen, int now, char out[BUDDY_TEXT_SIZE])
{
    // A negative age or a negative stamp reads "never seen". Example: 125 seconds gives "2 minutes
    // ago" and 7200 gives "2 hours ago".
    const long e = (long)now - last_seen;
    if (e < 0 || last_seen < 0)
        snprintf(out, BUDDY_TEXT_SIZE, "never seen");
    else if (e <= 59)
        snprintf(out, BUDDY_TEXT_SIZE, "seconds ago");
    else if (e <= 3599)
        snprintf(out, BUDDY_TEXT_SIZE, "%i minutes ago", (int)(e / 60));
    else if (e < 86400)
        snprintf(out, BUDDY_TEXT_SIZE, "%i hours ago", (int)(e / 3600));
    else
        snprintf(out, BUDDY_TEXT_SIZE, "%i days ago", (int)(e / 86400));
}

static void texts_default(BuddyTexts* t, const char* name)
{
    snprintf(t->name, sizeof t->name, "%s", name);
    snprintf(t->status, sizeof t->status, BUDDY_OFFLINE);
    t->last_seen[0] = '\0';
    snprintf(t->belt, sizeof t->belt, BUDDY_UNKNOWN_BELT);
}

BuddyTexts* buddy_texts(int index)
{
    // Indexes outside the buddy list give null, so callers may pass -1, such as an unselected row.
    const int count = buddy_count();
    if (index < 0 || index >= count)
        return nullptr;
    if ((int)texts.size() < count)
        texts.resize(count);
    const char* name = buddy_name(index);
    BuddyTexts* t = &texts[index];
    // The row already holds this buddy's texts, which is the usual case.
    if (strcmp(t->name, name) == 0)
        return t;
    // The rows moved (a buddy was removed or added): take this buddy's texts from where they are.
    for (size_t i = 0; i < texts.size(); i++) {
        if ((int)i != index && strcmp(texts[i].name, name) == 0) {
            // Swapping, not copying, keeps the displaced row's texts so the later lookup of its
            // buddy can find them.
            std::swap(texts[i], texts[index]);
            return t;
        }
    }
    // A buddy met for the first time starts as offline with an unknown belt and an empty last
    // seen.
    texts_default(t, name);
    return t;
}

void buddy_texts_reset() { texts.clear(); }

// Buddy index from `from` whose name is `name`; -1 none.
static int find_buddy_from(const char* name, int from, int count)
{
    // Names compare over at most BUDDY_NAME_SIZE characters; a negative `from` starts at 0.
    for (int j = from < 0 ? 0 : from; j < count; j++)
        if (strncmp(buddy_name(j), name, BUDDY_NAME_SIZE) == 0)
            return j;
    return -1;
}

static void plain_lower(const char* name, char plain[BUDDY_NAME_SIZE])
{
    // Only the lower-cased plain part is kept; the clan part is discarded.
    char clan[BUDDY_NAME_SIZE];
    split_clan_name_lower(name, BUDDY_NAME_SIZE, clan, plain);
}

static void update_last_seen(int index, int now)
{
    Buddy b;
    BuddyTexts* t = buddy_texts(index);
    // Nothing is written when the buddy cannot be read.
    if (t && buddy_get(index, &b) == 0)
        format_last_seen(b.last_seen, now, t->last_seen);
}

void scan_current_room()
{
    const ClientState* cs = get_client_state();
    // Both counts together bound the loop, but each index is read through bout_get, and indexes it
    // does not return are skipped.
    int t = cs->num_bouts + cs->num_spectators;
    const int b = buddy_count();
    if (b < 1 || t < 1)
        return;
    if (t > BUDDY_SCAN_BOUTS)
        t = BUDDY_SCAN_BOUTS;
    const int now = buddy_clock();
    int k = 0;
    for (int i = 0; i < t; i++) {
        const Bout* bout = bout_get(i);
        // Once k reaches the buddy count, every buddy has matched and the remaining rows are
        // skipped.
        if (!bout || k >= b)
            continue;
        char plain[BUDDY_NAME_SIZE];
        plain_lower(bout->nick, plain);
        // Matches are searched after the ones already made, so clients in another order than the
        // buddies are missed: the list is refreshed again at the next scan.
        const int j = find_buddy_from(plain, k, b);
        if (j < 0)
            continue;
        update_last_seen(j, now);
        BuddyTexts* bt = buddy_texts(j);
        if (bt)
            snprintf(bt->belt, sizeof bt->belt, "%s", get_belt_name(bout->qi));
        k++;
        // The seen time and belt are stored in the buddy list itself, not just in the displayed
        // texts.
        buddy_set_seen(j, now, bout->qi);
    }
}

static void set_status(int index, const char* room)
{
    BuddyTexts* t = buddy_texts(index);
    if (t)
        snprintf(t->status, sizeof t->status, "%s", room);
}

void scan_room_list(int* last_count)
{
    ServerList* list = get_server_list();
    const int b = buddy_count();
    const int n = serverlist_num_entries(list);
    // A room-list entry count equal to the last scanned one is taken as no change, so the scan is
    // skipped; *last_count keeps the count for the next call.
    if (b < 1 || n < 1 || n == *last_count)
        return;
    *last_count = n;
    const int now = buddy_clock();
    // Every buddy's last seen and known belt are refreshed before the rooms are searched; a
    // negative belt keeps the belt text as it was.
    for (int i = 0; i < b; i++) {
        update_last_seen(i, now);
        Buddy row;
        BuddyTexts* t = buddy_texts(i);
        if (t && buddy_get(i, &row) == 0 && row.qi >= 0)
            snprintf(t->belt, sizeof t->belt, "%s", get_belt_name(row.qi));
    }
    ServerListEntry room;
    // Entries past SERVER_LIST_SLOTS and slots that fail to read are skipped.
    for (int r = 0; r < n && r < SERVER_LIST_SLOTS; r++) {
        if (serverlist_slot_read(serverlist_slot(list, r), &room) != 0)
            continue;
        int p = room.num_players;
        // Player counts are capped at the size of the players array, and empty rooms are skipped.
        if (p > SERVER_LIST_PLAYERS)
            p = SERVER_LIST_PLAYERS;
        if (p < 1)
            continue;
        char plain[BUDDY_NAME_SIZE];
        // The first name carries a marker character before it.
        plain_lower(room.players[0][0] ? room.players[0] + 1 : room.players[0], plain);
        int k = 0;
        // The first player is searched among all buddies, while later players are searched after
        // the matches already made, as in scan_current_room.
        const int first = find_buddy_from(plain, 0, b);
        if (first >= 0) {
            set_status(first, room.room_name);
            k = 1;
            // With a single buddy, one match is all there is to find.
            if (b == 1)
                return;
        }
        for (int q = 1; q < p; q++) {
            if (k >= b)
                continue;
            plain_lower(room.players[q], plain);
            const int j = find_buddy_from(plain, k, b);
            if (j < 0)
                continue;
            update_last_seen(j, now);
            set_status(j, room.room_name);
            k++;
            // All buddies matched, so no further room can add a status.
            if (k >= b)
                return;
        }
    }
}

// Row count and row text come straight from the buddy list, so the cache plays no part here.
int BuddyListModel::getNumberOfElements() { return buddy_count(); }

std::string BuddyListModel::getElementAt(int i) { return buddy_name(i); }

BuddyClickListBox::BuddyClickListBox() : mFont(nullptr), mLastRoomCount(0) {}

void BuddyClickListBox::draw(gcn::Graphics* graphics)
{
    if (!mListModel)
        return;
    // Polls the room list at each draw, which does work only when the entry count changed.
    scan_room_list(&mLastRoomCount);
    const int count = mListModel->getNumberOfElements();
    const int first = first_visible_row();
    const int n = visible_row_count(graphics, 2, count);
    const int row_height = (int)getRowHeight();
    TrueTypeFont* font = mFont;
    // The font is read from this list box's own member; when it is null, no rows are drawn.
    if (!font)
        return;
    for (int i = first; i < first + n && i < count; i++) {
        const BuddyTexts* t = buddy_texts(i);
        // A null result means the row index passed the buddy count, so the remaining rows are
        // skipped.
        if (!t)
            break;
        // All rows share one colour; the selected row is drawn fully opaque and the others at 0.7
        // alpha.
        font->setNamedColor(ui_text_colors[UI_TEXT_TEXT], i == mSelected ? 1.0f : 0.7f);
        const int y = i * row_height;
        const char* cols[4] = {t->name, t->belt, t->last_seen, t->status};
        for (int c = 0; c < 4; c++)
            font->drawString(graphics, cols[c], buddy_column_x[c], y);
    }
}

static gcn::Button* buddy_button(const char* caption, gcn::ActionListener* listener)
{
    return make_button(caption, caption, nullptr, gcn::Color(255, 255, 255, 160), listener);
}

BuddyList::BuddyList(gcn::Container* top) : GuiWindow(top)
{
    mFrame = new gcn::Window("Buddy List (Ctrl+B)");
    mFrame->setBaseColor(gcn::Color(255, 255, 255, 160));
    mFont = new TrueTypeFont(1);
    mModel = new BuddyListModel();
    mList = new BuddyClickListBox();
    mList->setRowFont(mFont);
    mList->setActionEventId("buddyList");
    mList->setWidth(BUDDY_LIST_WIDTH);
    mList->setSelectionColor(gcn::Color(255, 100, 0, 20));
    mList->setFocusable(true);
    mList->addActionListener(this);
    mList->addKeyListener(this);
    mList->addMouseListener(this);
    mScroll = new VKScrollArea(mList);
    mScroll->setSize(BUDDY_LIST_WIDTH, BUDDY_LIST_HEIGHT);
    mScroll->setHorizontalScrollPolicy(gcn::ScrollArea::SHOW_NEVER);
    mScroll->setVerticalScrollPolicy(gcn::ScrollArea::SHOW_NEVER);
    mScroll->setFrameSize(0);
    mScroll->setBackgroundColor(gcn::Color(255, 255, 255, 0));
    mScroll->setForegroundColor(gcn::Color(0, 0, 0, 255));
    mScroll->setMarkerColor(0, 0, 0, 255);
    mScroll->setBaseColor(gcn::Color(0, 0, 100, 191));
    mScroll->setOpaque(true);

    mRemove = buddy_button("Remove", this);
    mAdd = buddy_button("Add", this);
    mJoin = buddy_button("Join", this);
    mClose = buddy_button("Close", this);
    // The other buttons take the Remove button's width, so the Close button's x can be computed
    // from a single width.
    mAdd->setWidth(mRemove->getWidth());
    mJoin->setWidth(mRemove->getWidth());
    mClose->setWidth(mRemove->getWidth());
    mName = new gcn::EditField("");
    mName->setWidth(BUDDY_LIST_WIDTH);
    mName->setBaseColor(gcn::Color(255, 255, 255, 160));

    const int h = mAdd->getHeight();
    mFrame->add(mScroll, 0, 0);
    // The buttons sit one button height below the list, and the name field's bottom meets the top
    // of that row.
    mFrame->add(mAdd, 0, BUDDY_LIST_HEIGHT + h);
    mFrame->add(mRemove, 150, BUDDY_LIST_HEIGHT + h);
    mFrame->add(mJoin, 300, BUDDY_LIST_HEIGHT + h);
    mFrame->add(mClose, BUDDY_LIST_WIDTH - mRemove->getWidth(), BUDDY_LIST_HEIGHT + h);
    mFrame->add(mName, 0, BUDDY_LIST_HEIGHT + h - mName->getHeight());
    mFrame->resizeToContent();
}

BuddyList::~BuddyList()
{
    delete mAdd;
    delete mRemove;
    delete mJoin;
    delete mClose;
    delete mName;
    delete mScroll;
    delete mList;
    delete mModel;
    delete mFrame;
    delete mFont;
}

void BuddyList::open()
{
    if (mOpen)
        return;
    // Each opening rebinds the model, clears the selection and resizes to the current buddy count,
    // so buddies added while closed appear.
    mList->setListModel(mModel);
    mList->setSelected(-1);
    mList->adjustSize();
    scan_current_room();
    show(mFrame, BUDDY_FRAME_X, BUDDY_FRAME_Y);
}

void BuddyList::close()
{
    if (!mOpen)
        return;
    // The buddy list is saved on each close, before the window is hidden.
    console_save_buddies();
    hide();
}

void BuddyList::keyPressed(gcn::KeyEvent& event) { (void)event; }

void BuddyList::take_selected_name()
{
    const int row = mList->getSelected();
    // Only a row within the buddy list is copied into the name field.
    if (row >= 0 && row < buddy_count())
        mName->setText(buddy_name(row));
}

void BuddyList::mouseWheelMovedUp(gcn::MouseEvent& event)
{
    (void)event;
    take_selected_name();
}

void BuddyList::mouseWheelMovedDown(gcn::MouseEvent& event)
{
    (void)event;
    take_selected_name();
}

// Names shorter than BUDDY_NAME_MIN are ignored without clearing the field.
void BuddyList::add()
{
    const std::string name = mName->getText();
    if (name.size() < BUDDY_NAME_MIN)
        return;
    // add_buddy reports a duplicate, or any other failure, by returning nonzero; the field is
    // cleared either way.
    if (add_buddy(name.c_str(), -1, -1, 0, 0) != 0)
        chatlog_print("Buddy already exist", MSG_INGAME);
    mName->setText("");
    mList->adjustSize();
    // The current room is rescanned at once so the new buddy's belt and last seen can fill in.
    scan_current_room();
}

void BuddyList::action(const gcn::ActionEvent& event)
{
    const std::string& id = event.getId();
    if (id == "Add") {
        add();
    } else if (id == "Remove") {
        const std::string name = mName->getText();
        if (name.size() < BUDDY_NAME_MIN)
            return;
        // As with Add, a nonzero result is reported in chat and the field is cleared regardless.
        if (remove_buddy(name.c_str(), 0) != 0)
            chatlog_print("Buddy does not exist", MSG_INGAME);
        mName->setText("");
        mList->adjustSize();
        scan_current_room();
    } else if (id == "Join") {
        if (!mOpen)
            return;
        // No chosen buddy, or one found in no room: there is no room to join.
        const BuddyTexts* t = buddy_texts(mList->getSelected());
        if (!t || strcmp(t->status, BUDDY_OFFLINE) == 0)
            return;
        char room[BUDDY_STATUS_SIZE];
        // The room name is copied out of the cached row before the join is requested and the
        // window closed.
        snprintf(room, sizeof room, "%s", t->status);
        console_join_room(room);
        close_screen(SCREEN_BUDDY_LIST);
    } else if (id == "Close") {
        close_screen(SCREEN_BUDDY_LIST);
    } else if (id == "buddyList") {
        // Clicking a row puts its name in the field, so Remove acts on the clicked buddy.
        take_selected_name();
    }
}
