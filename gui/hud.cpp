/*
 * Draws the fight's overlay widgets and refreshes them on each update. The constructor builds
 * every widget and font into one transparent, screen-sized container. open shows that container
 * behind any open window, and update runs colour_step, timer_step and info_step in that order
 * while the timer option is on. The opener boxes fade through mOpenerAlpha: info_step or a click
 * on a box raises it to 255, and colour_step lowers it by one a call. Mouse events go to the
 * pop-up list only while the layer is open, with mCtrl and mDragged telling it how the press was
 * made.
 */
#include "gui/hud.h"

#include <guichan/key.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/textbox.hpp>
#include <stdio.h>
#include <string.h>

#include "base/colors.h"
#include "base/options.h"
#include "gui/bout_click_list_box.h"
#include "gui/list_models.h"
#include "gui/truetypefont.h"
#include "gui/vk_pop_list_box.h"
#include "gui/vk_scroll_area.h"
#include "net/handlers.h"
#include "net/playback.h"
#include "simulation/rules.h"
#include "simulation/world.h"

// The timer's colour when the first fighter has none of its own.
#define HUD_TIMER_COLOUR 16
// The offset from the screen's middle at which info_step places the two opener boxes.
#define HUD_OPENER_GAP 100

Hud::Hud(gcn::Container* top) : GuiWindow(top), mHudContainer(nullptr), mOpenerAlpha(0), mCtrl(false), mDragged(false)
{
    const int w = option_value(OPT_WIDTH);
    const int h = option_value(OPT_HEIGHT);
    mBoutModel = new BoutListModel();
    mPopModel = new PopUpMenuModel();
    mListFont = new TrueTypeFont(1);
    mListFont->setColor(255, 0, 0, 255);
    mTimerFont = new TrueTypeFont(0);
    mTurnFont = new TrueTypeFont(1);
    mOpenerFont = new TrueTypeFont(1);
    // The opener font starts fully transparent, and colour_step copies mOpenerAlpha into its
    // alpha, so openers stay unseen until something raises that alpha.
    mOpenerFont->setColor(0, 0, 0, 0);
    mSpeedFont = new TrueTypeFont(2);

    mPopList = new VKPopListBox();
    mPopList->setActionEventId("popup");
    mPopList->addActionListener(this);
    mPopList->addMouseListener(this);
    mPopList->addKeyListener(this);
    mPopList->setFocusable(true);
    mPopList->set_shown(false);

    mPopArea = new VKScrollArea(mPopList);
    mPopArea->setScrollPolicy(gcn::ScrollArea::SHOW_NEVER, gcn::ScrollArea::SHOW_NEVER);
    mPopArea->setFrameSize(1);
    mPopArea->setOpaque(false);
    mPopArea->setForegroundColor(gcn::Color(255, 255, 255, 191));
    mPopArea->setBackgroundColor(gcn::Color(255, 255, 255, 0));
    mPopArea->setBaseColor(gcn::Color(255, 100, 100, 191));

    mBoutList = new BoutClickListBox();
    mBoutList->setListModel(mBoutModel);
    mBoutList->setFont(mListFont);
    mBoutList->setWidth(HUD_LIST_WIDTH);
    mBoutList->setHeight(600);
    mBoutList->setSelectionColor(gcn::Color(255, 100, 0, 20));
    mBoutList->setActionEventId("playerlist");
    mBoutList->addActionListener(this);
    mBoutList->addKeyListener(this);
    mBoutList->addMouseListener(this);
    mBoutList->setFocusable(true);

    mBoutArea = new VKScrollArea(mBoutList);
    mBoutArea->setWidth(HUD_LIST_WIDTH);
    // The area starts at y 130 and is the screen's height less 240, so a 600-pixel screen gives it
    // 360.
    mBoutArea->setHeight(h - HUD_LIST_BELOW);
    mBoutArea->setScrollPolicy(gcn::ScrollArea::SHOW_NEVER, gcn::ScrollArea::SHOW_NEVER);
    mBoutArea->setFrameSize(0);
    mBoutArea->setBackgroundColor(gcn::Color(255, 255, 255, 0));
    mBoutArea->setForegroundColor(gcn::Color(0, 0, 0, 255));
    mBoutArea->setMarkerColor(0, 0, 0, 255);
    mBoutArea->setBaseColor(gcn::Color(0, 0, 100, 191));
    mBoutArea->setOpaque(true);

    mTimerLabel = new gcn::Label();
    mTimerLabel->setFont(mTimerFont);
    mTurnLabel = new gcn::Label();
    mTurnLabel->setFont(mTurnFont);
    mSpeedLabel = new gcn::Label();
    mSpeedLabel->setFont(mSpeedFont);

    // Both boxes are disabled and read-only, so they only display text; the id "Opener" lets
    // mousePressed recognise a click on either one.
    for (int i = 0; i < 2; i++) {
        gcn::TextBox* b = new gcn::TextBox();
        b->setEnabled(false);
        b->setEditable(false);
        b->setBackgroundColor(gcn::Color(255, 255, 255, 0));
        b->setId("Opener");
        b->addMouseListener(this);
        b->setFont(mOpenerFont);
        mOpenerBoxes[i] = b;
    }

    mHudContainer = new gcn::Container();
    mHudContainer->setDimension(gcn::Rectangle(0, 0, w, h));
    mHudContainer->setBaseColor(gcn::Color(255, 255, 255, 0));
    // Fully transparent: filling the whole screen with it would only cost a blended pass.
    mHudContainer->setOpaque(false);
    // Right-aligns the list 4 pixels in from the edge: on an 800-wide screen, 800 - 250 - 4 = 546.
    const int list_x = (int)((float)w - (float)mBoutArea->getWidth() - 4.0f);
    mHudContainer->add(mBoutArea, list_x, HUD_LIST_Y);
    mHudContainer->add(mTimerLabel, w / 2, -10);
    mHudContainer->add(mTurnLabel, w / 2, 40);
    for (int i = 0; i < 2; i++)
        mHudContainer->add(mOpenerBoxes[i], w / 2, 0);
    mHudContainer->add(mSpeedLabel, w - 40, h - 40);

    // Listening on the top container lets presses and drags anywhere on the screen reach the
    // pop-up handling, not only those on the lists.
    if (mTop)
        mTop->addMouseListener(this);
    mPopList->set_area(mBoutArea->getX(), HUD_LIST_Y, h - HUD_LIST_BELOW, 1.0f, (float)HUD_LIST_WIDTH);
    mPopList->setWidth(mPopList->getWidth() + 10);
    mPopList->set_shown(false);
    for (int i = 0; i < 2; i++) {
        mBetTexts[i][0] = '\0';
        mOpenerTexts[i][0] = '\0';
    }
}

Hud::~Hud()
{
    // The top container may be gone already (the manager deletes it first): it is not touched.
    // A widget leaves its container as it dies; the pop-up may sit outside the hud container.
    delete mPopArea;
    delete mPopList;
    delete mBoutArea;
    delete mBoutList;
    delete mTimerLabel;
    delete mTurnLabel;
    delete mSpeedLabel;
    for (int i = 0; i < 2; i++)
        delete mOpenerBoxes[i];
    delete mHudContainer;
    delete mBoutModel;
    delete mPopModel;
    delete mListFont;
    delete mTimerFont;
    delete mTurnFont;
    delete mOpenerFont;
    delete mSpeedFont;
}

// Any index other than 0 or 1 gives nullptr instead of reading past the two boxes.
gcn::TextBox* Hud::opener_box(int i) { return i >= 0 && i < 2 ? mOpenerBoxes[i] : nullptr; }

void Hud::open()
{
    if (!option_value(OPT_HUD) || mOpen)
        return;
    // A list scrolled down before the HUD closed opens at its top; setListModel leaves the scroll.
    mBoutArea->setVerticalScrollAmount(0);
    mPopList->setListModel(mPopModel);
    mBoutList->setListModel(mBoutModel);
    mPopList->set_widgets(mBoutList, mHudContainer, mPopArea);
    mPopArea->setSize(mPopList->getWidth(), mPopList->getHeight());
    const int w = option_value(OPT_WIDTH);
    // The container is as wide as the screen, so the centred x works out to w * 0.5 - w * 0.5 = 0.
    show(mHudContainer, (int)((float)w * 0.5f - (float)mHudContainer->getWidth() * 0.5f), HUD_TOP_Y);
    // A new fight opens the HUD again while a window may be open: the window stays in front, so
    // the timer is not drawn over its title and the window keeps its clicks.
    mTop->moveToBottom(mHudContainer);
    // A pop-up left showing when the layer closed is taken out of the container and marked hidden,
    // so a new fight starts without it.
    if (mPopList->is_shown()) {
        if (mPopArea->getParent() == mHudContainer)
            mHudContainer->remove(mPopArea);
        mPopList->set_shown(false);
    }
}

void Hud::close() { hide(); }

void Hud::update()
{
    if (!mOpen)
        return;
    // With the timer option off, no step runs, so the openers, bets and speed label stop updating
    // and the opener fade pauses.
    if (!option_value(OPT_TIMER)) {
        mTimerLabel->setVisible(false);
        mTurnLabel->setVisible(false);
        return;
    }
    mTimerLabel->setVisible(true);
    mTurnLabel->setVisible(true);
    colour_step();
    timer_step();
    info_step();
}

// Named colours may be over-bright; a font component stays within 0..255.
static int colour_byte(float c)
{
    // Example: 1.2 gives 306, clamped to 255; -0.1 gives -25, which becomes 0.
    const int v = (int)(c * 255.0f);
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

void Hud::colour_step()
{
    const Player* p = player_get(0);
    // Fighter 0's item_13 picks the row of color_table. A missing player counts as 0, and 0,
    // negative values and ids at or past NUM_NAMED_COLORS all fall back to HUD_TIMER_COLOUR.
    int id = p ? p->customs.item_13 : 0;
    if (id <= 0 || id >= NUM_NAMED_COLORS)
        id = HUD_TIMER_COLOUR;
    const float* rgb = color_table[id].rgb;
    const int r = colour_byte(rgb[0]), g = colour_byte(rgb[1]), b = colour_byte(rgb[2]);
    mTimerFont->setColor(r, g, b, 255);
    mTurnFont->setColor(r, g, b, 255);
    // Only the opener font's alpha changes; its red, green and blue stay as the constructor set
    // them.
    const gcn::Color& o = mOpenerFont->getColor();
    mOpenerFont->setColor(o.r, o.g, o.b, mOpenerAlpha);
    // The fade moves one step per update, so from 255 the openers vanish after 255 updates.
    if (mOpenerAlpha > 0)
        mOpenerAlpha--;
    // Not a no-op: a text box refits itself to its text whenever its font is set, so an emptied
    // box (info off) keeps its size for one frame only.
    for (int i = 0; i < 2; i++)
        mOpenerBoxes[i]->setFont(mOpenerFont);
}

// Sets a label's text, sizes it to the text and centres it on the screen's middle.
static void centre_label(gcn::Label* label, const char* text, int w)
{
    label->setCaption(text);
    label->adjustSize();
    label->setX(w / 2 - label->getWidth() / 2);
}

void Hud::timer_step()
{
    const int w = option_value(OPT_WIDTH);
    const GameState* gs = get_game_state();
    const MatchRules* rules = get_match_rules();
    char text[32];
    // Frames left in the match: with matchframes 3000 and match_frame 1200 the label reads 1800. A
    // remainder of zero or less, or a finished match, reads 0.
    const int left = rules->matchframes - gs->match_frame;
    if (left <= 0 || gs->match_over)
        snprintf(text, sizeof text, "0");
    else
        snprintf(text, sizeof text, "%i", left);
    centre_label(mTimerLabel, text, w);
    const int count = rules->turnframes_count;
    // The turn length shows only when there is more than one length, the count fits the table, and
    // no replay is running. With 3 lengths and match_turn 4 it shows turnframes[1]; a negative
    // turn counts as 0.
    if (count > 1 && count <= MAX_TURNFRAMES && get_client_state()->replay_mode == 0) {
        const int turn = gs->match_turn < 0 ? 0 : gs->match_turn;
        snprintf(text, sizeof text, "%i", rules->turnframes[turn % count]);
        centre_label(mTurnLabel, text, w);
    } else {
        // This hides the label again right after update made it visible, so it stays hidden for
        // this frame.
        mTurnLabel->setVisible(false);
    }
}

void Hud::info_step()
{
    const int w = option_value(OPT_WIDTH);
    const int h = option_value(OPT_HEIGHT);
    const GameState* gs = get_game_state();
    const MatchRules* rules = get_match_rules();
    // Holds a bet line and an opener line of HUD_TEXT_SIZE bytes each, joined together further
    // down.
    char text[HUD_TEXT_SIZE * 2];
    // Shows "Pause" while paused, otherwise the speed to two decimals such as "1.50x". The label
    // is right-aligned and sits 40 pixels above the bottom.
    if (get_client_state()->replay_mode != 0 && option_value(OPT_REPLAYSPEED) == 1 && is_cache_playback()) {
        if (gs->game_paused != 0)
            snprintf(text, sizeof text, "Pause");
        else
            snprintf(text, sizeof text, "%.2fx", get_playback_speed());
        mSpeedLabel->setCaption(text);
        mSpeedLabel->adjustSize();
        mSpeedLabel->setPosition(w - mSpeedLabel->getWidth(), h - 40);
    } else {
        mSpeedLabel->setCaption("");
    }
    // num_players is cut to 0..2 so it only ever indexes the two boxes and the two text arrays.
    const int fighters = gs->num_players < 0 ? 0 : (gs->num_players > 2 ? 2 : gs->num_players);
    if (!option_value(OPT_INFO)) {
        for (int i = 0; i < fighters; i++) {
            gcn::TextBox* b = mOpenerBoxes[i];
            // Puts back the box's old size after emptying it; the font reset in colour_step refits
            // the box on the next frame.
            const int bw = b->getWidth(), bh = b->getHeight();
            b->setText("");
            b->setSize(bw, bh);
        }
        return;
    }
    for (int i = 0; i < fighters; i++) {
        const NetFighter* f = net_fighter_get(i);
        // Writes a line such as "Bet:500 by 3 players" only when there is at least one bettor.
        // Boxes past the fighter count keep their last text.
        if (f && f->bettors > 0)
            snprintf(mBetTexts[i], HUD_TEXT_SIZE, "Bet:%i by %i players\n", f->bet_total, f->bettors);
        else
            mBetTexts[i][0] = '\0';
    }
    // Before the first turn's frames have passed, both openers are blank. After that, only
    // fighters with a usable name are rewritten, and the rest keep their old text.
    if (gs->match_frame < rules->turnframes[0]) {
        for (int i = 0; i < 2; i++)
            mOpenerTexts[i][0] = '\0';
    } else {
        for (int i = 0; i < fighters; i++) {
            const NetFighter* f = net_fighter_get(i);
            if (!f)
                continue;
            // The record's fields are fixed arrays filled from outside: read them bounded.
            const char* name = f->opener.name;
            // A name shorter than 2 bytes falls back to text2; if that is also shorter than 2
            // bytes, the fighter gets no new opener line.
            if (strnlen(name, OPENER_NAME_SIZE) < 2)
                name = f->opener.text2;
            if (strnlen(name, OPENER_TEXT_SIZE) < 2)
                continue;
            // The %.*s precision keeps the read within whichever field was chosen, at one byte
            // less than its size.
            const int size = name == f->opener.name ? OPENER_NAME_SIZE : OPENER_TEXT_SIZE;
            snprintf(mOpenerTexts[i], HUD_TEXT_SIZE, "%.*s\nW:%i L:%i D:%i", size - 1, name, f->opener.wins,
                     f->opener.losses, f->opener.draws);
        }
    }
    // The first match frame makes the openers fully opaque, which starts the fade.
    if (gs->match_frame == 0)
        mOpenerAlpha = 255;
    for (int i = 0; i < 2; i++) {
        snprintf(text, sizeof text, "%s%s", mBetTexts[i], mOpenerTexts[i]);
        mOpenerBoxes[i]->setText(text);
    }
    // Box 0 sits right of the middle and box 1 to its left. Box 1's x uses box 0's width, so with
    // a 150-wide box 0 on an 800-wide screen, box 1 is at 150 and box 0 at 500.
    mOpenerBoxes[1]->setX(w / 2 - HUD_OPENER_GAP - mOpenerBoxes[0]->getWidth());
    mOpenerBoxes[0]->setX(w / 2 + HUD_OPENER_GAP);
}

void Hud::action(const gcn::ActionEvent& event)
{
    // The lists' own events ("playerlist", "popup") change nothing here.
    (void)event;
}

void Hud::keyPressed(gcn::KeyEvent& event)
{
    // mCtrl follows only the left Ctrl key, and only through key events that reach the two lists
    // this is registered on.
    if (event.getKey().getValue() == gcn::Key::LEFT_CONTROL)
        mCtrl = true;
}

void Hud::keyReleased(gcn::KeyEvent& event)
{
    if (event.getKey().getValue() == gcn::Key::LEFT_CONTROL)
        mCtrl = false;
}

void Hud::mousePressed(gcn::MouseEvent& event)
{
    // A click on an opener box brings it back to full opacity.
    if (event.getSource() && event.getSource()->getId() == "Opener")
        mOpenerAlpha = 255;
    // The right button, or any button with Ctrl held, goes to the pop-up. mDragged is reset so the
    // release can tell a click from a drag.
    if (mOpen && (event.getButton() == gcn::MouseEvent::RIGHT || mCtrl)) {
        mDragged = false;
        mPopList->on_press(event);
    }
}

void Hud::mouseDragged(gcn::MouseEvent& event)
{
    // This is set even while closed; only a press passed on to the pop-up clears it.
    mDragged = true;
    if (mOpen)
        mPopList->on_drag(event);
}

void Hud::mouseMoved(gcn::MouseEvent& event)
{
    if (mOpen)
        mPopList->on_move(event);
}

void Hud::mouseReleased(gcn::MouseEvent& event)
{
    // The release passes on the Ctrl state and whether the mouse moved with a button down since
    // the press.
    if (mOpen)
        mPopList->on_release(event, mCtrl, mDragged);
}
