/*
 * Builds and runs the window that edits fighter 0's first flame. Each parameter gets a slider, "-"
 * and "+" buttons and a value label, placed on the tab page of its group in the parameter table;
 * below the tabs sit a name field and cancel and create buttons. Each slider move or step goes
 * straight into the flame through store, which also refreshes the row's label. action tells the
 * widgets apart by their word or decimal action ids. open writes every slider back into the flame
 * and turns the game's flame preview on, close turns it off, and create sends a copy of the flame
 * with the slider values and the typed name to a preview address.
 */
#include "gui/flame_forge.h"

#include <guichan/widgets/button.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/slider.hpp>
#include <guichan/widgets/tabbedarea.hpp>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "gui/edit_field.h"
#include "gui/preview_url.h"
#include "gui/screens.h"
#include "simulation/world.h"

// Pixel sizes for the layout: a row is the slider, then "-" and "+" touching each other, then the
// label.
#define SLIDER_WIDTH 60
#define SLIDER_HEIGHT 10
#define STEP_WIDTH 10
#define STEP_HEIGHT 15
#define PAGE_WIDTH 310
#define NAME_WIDTH 180
// The parameter index that open checks for an emission of 0.
#define EMIT_AMOUNT_ROW 20

// Holds the keys for the name field.
static FieldFocusListener flame_focus_listener;

// Fighter 0's first flame, or nullptr when player_get(0) finds no player.
static FlameParams* edited_flame()
{
    Player* p = player_get(0);
    return p ? &p->customs.flames[0] : nullptr;
}

// What the flame holds for parameter i. Sliders and labels are set from this after each write, so
// they show what was stored; it is 0 when there is no flame.
static int raw_value(int i)
{
    const FlameParams* f = edited_flame();
    return f ? f->raw[i] : 0;
}

// The action id is `id` as decimal text, which action parses back with strtol.
static gcn::Button* step_button(const char* caption, int id, gcn::ActionListener* listener)
{
    gcn::Button* b = new gcn::Button(caption);
    char text[16];
    snprintf(text, sizeof text, "%i", id);
    b->setActionEventId(text);
    b->addActionListener(listener);
    b->setSize(STEP_WIDTH, STEP_HEIGHT);
    return b;
}

FlameForge::FlameForge(gcn::Container* top) : GuiWindow(top)
{
    mFrame = new gcn::Window("Flame Forge (Ctrl + L)");
    mTabs = new gcn::TabbedArea();
    for (int g = 0; g < FLAME_GROUPS; g++) {
        mPages[g] = new gcn::Container();
        mPages[g]->setOpaque(true);
    }
    // Each page keeps its own next row y, so rows stack per group in table order.
    int page_y[FLAME_GROUPS] = {0};
    char text[64];
    for (int i = 0; i < FLAME_PARAMS; i++) {
        const FlameParamDef& row = flame_param_table[i];
        gcn::Container* page = mPages[row.group];
        int& y = page_y[row.group];
        gcn::Slider* s = new gcn::Slider(row.min, row.max);
        s->setMarkerLength(10);
        s->setSize(SLIDER_WIDTH, SLIDER_HEIGHT);
        snprintf(text, sizeof text, "%i", i);
        s->setActionEventId(text);
        s->addActionListener(this);
        mSliders[i] = s;
        mMinus[i] = step_button("-", FLAME_FORGE_MINUS_ID + i, this);
        mPlus[i] = step_button("+", FLAME_FORGE_PLUS_ID + i, this);
        mLabels[i] = new gcn::Label();
        // The default goes into the flame first, and the slider then takes the stored value, so
        // slider, flame and label agree.
        store(i, row.default_value);
        s->setValue(raw_value(i));
        page->add(s, 5, y + 5);
        page->add(mMinus[i], SLIDER_WIDTH + 10, y);
        page->add(mPlus[i], SLIDER_WIDTH + 20, y);
        page->add(mLabels[i], SLIDER_WIDTH + 33, y);
        // A row is as tall as its label, which store has just sized to its caption.
        y += mLabels[i]->getHeight();
    }
    int tallest = 0;
    for (int g = 0; g < FLAME_GROUPS; g++) {
        if (page_y[g] > tallest)
            tallest = page_y[g];
    }
    // Every page and the tab area share one height: the tallest page's rows plus 40.
    const int t = tallest + 40;
    mTabs->setSize(PAGE_WIDTH, t);
    for (int g = 0; g < FLAME_GROUPS; g++) {
        mPages[g]->setSize(PAGE_WIDTH, t);
        mTabs->addTab(flame_param_groups[g].name, mPages[g]);
    }
    mFrame->add(mTabs, 0, 0);

    mName = new gcn::EditField("my zawesome flame");
    mName->setWidth(NAME_WIDTH);
    mName->setBaseColor(gcn::Color(0, 0, 0, 191));
    mName->addFocusListener(&flame_focus_listener);
    mFrame->add(mName, 5, t + 10);
    mCancel = new gcn::Button("cancel");
    mCancel->setActionEventId("cancel");
    mCancel->addActionListener(this);
    mCreate = new gcn::Button("create");
    mCreate->setActionEventId("create");
    mCreate->addActionListener(this);
    // The buttons sit one row below the name field, which sits 10 below the tabs.
    const int buttons_y = t + 10 + mName->getHeight() + 10;
    mFrame->add(mCancel, 5, buttons_y);
    mFrame->add(mCreate, mCancel->getWidth() + 15, buttons_y);
    mFrame->resizeToContent();
}

FlameForge::~FlameForge()
{
    flame_focus_listener.let_go();
    // Parents first: a dying container lets go of its children without deleting them.
    delete mFrame;
    delete mTabs;
    for (int g = 0; g < FLAME_GROUPS; g++)
        delete mPages[g];
    for (int i = 0; i < FLAME_PARAMS; i++) {
        delete mSliders[i];
        delete mLabels[i];
        delete mPlus[i];
        delete mMinus[i];
    }
    delete mName;
    delete mCancel;
    delete mCreate;
}

gcn::Slider* FlameForge::slider(int i) { return i >= 0 && i < FLAME_PARAMS ? mSliders[i] : nullptr; }

gcn::Label* FlameForge::label(int i) { return i >= 0 && i < FLAME_PARAMS ? mLabels[i] : nullptr; }

gcn::Button* FlameForge::plus(int i) { return i >= 0 && i < FLAME_PARAMS ? mPlus[i] : nullptr; }

gcn::Button* FlameForge::minus(int i) { return i >= 0 && i < FLAME_PARAMS ? mMinus[i] : nullptr; }

void FlameForge::show_value(int i)
{
    char text[64];
    snprintf(text, sizeof text, "%s: %i", flame_param_table[i].name, raw_value(i));
    mLabels[i]->setCaption(text);
    // adjustSize lets the label grow or shrink with its new caption.
    mLabels[i]->adjustSize();
}

// Writes parameter i through to the flame and shows its stored value.
void FlameForge::store(int i, float value)
{
    set_flame_param(edited_flame(), i, value);
    show_value(i);
}

void FlameForge::step(int i, int delta)
{
    const FlameParamDef& row = flame_param_table[i];
    // The step starts from the stored value, not the slider's, and is clamped to the row's range.
    // For example, at max 5 a "+" gives 6, which is cut back to 5.
    float v = (float)(raw_value(i) + delta);
    if (row.min > v)
        v = row.min;
    else if (v > row.max)
        v = row.max;
    store(i, v);
    // The slider then shows the stored, clamped value.
    mSliders[i]->setValue(raw_value(i));
}

// The address carries the values the sliders show: a replay looping behind the window reloads
// fighter 0's appearance, and with it the edited flame, each time it starts again.
void FlameForge::create()
{
    // The edited flame itself is left unchanged; with no flame the copy starts zeroed.
    FlameParams shown{};
    if (const FlameParams* f = edited_flame())
        shown = *f;
    for (int i = 0; i < FLAME_PARAMS; i++)
        set_flame_param(&shown, i, (float)mSliders[i]->getValue());
    char url[PREVIEW_URL_SIZE];
    flame_preview_url(url, mName->getText().c_str(), &shown);
    open_preview_url(url);
}

void FlameForge::action(const gcn::ActionEvent& event)
{
    const std::string& id = event.getId();
    if (id == "cancel") {
        close();
        return;
    }
    if (id == "create") {
        create();
        return;
    }
    char* end = nullptr;
    const long n = strtol(id.c_str(), &end, 10);
    // Ids that are not a whole decimal number, such as empty text or "12x", are ignored.
    if (end == id.c_str() || *end != '\0')
        return;
    // Slider ids are checked first. The plus and minus ranges stay apart only while FLAME_PARAMS
    // is at most 128.
    if (n >= 0 && n < FLAME_PARAMS)
        store((int)n, (float)mSliders[n]->getValue());
    else if (n >= FLAME_FORGE_PLUS_ID && n < FLAME_FORGE_PLUS_ID + FLAME_PARAMS)
        step((int)n - FLAME_FORGE_PLUS_ID, 1);
    else if (n >= FLAME_FORGE_MINUS_ID && n < FLAME_FORGE_MINUS_ID + FLAME_PARAMS)
        step((int)n - FLAME_FORGE_MINUS_ID, -1);
}

void FlameForge::open()
{
    show(mFrame, 5, 5);
    // An emission of 0 is replaced before the sliders are written back, so the flame and the
    // slider both end up holding the forge's emission.
    if (raw_value(EMIT_AMOUNT_ROW) == 0) {
        store(EMIT_AMOUNT_ROW, FLAME_FORGE_EMIT_AMOUNT);
        mSliders[EMIT_AMOUNT_ROW]->setValue(FLAME_FORGE_EMIT_AMOUNT);
    }
    // Every slider is written back, so the flame matches the window even when something else
    // rewrote the flame meanwhile.
    for (int i = 0; i < FLAME_PARAMS; i++)
        store(i, (float)mSliders[i]->getValue());
    get_game_state()->flame_preview = 1;
}

void FlameForge::close()
{
    // Only an open forge releases the name field's keys and clears the preview flag.
    if (!mOpen)
        return;
    flame_focus_listener.let_go();
    hide();
    get_game_state()->flame_preview = 0;
}
