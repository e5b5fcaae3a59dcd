#ifndef GUI_FLAME_BROWSER_H
#define GUI_FLAME_BROWSER_H

// The flame browser (display 5): which flames of the local flame cache
// fighter 0 wears in its five flame slots, chosen by number. Every step and
// "Load" hand all five numbers to the console's flame loader at once.

#include <guichan/actionlistener.hpp>
#include <guichan/keylistener.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/window.hpp>

#include "gui/edit_field.h"
#include "gui/gui_window.h"

class TrueTypeFont;

#define FLAME_BROWSER_SLOTS 5
// The "-" buttons' action ids start here ("16" .. "20"); the "+" buttons' are "0" .. "4".
#define FLAME_BROWSER_MINUS_ID 16

class FlameBrowser : public GuiWindow, public gcn::ActionListener, public gcn::KeyListener {
public:
    explicit FlameBrowser(gcn::Container* top);
    ~FlameBrowser() override;
    /// When closed: shows the window at (10, 10). When open: applies the numbers.
    void open() override;
    /// Removes the window; nothing when closed.
    void close() override;
    /// "close" leaves screen 5, "load" applies, "0".."4" step a slot up, "16".."20" down, then apply.
    void action(const gcn::ActionEvent& event) override;
    /// Negative fields become "0", those above flame_cache_count that count; then sends
    /// "0 %s %s %s %s %s" with the five texts to console_load_flames and returns its result.
    int apply();

    // For tests.
    gcn::Window* window() { return mWindow; }
    gcn::EditField* field(int slot);
    gcn::Button* plus_button(int slot);
    gcn::Button* minus_button(int slot);
    gcn::Button* load_button() { return mLoad; }

private:
    gcn::Window* mWindow;
    TrueTypeFont* mFont;
    gcn::Button* mClose;
    gcn::Button* mLoad;
    gcn::Label* mLabels[FLAME_BROWSER_SLOTS];
    gcn::EditField* mFields[FLAME_BROWSER_SLOTS];
    gcn::Button* mMinus[FLAME_BROWSER_SLOTS];
    gcn::Button* mPlus[FLAME_BROWSER_SLOTS];
};

#endif
