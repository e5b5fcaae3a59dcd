/*
 * Builds and runs the options window: one widget per setting row (check box, number field, key
 * field or slider), five graphics preset radio buttons, OK, Cancel and Advanced buttons, and a
 * vertical scroll slider placed beside the window. open fills the widgets from setting_to_text and
 * shows the basic page. apply compares each widget with the setting's current text, writes those
 * that differ through setting_from_text, lets a picked preset override them and leaves the options
 * screen. Sliders write their setting on every move, so close puts back the values saved at
 * opening unless apply ran. The chat key field changes the chat toggle key on each key press, not
 * at OK.
 */
#include "gui/setup.h"

#include <guichan/key.hpp>
#include <stdio.h>
#include <stdlib.h>

#include "base/config.h"
#include "base/options.h"
#include "gui/button_row.h"
#include "gui/edit_field.h"
#include "gui/gui_hooks.h"
#include "gui/screens.h"
#include "gui/sdlinput.h"
#include "gui/text_listeners.h"
#include "gui/truetypefont.h"
#include "gui/vk_check_box.h"
#include "gui/vk_radio_button.h"
#include "gui/widget_make.h"
#include "net/flow.h"
#include "net/playback.h"
#include "simulation/text.h"
#include "simulation/world.h"

// Layout: rows from y 5, 20 apart; the widgets' column; the graphics heading's row.
#define SETUP_ROW_Y0 5
#define SETUP_ROW_HEIGHT 20
#define SETUP_WIDGET_X 220
#define SETUP_BOX_X 250
#define SETUP_FIELD_WIDTH 80
#define SETUP_HEADING_ROW 7
// Sliders range over 0..128 and start at 40 until fill sets the saved setting.
#define SETUP_SLIDER_MAX 128
#define SETUP_SLIDER_START 40
// The scroll slider and how far below the screen's top it starts.
#define SETUP_SCROLL_WIDTH 20
#define SETUP_SCROLL_HEIGHT 465
#define SETUP_SCROLL_Y 40
#define SETUP_TEXT_SIZE 32

// The two lists share an order: index i is the caption and action id of the radio button that
// selects row i of graphics_presets.
static const char* const preset_names[SETUP_PRESETS] = {"Minimum", "Low", "Medium", "High", "Maximum"};
static const char* const preset_ids[SETUP_PRESETS] = {"minimum", "low", "medium", "high", "maximum"};

// For example, row 7 (the heading row) gives 5 + 20 * 7 = 145.
static int row_y(int row) { return SETUP_ROW_Y0 + SETUP_ROW_HEIGHT * row; }

// A slider's action id is its row number; words (the buttons' ids) give -1.
static int id_row(const std::string& id)
{
    // Only one to three digits count as a row: "12" gives 12, while "ok", "scroll" or "" give -1,
    // for which slider() returns nullptr.
    if (id.empty() || id.size() > 3 || id.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return atoi(id.c_str());
}

Setup::Setup(gcn::Container* top) : GuiWindow(top), mPresetChanged(false), mPreset(-1), mApplied(false)
{
    mFont = new TrueTypeFont(2);
    mFont->setColor(0, 0, 0, 255);

    const gcn::Color base(255, 255, 255, 250);
    mCancel = make_button("Cancel", "cancel", mFont, base, this);
    mOk = make_button("OK", "ok", mFont, base, this);
    mAdvanced = make_button("Advanced", "advanced", mFont, base, this);
    // OK takes Cancel's width so the two buttons match.
    mOk->setWidth(mCancel->getWidth());

    mGraphics = new gcn::Label("Graphics");
    mGraphics->setFont(mFont);
    mGraphics->adjustSize();

    char id[SETUP_TEXT_SIZE];
    for (int row = 0; row < NUM_SETTINGS; row++) {
        mLabels[row] = nullptr;
        mFields[row] = nullptr;
        mBoxes[row] = nullptr;
        mSliders[row] = nullptr;
        mSaved[row] = 0;
        // Rows from SETUP_ROWS to NUM_SETTINGS keep null pointers; deleting a null pointer in the
        // destructor does nothing.
        if (row >= SETUP_ROWS)
            continue;
        const SettingEntry& s = setting_table[row];
        mLabels[row] = new gcn::Label(s.label);
        // The row number as text is both the key field's widget id (checked as "4" in keyPressed)
        // and the slider's action id (read back by id_row).
        snprintf(id, sizeof id, "%i", row);
        switch (s.kind) {
        case SETTING_KIND_SWITCH: {
            gcn::CheckBox* b = new VKCheckBox("", false);
            b->setBackgroundColor(gcn::Color(24, 24, 24, 250));
            b->setForegroundColor(gcn::Color(255, 255, 255, 250));
            mBoxes[row] = b;
            break;
        }
        case SETTING_KIND_NUMBER:
            mFields[row] = new gcn::EditField("");
            mFields[row]->setWidth(SETUP_FIELD_WIDTH);
            break;
        case SETTING_KIND_KEY:
            // The toolkit's own field: each key replaces its text with the key's name, so
            // nothing typed may be inserted from text events as well.
            mFields[row] = new gcn::TextField("");
            mFields[row]->setWidth(SETUP_FIELD_WIDTH);
            mFields[row]->setId(id);
            mFields[row]->addKeyListener(this);
            widget_add_text_listener(mFields[row], this);
            break;
        case SETTING_KIND_SLIDER: {
            gcn::Slider* sl = new gcn::Slider(0, SETUP_SLIDER_MAX);
            sl->setValue(SETUP_SLIDER_START);
            sl->setStepLength(1);
            sl->setSize(80, 15);
            sl->setBaseColor(gcn::Color(255, 255, 255, 250));
            sl->setActionEventId(id);
            sl->addActionListener(this);
            mSliders[row] = sl;
            break;
        }
        default:
            break;
        }
    }

    mWindow = new gcn::Window("Options");
    mWindow->setFont(mFont);
    mWindow->setTitleBarHeight(30);
    mWindow->setBaseColor(gcn::Color(255, 255, 255, 250));
    mWindow->setMovable(false);
    for (int row = 0; row < SETUP_ROWS; row++) {
        const int y = row_y(row);
        mWindow->add(mLabels[row], 10, y);
        if (mFields[row])
            mWindow->add(mFields[row], SETUP_WIDGET_X, y);
        if (mBoxes[row])
            mWindow->add(mBoxes[row], SETUP_BOX_X, y + 2);
        if (mSliders[row])
            mWindow->add(mSliders[row], SETUP_WIDGET_X, y);
    }
    // The presets stack downward, starting 50 pixels below the bottom of the heading.
    const int heading_y = row_y(SETUP_HEADING_ROW);
    int y = heading_y + mGraphics->getHeight() + 50;
    for (int i = 0; i < SETUP_PRESETS; i++) {
        gcn::RadioButton* r = new VKRadioButton(preset_names[i], "basic", false);
        r->setBaseColor(gcn::Color(255, 255, 255, 250));
        r->setBackgroundColor(gcn::Color(24, 24, 24, 250));
        r->setForegroundColor(gcn::Color(255, 255, 255, 250));
        r->adjustSize();
        r->setActionEventId(preset_ids[i]);
        r->addActionListener(this);
        mPresets[i] = r;
        mWindow->add(r, 5, y);
        y += r->getHeight();
    }
    const int buttons_y = row_y(SETUP_ROWS - 1) + 30;
    const int ok_w = mOk->getWidth();
    const int xs[3] = {285 - 2 * ok_w, 300 - ok_w, 270 - 2 * ok_w - mAdvanced->getWidth()};
    // One shift is added to all three x positions, so the buttons keep their spacing relative to
    // each other.
    const int shift = button_row_shift(xs, 3, BUTTON_ROW_MIN_X);
    mWindow->add(mCancel, xs[0] + shift, buttons_y);
    mWindow->add(mOk, xs[1] + shift, buttons_y);
    mWindow->add(mAdvanced, xs[2] + shift, buttons_y);

    // The scroll value runs from 0 to 1; at 1 the window sits at y 10.
    mScroll = new gcn::Slider(0.0, 1.0);
    mScroll->setValue(1.0);
    mScroll->setSize(SETUP_SCROLL_WIDTH, SETUP_SCROLL_HEIGHT);
    mScroll->setOrientation(gcn::Slider::VERTICAL);
    mScroll->setMarkerLength(100);
    mScroll->setActionEventId("scroll");
    mScroll->addActionListener(this);
    mScroll->setBaseColor(gcn::Color(255, 255, 255, 255));

    mWindow->resizeToContent();
    // The heading is centred on the width from the first resize; the second resize takes the
    // heading into the content.
    mWindow->add(mGraphics, mWindow->getWidth() / 2 - mGraphics->getWidth() / 2, heading_y + 30);
    mWindow->resizeToContent();
}

Setup::~Setup()
{
    // Each widget leaves the window as it dies; the window goes after them.
    for (int row = 0; row < NUM_SETTINGS; row++) {
        if (mFields[row])
            widget_remove_text_listener(mFields[row], this);
        delete mLabels[row];
        delete mFields[row];
        delete mBoxes[row];
        delete mSliders[row];
    }
    for (int i = 0; i < SETUP_PRESETS; i++)
        delete mPresets[i];
    delete mGraphics;
    delete mOk;
    delete mCancel;
    delete mAdvanced;
    delete mScroll;
    delete mWindow;
    delete mFont;
}

gcn::Label* Setup::label(int row) { return row >= 0 && row < SETUP_ROWS ? mLabels[row] : nullptr; }

gcn::CheckBox* Setup::box(int row) { return row >= 0 && row < SETUP_ROWS ? mBoxes[row] : nullptr; }

gcn::TextField* Setup::field(int row) { return row >= 0 && row < SETUP_ROWS ? mFields[row] : nullptr; }

gcn::Slider* Setup::slider(int row) { return row >= 0 && row < SETUP_ROWS ? mSliders[row] : nullptr; }

gcn::RadioButton* Setup::preset_button(int i) { return i >= 0 && i < SETUP_PRESETS ? mPresets[i] : nullptr; }

void Setup::show_advanced(bool advanced)
{
    // Rows 7..23 show only on the advanced page; the presets and heading show only on the basic
    // page.
    for (int row = SETUP_BASIC_ROWS; row < SETUP_ROWS; row++) {
        mLabels[row]->setVisible(advanced);
        if (mFields[row])
            mFields[row]->setVisible(advanced);
        if (mBoxes[row])
            mBoxes[row]->setVisible(advanced);
        if (mSliders[row])
            mSliders[row]->setVisible(advanced);
    }
    for (int i = 0; i < SETUP_PRESETS; i++)
        mPresets[i]->setVisible(!advanced);
    mGraphics->setVisible(!advanced);
    mAdvanced->setCaption(advanced ? "Basic" : "Advanced");
}

void Setup::fill()
{
    char text[SETTING_TEXT_SIZE];
    for (int row = 0; row < SETUP_ROWS; row++) {
        // A row whose setting gives no text keeps whatever its widget showed before.
        if (setting_to_text(row, text, sizeof text) != 0)
            continue;
        if (mBoxes[row]) {
            // A box shows its setting on every opening: one left ticked by a cancelled visit would
            // otherwise be written by the next OK although the player never touched it.
            if (row == SETUP_FRAMERATE_ROW)
                mBoxes[row]->setSelected(strcmp(text, "30") == 0);
            else
                mBoxes[row]->setSelected(strcmp(text, "0") != 0);
        } else if (mSliders[row]) {
            // mSaved keeps the value at opening so that close can restore it after live slider
            // changes.
            mSaved[row] = atoi(text);
            mSliders[row]->setValue(mSaved[row]);
        } else if (row == SETUP_KEY_ROW) {
            // The key setting holds an SDL key code as text; it is turned into a toolkit key
            // without Num Lock and shown by name.
            mFields[row]->setText(key_name(sdl_key_to_gui_key(atoi(text), 0)));
        } else if (mFields[row]) {
            mFields[row]->setText(text);
        }
    }
}

void Setup::open()
{
    // mOpen is the GuiWindow flag, so a second open keeps the widgets' current edits.
    if (mOpen)
        return;
    fill();
    const int sw = option_value(OPT_WIDTH);
    const int sh = option_value(OPT_HEIGHT);
    const int ww = mWindow->getWidth();
    // Centred horizontally: for sw 800 and ww 300 the window goes to x 250.
    show(mWindow, (int)(sw * 0.5 - ww * 0.5), 10);
    mPresetChanged = false;
    mPreset = -1;
    for (int i = 0; i < SETUP_PRESETS; i++)
        mPresets[i]->setSelected(false);
    show_advanced(false);
    mScroll->setValue(1.0);
    mTop->add(mScroll, (int)(sw * 0.5 + ww * 0.5), SETUP_SCROLL_Y);
    // A window at least as tall as the screen needs the scroll slider, shortened to 50 pixels less
    // than the screen height.
    if (mWindow->getHeight() >= sh) {
        mScroll->setHeight(sh - 50);
        mScroll->setVisible(true);
    } else {
        mScroll->setVisible(false);
    }
    mApplied = false;
}

void Setup::close()
{
    if (!mOpen)
        return;
    // Only apply sets mApplied, so Cancel or Escape after moving a slider writes the saved volumes
    // back.
    if (!mApplied) {
        char text[SETUP_TEXT_SIZE];
        for (int row = 0; row < SETUP_ROWS; row++) {
            if (!mSliders[row])
                continue;
            mSliders[row]->setValue(mSaved[row]);
            snprintf(text, sizeof text, "%i", mSaved[row]);
            setting_from_text(row, text);
        }
    }
    mApplied = false;
    mPresetChanged = false;
    hide();
    mTop->remove(mScroll);
}

void Setup::apply()
{
    mApplied = true;
    // The heading is visible only on the basic page, which tells the pages apart.
    const bool basic_page = mGraphics->isVisible();
    char now[SETTING_TEXT_SIZE];
    char text[SETUP_TEXT_SIZE];
    for (int row = 0; row < SETUP_ROWS; row++) {
        if (setting_to_text(row, now, sizeof now) != 0)
            continue;
        if (mBoxes[row]) {
            const int ticked = mBoxes[row]->isSelected() ? 1 : 0;
            if (row == SETUP_FRAMERATE_ROW)
                setting_from_text(row, ticked ? "30" : "60");
            else if (ticked != leading_int(now)) {
                snprintf(text, sizeof text, "%i", ticked);
                setting_from_text(row, text);
            }
        } else if (mSliders[row]) {
            const int v = (int)mSliders[row]->getValue();
            if (v != leading_int(now)) {
                snprintf(text, sizeof text, "%i", v);
                setting_from_text(row, text);
            }
        } else if (row == SETUP_KEY_ROW) {
            if (mFields[row]->getText() != now) {
                snprintf(text, sizeof text, "%i", get_chat_toggle_key());
                setting_from_text(row, text);
            }
        } else if (mFields[row] && mFields[row]->getText() != now) {
            setting_from_text(row, mFields[row]->getText().c_str());
        }
        // A preset picked on the basic page wins over the hidden boxes of the advanced page.
        if (basic_page && mPreset >= 0) {
            for (int p = 0; p < SETUP_PRESET_PAIRS; p++) {
                if (graphics_presets[mPreset][p].id == row) {
                    snprintf(text, sizeof text, "%i", graphics_presets[mPreset][p].value);
                    setting_from_text(row, text);
                }
            }
        }
    }
    // A new preset during a replay turns cached playback off and reloads the replay view; a paused
    // cached playback first gets its speed back.
    if (mPresetChanged && get_client_state()->replay_mode != 0) {
        if (get_cache_playback() && get_game_state()->game_paused)
            restore_playback_speed();
        set_cache_playback(0);
        reload_replay_view();
    }
    leave_options_screen();
}

void Setup::action(const gcn::ActionEvent& event)
{
    const std::string& id = event.getId();
    if (id == "ok") {
        apply();
    } else if (id == "cancel") {
        leave_options_screen();
    } else if (id == "advanced") {
        // A visible heading means the basic page is showing, so true switches to advanced and
        // false switches back.
        show_advanced(mGraphics->isVisible());
    } else if (slider(id_row(id))) {
        const int row = id_row(id);
        char text[SETUP_TEXT_SIZE];
        snprintf(text, sizeof text, "%i", (int)mSliders[row]->getValue());
        setting_from_text(row, text);
    } else if (id == "scroll") {
        const int sw = option_value(OPT_WIDTH);
        const int sh = option_value(OPT_HEIGHT);
        const double v = mScroll->getValue();
        // Value 1 puts the window at y 10; value 0 lifts it so its bottom meets the screen's
        // bottom, for example height 700 and sh 600 give 10 - 110 = -100.
        mWindow->setPosition((int)(sw * 0.5 - mWindow->getWidth() * 0.5),
                             (int)(10 - (1 - v) * (mWindow->getHeight() - sh + 10)));
    } else {
        for (int i = 0; i < SETUP_PRESETS; i++) {
            if (id != preset_ids[i])
                continue;
            // Reopening resets mPreset to -1, so the first pick after opening always counts as a
            // change; picking the same preset again does not.
            mPresetChanged = i != mPreset;
            mPreset = i;
            for (int j = 0; j < SETUP_PRESETS; j++)
                mPresets[j]->setSelected(j == i);
            break;
        }
    }
}

void Setup::keyPressed(gcn::KeyEvent& event)
{
    // Only the key field, whose widget id is its row number "4", reacts.
    if (!event.getSource() || event.getSource()->getId() != "4")
        return;
    const int key = event.getKey().getValue();
    // Escape leaves the field and the chat key unchanged.
    if (key == gcn::Key::ESCAPE)
        return;
    mFields[SETUP_KEY_ROW]->setText(key_name(key));
    // The setting stores SDL key codes, so the toolkit key is converted back before it is saved.
    set_chat_toggle_key(gui_key_to_sdl(key));
}
