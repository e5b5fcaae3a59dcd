/*
 * The hair editor: one tab per hair slot, each with a slider, minus and plus buttons and a value
 * label for every hair parameter, kept in flat arrays indexed by s*HAIR_PARAMS+p. Every change
 * goes through set_hair_value, which writes player 0's hair, then shows the stored value in the
 * label and on the slider. The widgets' action ids carry "kind k s p", and handle_action parses
 * them back. After an edit, the default and reset buttons and row changes restart the hair
 * simulations. Opening shows the frame and reloads the enabled slots from the stored hair.
 */
#include "gui/hair_maker.h"

#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/slider.hpp>
#include <guichan/widgets/tabbedarea.hpp>
#include <stdio.h>

#include "gui/preview_url.h"
#include "gui/screens.h"
#include "gui/vk_check_box.h"
#include "net/game_state.h"
#include "simulation/world.h"

#define SLIDER_WIDTH 60
#define SLIDER_HEIGHT 10
#define STEP_WIDTH 10
#define STEP_HEIGHT 15
#define PAGE_WIDTH 350
#define PAGE_HEIGHT 450
#define BUTTONS_X 16
#define BUTTONS_Y 460
#define BUTTONS_GAP 10
// position_y of slot s after "default": the strands fan out around the head.
#define DEFAULT_FAN_STEP 30
#define POSITION_Y_PARAM 3

// Player 0's hair slot array; null without that player, and then every setter does nothing and
// every stored value reads 0.
static HairSlot* edited_hair()
{
    Player* p = player_get(0);
    return p ? p->customs.hair : nullptr;
}

// Guards every slot and parameter pair before it becomes an array index.
static bool in_range(int s, int p) { return s >= 0 && s < HAIR_SLOTS && p >= 0 && p < HAIR_PARAMS; }

static int stored_value(int s, int p)
{
    const HairSlot* h = edited_hair();
    return h ? h[s].params[p] : 0;
}

static gcn::Button* row_button(const char* caption, int kind, int k, int s, int p, gcn::ActionListener* listener)
{
    gcn::Button* b = new gcn::Button(caption);
    char id[48];
    // Four ints of at most 11 characters each, three spaces and the terminator fit in 48 bytes.
    snprintf(id, sizeof id, "%i %i %i %i", kind, k, s, p);
    b->setActionEventId(id);
    b->addActionListener(listener);
    b->setSize(STEP_WIDTH, STEP_HEIGHT);
    return b;
}

HairMaker::HairMaker(gcn::Container* top) : GuiWindow(top)
{
    mFrame = new gcn::Window("Hair Maker (Ctrl + O)");
    mTabs = new gcn::TabbedArea();
    mTabs->setSize(PAGE_WIDTH, PAGE_HEIGHT);
    char text[48];
    int h = 0;
    for (int s = 0; s < HAIR_SLOTS; s++) {
        gcn::Container* page = new gcn::Container();
        page->setOpaque(true);
        page->setSize(PAGE_WIDTH, PAGE_HEIGHT);
        mPages[s] = page;
        for (int p = 0; p < HAIR_PARAMS; p++) {
            const int k = s * HAIR_PARAMS + p;
            const HairParamDef& row = hair_param_table[p];
            gcn::Slider* slider = new gcn::Slider(row.min, row.max);
            slider->setMarkerLength(10);
            slider->setSize(SLIDER_WIDTH, SLIDER_HEIGHT);
            snprintf(text, sizeof text, "%i %i %i %i", HAIR_MAKER_SLIDER, k, s, p);
            slider->setActionEventId(text);
            slider->addActionListener(this);
            mSliders[k] = slider;
            mMinus[k] = row_button("-", HAIR_MAKER_MINUS, k, s, p, this);
            mPlus[k] = row_button("+", HAIR_MAKER_PLUS, k, s, p, this);
            mLabels[k] = new gcn::Label();
            // Each row starts at its default, which also writes that default into player 0's hair
            // when the player exists.
            set_hair_value(s, p, (int)row.default_value);
            // The first label's height, taken after its caption was set, spaces every row: with
            // height 14, row p = 2 sits at y = 19*2+5 = 43.
            if (k == 0)
                h = mLabels[0]->getHeight();
            const int y = (h + 5) * p + 5;
            page->add(slider, 5, y);
            // The minus button is 10 wide at x 70, the plus button at 80, and the label at 93,
            // right of both.
            page->add(mMinus[k], SLIDER_WIDTH + 10, y);
            page->add(mPlus[k], SLIDER_WIDTH + 20, y);
            page->add(mLabels[k], SLIDER_WIDTH + 33, y);
        }
        snprintf(text, sizeof text, "%i", s);
        mTabs->addTab(text, page);
    }
    mFrame->add(mTabs, 0, 0);

    static const char* const words[4] = {"close", "create", "reset", "default"};
    int x = BUTTONS_X;
    for (int i = 0; i < 4; i++) {
        mButtons[i] = new gcn::Button(words[i]);
        mButtons[i]->setActionEventId(words[i]);
        mButtons[i]->addActionListener(this);
        mFrame->add(mButtons[i], x, BUTTONS_Y);
        // Buttons run left to right, and the "Update All" check box follows the last one.
        x += mButtons[i]->getWidth() + BUTTONS_GAP;
    }
    mUpdateAll = new VKCheckBox("Update All", true);
    mFrame->add(mUpdateAll, x, BUTTONS_Y);
    mFrame->resizeToContent();
}

HairMaker::~HairMaker()
{
    // Parents first: a dying container lets go of its children without deleting them.
    delete mFrame;
    delete mTabs;
    for (int s = 0; s < HAIR_SLOTS; s++)
        delete mPages[s];
    for (int k = 0; k < HAIR_MAKER_ROWS; k++) {
        delete mSliders[k];
        delete mLabels[k];
        delete mPlus[k];
        delete mMinus[k];
    }
    for (int i = 0; i < 4; i++)
        delete mButtons[i];
    delete mUpdateAll;
}

// These accessors answer null for a slot or parameter out of range.
gcn::Slider* HairMaker::slider(int s, int p) { return in_range(s, p) ? mSliders[s * HAIR_PARAMS + p] : nullptr; }

gcn::Label* HairMaker::label(int s, int p) { return in_range(s, p) ? mLabels[s * HAIR_PARAMS + p] : nullptr; }

gcn::Button* HairMaker::plus(int s, int p) { return in_range(s, p) ? mPlus[s * HAIR_PARAMS + p] : nullptr; }

gcn::Button* HairMaker::minus(int s, int p) { return in_range(s, p) ? mMinus[s * HAIR_PARAMS + p] : nullptr; }

void HairMaker::set_hair_value(int s, int p, int v)
{
    HairSlot* hair = edited_hair();
    if (!hair || !in_range(s, p))
        return;
    set_hair_param(&hair[s], p, v);
    const int k = s * HAIR_PARAMS + p;
    char text[64];
    // The label shows what set_hair_param stored, read back from the hair, not the requested v.
    snprintf(text, sizeof text, "%s: %i", hair_param_table[p].name, hair[s].params[p]);
    mLabels[k]->setCaption(text);
    mLabels[k]->adjustSize();
    // The slider stops at its scale's end; the label tells the stored value.
    mSliders[k]->setValue(hair[s].params[p]);
}

void HairMaker::step(int s, int p, int delta)
{
    const HairParamDef& row = hair_param_table[p];
    // Clamped to the row's range: with a stored value at the row's max, "+" asks for max+1 and
    // stays at max.
    int v = stored_value(s, p) + delta;
    if (row.min > v)
        v = (int)row.min;
    else if (v > row.max)
        v = (int)row.max;
    set_hair_value(s, p, v);
}

void HairMaker::handle_action(const std::string& id)
{
    if (id == "create") {
        const HairSlot* hair = edited_hair();
        if (!hair)
            return;
        char url[PREVIEW_URL_SIZE];
        // The preview address is built from the current hair of all slots.
        hair_preview_url(url, hair);
        open_preview_url(url);
        return;
    }
    if (id == "default") {
        for (int s = 0; s < HAIR_SLOTS; s++) {
            for (int p = 0; p < HAIR_PARAMS; p++)
                set_hair_value(s, p, (int)hair_param_table[p].default_value);
        }
        for (int s = 0; s < HAIR_SLOTS; s++)
            set_hair_value(s, POSITION_Y_PARAM, DEFAULT_FAN_STEP * s);
        reset_hair_sims();
        return;
    }
    if (id == "reset") {
        for (int s = 0; s < HAIR_SLOTS; s++) {
            for (int p = 0; p < HAIR_PARAMS; p++)
                set_hair_value(s, p, stored_value(s, p));
        }
        reset_hair_sims();
        return;
    }
    int kind = 0;
    int k = 0;
    int s = 0;
    int p = 0;
    if (sscanf(id.c_str(), "%d %d %d %d", &kind, &k, &s, &p) != 4)
        return;
    // The ids are the window's own; one that names no row changes nothing.
    if (!in_range(s, p) || k != s * HAIR_PARAMS + p)
        return;
    switch (kind) {
    case HAIR_MAKER_SLIDER: {
        const int v = (int)mSliders[k]->getValue();
        // With "Update All" checked, moving one slider sets that parameter to the same value in
        // every slot.
        if (mUpdateAll->isSelected()) {
            for (int t = 0; t < HAIR_SLOTS; t++)
                set_hair_value(t, p, v);
        } else {
            set_hair_value(s, p, v);
        }
        break;
    }
    case HAIR_MAKER_PLUS:
        step(s, p, 1);
        break;
    case HAIR_MAKER_MINUS:
        step(s, p, -1);
        break;
    default:
        break;
    }
    // Runs for any id that parsed and named a valid row, including an unknown kind.
    reset_hair_sims();
}

void HairMaker::action(const gcn::ActionEvent& event)
{
    if (event.getId() == "close") {
        // Close goes through close_screen with this window's display id rather than hiding the
        // window directly.
        close_screen(SCREEN_HAIR_MAKER);
        return;
    }
    handle_action(event.getId());
}

void HairMaker::open()
{
    // An already open window returns here without reloading its rows.
    if (!show(mFrame, 5, 5))
        return;
    const HairSlot* hair = edited_hair();
    for (int s = 0; hair && s < HAIR_SLOTS; s++) {
        // Disabled slots keep what their widgets last showed.
        if (!hair[s].enabled)
            continue;
        for (int p = 0; p < HAIR_PARAMS; p++)
            set_hair_value(s, p, stored_value(s, p));
    }
}

// hide returns false when the window is already closed, so closing it twice changes nothing.
void HairMaker::close() { hide(); }
