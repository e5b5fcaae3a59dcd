/*
 * Shows one label and one check box per sound category, using the same row index for the labels,
 * the boxes and sound_category_table. Opening loads each box from its table entry, OK copies the
 * boxes back and Cancel leaves the table untouched; both close through close_screen. The window is
 * built once and cannot be moved.
 */
#include "gui/sounds.h"

#include "base/options.h"
#include "gui/screens.h"
#include "gui/truetypefont.h"
#include "gui/vk_check_box.h"
#include "gui/widget_make.h"

// Rows are 20 pixels apart: the label sits at 20 * row and its box at 20 * row + 2.
#define SOUNDS_ROW_HEIGHT 20

Sounds::Sounds(gcn::Container* top) : GuiWindow(top)
{
    mFont = own_font(new TrueTypeFont(2));
    mFont->setColor(0, 0, 0, 255);

    const gcn::Color base(255, 255, 255, 250);
    mOk = own(make_button("OK", "ok", mFont, base, this));
    mCancel = own(make_button("Cancel", "cancel", mFont, base, this));
    mOk->setWidth(mCancel->getWidth());

    for (int row = 0; row < NUM_SOUND_CATEGORIES; row++) {
        mLabels[row] = own(new gcn::Label(sound_category_table[row].name));
        gcn::CheckBox* b = own(new VKCheckBox("", false));
        b->setBackgroundColor(gcn::Color(24, 24, 24, 250));
        b->setForegroundColor(gcn::Color(255, 255, 255, 250));
        mBoxes[row] = b;
    }

    mWindow = own(new gcn::Window("Sounds (Ctrl + Y)"));
    mWindow->setFont(mFont);
    mWindow->setTitleBarHeight(30);
    mWindow->setBaseColor(gcn::Color(255, 255, 255, 250));
    mWindow->setMovable(false);
    for (int row = 0; row < NUM_SOUND_CATEGORIES; row++) {
        const int y = SOUNDS_ROW_HEIGHT * row;
        mWindow->add(mLabels[row], 10, y);
        mWindow->add(mBoxes[row], 250, y + 2);
    }
    // Cancel ends at 280 - w and OK starts at 300 - w, a 20-pixel gap for any button width w, with
    // OK ending at x 300.
    mWindow->add(mCancel, 280 - 2 * mCancel->getWidth(), 370);
    mWindow->add(mOk, 300 - mOk->getWidth(), 370);
    mWindow->resizeToContent();
}

gcn::Label* Sounds::label(int row) { return row >= 0 && row < NUM_SOUND_CATEGORIES ? mLabels[row] : nullptr; }

gcn::CheckBox* Sounds::box(int row) { return row >= 0 && row < NUM_SOUND_CATEGORIES ? mBoxes[row] : nullptr; }

void Sounds::open()
{
    // Returning when already open keeps ticks that are not yet confirmed from being reset from the
    // table.
    if (mOpen)
        return;
    for (int row = 0; row < NUM_SOUND_CATEGORIES; row++)
        mBoxes[row]->setSelected(sound_category_table[row].enabled != 0);
    const int sw = option_value(OPT_WIDTH);
    // Centred horizontally: a 1280-wide screen and a 300-wide window give x 490.
    show(mWindow, (int)(sw * 0.5 - mWindow->getWidth() * 0.5), 10);
}

void Sounds::close() { hide(); }

void Sounds::action(const gcn::ActionEvent& event)
{
    const std::string& id = event.getId();
    if (id == "ok") {
        for (int row = 0; row < NUM_SOUND_CATEGORIES; row++)
            sound_category_table[row].enabled = mBoxes[row]->isSelected() ? 1 : 0;
        close_screen(SCREEN_SOUNDS);
    } else if (id == "cancel") {
        close_screen(SCREEN_SOUNDS);
    }
}

void Sounds::keyPressed(gcn::KeyEvent& event) { (void)event; }
