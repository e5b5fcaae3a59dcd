#ifndef GUI_SETUP_H
#define GUI_SETUP_H

// The options window (display 12): the first 24 setup settings, seven on the
// basic page with five graphics presets, all 24 on the advanced page. OK
// writes each setting that differs through the settings layer; the volume
// sliders and the chat key act at once, and a close without OK puts the
// volumes back.

#include <guichan/actionlistener.hpp>
#include <guichan/keylistener.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/radiobutton.hpp>
#include <guichan/widgets/slider.hpp>
#include <guichan/widgets/textfield.hpp>
#include <guichan/widgets/window.hpp>

#include <string>

#include "base/config.h"
#include "gui/gui_window.h"
#include "gui/text_listener.h"

class TrueTypeFont;

// Rows with a widget here; the settings after them have none.
#define SETUP_ROWS 24
// Rows 0..6 are on both pages.
#define SETUP_BASIC_ROWS 7
#define SETUP_PRESETS 5
#define SETUP_PRESET_PAIRS 13
// The chat key's row; its field's widget id is this number.
#define SETUP_KEY_ROW 4
#define SETUP_FRAMERATE_ROW 8

struct SettingPair {
    int id;
    int value;
};

// Minimum, Low, Medium, High, Maximum: the same 13 graphics settings in each row.
extern const SettingPair graphics_presets[SETUP_PRESETS][SETUP_PRESET_PAIRS];

/// The key field's name of toolkit key value `key` ("F5", "Left Ctrl", or the character itself).
std::string key_name(int key);

class Setup : public GuiWindow, public gcn::ActionListener, public gcn::KeyListener, public gcn::TextListener {
public:
    explicit Setup(gcn::Container* top);
    ~Setup() override;
    /// Fills the widgets from the settings and shows the basic page centred at y 10, with the scroll
    /// slider when the window is at least as tall as the screen; nothing when open.
    void open() override;
    /// Without OK since the opening the sliders' volumes go back; then the window and slider leave.
    void close() override;
    void action(const gcn::ActionEvent& event) override;
    /// The key field names the key and makes it the chat key at once; Escape is left alone.
    void keyPressed(gcn::KeyEvent& event) override;

    // For tests.
    gcn::Window* window() { return mWindow; }
    gcn::Label* label(int row);
    gcn::CheckBox* box(int row);
    gcn::TextField* field(int row);
    gcn::Slider* slider(int row);
    gcn::Slider* scroll_slider() { return mScroll; }
    gcn::RadioButton* preset_button(int i);
    gcn::Button* advanced_button() { return mAdvanced; }
    gcn::Button* ok_button() { return mOk; }
    gcn::Button* cancel_button() { return mCancel; }
    gcn::Label* graphics_label() { return mGraphics; }
    int preset() const { return mPreset; }
    bool preset_changed() const { return mPresetChanged; }

private:
    void fill();
    void apply();
    void show_advanced(bool advanced);

    gcn::Label* mGraphics;
    gcn::Label* mLabels[NUM_SETTINGS];
    gcn::TextField* mFields[NUM_SETTINGS];
    gcn::Button* mOk;
    gcn::Button* mCancel;
    gcn::Button* mAdvanced;
    gcn::CheckBox* mBoxes[NUM_SETTINGS];
    gcn::RadioButton* mPresets[SETUP_PRESETS];
    gcn::Window* mWindow;
    TrueTypeFont* mFont;
    gcn::Slider* mSliders[NUM_SETTINGS];
    gcn::Slider* mScroll;
    bool mPresetChanged;
    int mPreset;
    int mSaved[NUM_SETTINGS];
    bool mApplied;
};

#endif
