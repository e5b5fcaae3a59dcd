#ifndef GUI_SOUNDS_H
#define GUI_SOUNDS_H

// The sound switches (display 8): one box per sound category. OK stores the
// boxes in the category table, Cancel drops them; the settings layer saves
// the table with the other settings.

#include <guichan/actionlistener.hpp>
#include <guichan/keylistener.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/window.hpp>

#include "base/sound.h"
#include "gui/gui_window.h"

class TrueTypeFont;

class Sounds : public GuiWindow, public gcn::ActionListener, public gcn::KeyListener {
public:
    explicit Sounds(gcn::Container* top);
    /// Ticks each box from its category and shows the window centred at y 10; nothing when open.
    void open() override;
    /// Removes the window; nothing when closed.
    void close() override;
    /// "ok" stores the boxes and leaves the screen; "cancel" only leaves it.
    void action(const gcn::ActionEvent& event) override;
    /// Keys do nothing here.
    void keyPressed(gcn::KeyEvent& event) override;

    // For tests.
    gcn::Window* window() { return mWindow; }
    gcn::Label* label(int row);
    gcn::CheckBox* box(int row);
    gcn::Button* ok_button() { return mOk; }
    gcn::Button* cancel_button() { return mCancel; }

private:
    gcn::Label* mLabels[NUM_SOUND_CATEGORIES];
    gcn::Button* mOk;
    gcn::Button* mCancel;
    gcn::CheckBox* mBoxes[NUM_SOUND_CATEGORIES];
    gcn::Window* mWindow;
    TrueTypeFont* mFont;
};

#endif
