/*
 * A window of five numbered fields, each a flame index into the flame cache, with minus and plus
 * buttons per slot and Close and Load. Every step or Load clamps the fields and passes all five
 * texts in one console line. A shared focus listener gives the fields the keyboard while one has
 * focus; the destructor and close release it because removed fields get no focus-loss event.
 */
#include "gui/flame_browser.h"

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "gui/screens.h"
#include "gui/truetypefont.h"
#include "gui/widget_make.h"
#include "script/console_ops.h"

// While a number field has the focus, typed digits belong to it and not to the game.
static FieldFocusListener flame_field_focus;

// The field's number; text that does not begin with one reads as 0.
static int field_number(gcn::EditField* field) { return atoi(field->getText().c_str()); }

static void set_field_number(gcn::EditField* field, int n)
{
    char text[16];
    // 16 bytes fit any int, which takes at most 11 characters with its sign.
    snprintf(text, sizeof text, "%i", n);
    field->setText(text);
}

FlameBrowser::FlameBrowser(gcn::Container* top) : GuiWindow(top)
{
    mFont = new TrueTypeFont(2);
    mFont->setColor(0, 0, 0, 255);
    mWindow = new gcn::Window("Flames(Ctrl+J)");
    mWindow->setFont(mFont);
    mWindow->setTitleBarHeight(30);
    mWindow->setBaseColor(gcn::Color(255, 255, 255, 250));

    for (int i = 0; i < FLAME_BROWSER_SLOTS; i++) {
        char text[16];
        snprintf(text, sizeof text, "%i:", i);
        mLabels[i] = new gcn::Label(text);
        mLabels[i]->adjustSize();
        mFields[i] = new gcn::EditField("0");
        mFields[i]->setWidth(40);
        mFields[i]->setHeight(mFields[i]->getFont()->getHeight() + 2);
        mFields[i]->setBaseColor(gcn::Color(0, 0, 0, 191));
        mFields[i]->addFocusListener(&flame_field_focus);
        mMinus[i] = new gcn::Button("-");
        mPlus[i] = new gcn::Button("+");
        // Minus ids are offset by FLAME_BROWSER_MINUS_ID so action tells the two buttons apart by
        // range.
        snprintf(text, sizeof text, "%i", FLAME_BROWSER_MINUS_ID + i);
        mMinus[i]->setActionEventId(text);
        snprintf(text, sizeof text, "%i", i);
        mPlus[i]->setActionEventId(text);
        mMinus[i]->adjustSize();
        mPlus[i]->adjustSize();
        mMinus[i]->addActionListener(this);
        mPlus[i]->addActionListener(this);
    }
    // Slot 1's widgets give the column widths and row height every row shares.
    const int h = mLabels[1]->getHeight();
    const int wl = mLabels[1]->getWidth();
    const int wf = mFields[1]->getWidth();
    const int wm = mMinus[1]->getWidth();
    for (int i = 0; i < FLAME_BROWSER_SLOTS; i++) {
        // Rows are two label heights apart: with h 20 they start at 20, 60, 100, 140 and 180, and
        // the buttons sit below at 20 + 10h = 220.
        const int y = 20 + 2 * h * i;
        mWindow->add(mLabels[i], 5, y);
        mWindow->add(mFields[i], wl + 10, y);
        mWindow->add(mMinus[i], wl + wf + 15, y);
        mWindow->add(mPlus[i], wl + wf + wm + 20, y);
    }

    mClose = make_button("Close", "close", mFont, gcn::Color(255, 255, 255, 255), this);
    mLoad = make_button("Load", "load", mFont, gcn::Color(255, 255, 255, 255), this);
    mLoad->setWidth(mClose->getWidth());
    mWindow->add(mClose, 10, 20 + 10 * h);
    mWindow->add(mLoad, mClose->getWidth() + 25, 20 + 10 * h);
    mWindow->resizeToContent();
    fit_window_title(mWindow);
}

FlameBrowser::~FlameBrowser()
{
    // Release the keys before the fields go, since deleting them sends no focus-loss event.
    flame_field_focus.let_go();
    for (int i = 0; i < FLAME_BROWSER_SLOTS; i++) {
        mFields[i]->removeFocusListener(&flame_field_focus);
        delete mLabels[i];
        delete mFields[i];
        delete mMinus[i];
        delete mPlus[i];
    }
    delete mClose;
    delete mLoad;
    delete mWindow;
    delete mFont;
}

gcn::EditField* FlameBrowser::field(int slot)
{
    return slot >= 0 && slot < FLAME_BROWSER_SLOTS ? mFields[slot] : nullptr;
}

gcn::Button* FlameBrowser::plus_button(int slot)
{
    return slot >= 0 && slot < FLAME_BROWSER_SLOTS ? mPlus[slot] : nullptr;
}

gcn::Button* FlameBrowser::minus_button(int slot)
{
    return slot >= 0 && slot < FLAME_BROWSER_SLOTS ? mMinus[slot] : nullptr;
}

void FlameBrowser::open()
{
    // show returns false when the window is already open, so a second open re-sends the numbers
    // instead.
    if (!show(mWindow, 10, 10))
        apply();
}

void FlameBrowser::close()
{
    if (!mOpen)
        return;
    flame_field_focus.let_go();
    hide();
}

int FlameBrowser::apply()
{
    const int count = flame_cache_count();
    for (int i = 0; i < FLAME_BROWSER_SLOTS; i++) {
        // With 3 cached flames, -2 becomes 0 and 9 becomes 3.
        if (field_number(mFields[i]) < 0)
            mFields[i]->setText("0");
        if (field_number(mFields[i]) > count)
            set_field_number(mFields[i], count);
    }
    // Each text is cut to 60 characters, so the line is at most 306 characters plus its
    // terminator, inside 328 bytes.
    char line[FLAME_BROWSER_SLOTS * 64 + 8];
    snprintf(line, sizeof line, "0 %.60s %.60s %.60s %.60s %.60s", mFields[0]->getText().c_str(),
             mFields[1]->getText().c_str(), mFields[2]->getText().c_str(), mFields[3]->getText().c_str(),
             mFields[4]->getText().c_str());
    return console_load_flames(line);
}

void FlameBrowser::action(const gcn::ActionEvent& event)
{
    const std::string& id = event.getId();
    if (id == "close") {
        close_screen(SCREEN_FLAME_BROWSER);
        return;
    }
    if (id == "load") {
        apply();
        return;
    }
    char* end = nullptr;
    // Ids that are not wholly a decimal number are ignored; the empty check is needed because
    // strtol on an empty string leaves end on its terminator.
    const long n = strtol(id.c_str(), &end, 10);
    if (id.empty() || *end != '\0')
        return;
    const int count = flame_cache_count();
    if (n >= 0 && n < FLAME_BROWSER_SLOTS) {
        const int v = field_number(mFields[n]);
        // Plus wraps: with 3 flames, 2 goes to 0.
        set_field_number(mFields[n], v + 1 < count ? v + 1 : 0);
        apply();
    } else if (n >= FLAME_BROWSER_MINUS_ID && n < FLAME_BROWSER_MINUS_ID + FLAME_BROWSER_SLOTS) {
        gcn::EditField* f = mFields[n - FLAME_BROWSER_MINUS_ID];
        const int v = field_number(f);
        // Minus wraps: 0 goes to count - 1, so 2 with 3 flames; with no flames it gives -1, which
        // apply turns back into 0.
        set_field_number(f, v != 0 ? v - 1 : count - 1);
        apply();
    }
}
