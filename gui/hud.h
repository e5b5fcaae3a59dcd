#ifndef GUI_HUD_H
#define GUI_HUD_H

// The toolkit layer over the fight (display 34): the match timer and the
// current turn's length at the top centre, each fighter's bets and opener
// under it, the replay speed in the bottom right corner while a finished match
// replays from the cache, and the room's bouts and spectators at the right
// edge with a pop-up of room commands on the selected name (right button, or
// left button with the left Ctrl key held).

#include <guichan/actionlistener.hpp>
#include <guichan/focuslistener.hpp>
#include <guichan/keylistener.hpp>
#include <guichan/mouselistener.hpp>
#include <guichan/widgets/window.hpp>

#include "gui/gui_window.h"

namespace gcn {
class Container;
class Label;
class TextBox;
}  // namespace gcn
class BoutClickListBox;
class BoutListModel;
class PopUpMenuModel;
class TrueTypeFont;
class VKPopListBox;
class VKScrollArea;

#define HUD_TEXT_SIZE 256
// The bout list's area: this wide, at y 130, the screen's height less 240 high.
#define HUD_LIST_WIDTH 250
#define HUD_LIST_Y 130
#define HUD_LIST_BELOW 240

class Hud : public GuiWindow,
            public gcn::ActionListener,
            public gcn::KeyListener,
            public gcn::FocusListener,
            public gcn::MouseListener {
public:
    explicit Hud(gcn::Container* top);
    ~Hud() override;
    /// Shows the layer; nothing while the option "hud" is 0 or when open.
    void open() override;
    /// Removes the layer; nothing when closed.
    void close() override;
    /// The per-frame refresh of the labels and boxes; nothing while closed.
    void update();

    void action(const gcn::ActionEvent& event) override;
    void keyPressed(gcn::KeyEvent& event) override;
    void keyReleased(gcn::KeyEvent& event) override;
    void mousePressed(gcn::MouseEvent& event) override;
    void mouseReleased(gcn::MouseEvent& event) override;
    void mouseDragged(gcn::MouseEvent& event) override;
    void mouseMoved(gcn::MouseEvent& event) override;

    // The widgets, for the tests and the benchmark.
    gcn::Container* container() { return mHudContainer; }
    BoutClickListBox* bout_list() { return mBoutList; }
    VKScrollArea* bout_area() { return mBoutArea; }
    VKPopListBox* popup_list() { return mPopList; }
    VKScrollArea* popup_area() { return mPopArea; }
    gcn::Label* timer_label() { return mTimerLabel; }
    gcn::Label* turn_label() { return mTurnLabel; }
    gcn::Label* speed_label() { return mSpeedLabel; }
    /// Opener box 0 or 1, else nullptr.
    gcn::TextBox* opener_box(int i);
    int opener_alpha() const { return mOpenerAlpha; }
    bool ctrl_held() const { return mCtrl; }

private:
    void colour_step();
    void timer_step();
    void info_step();

    gcn::Container* mHudContainer;
    BoutClickListBox* mBoutList;
    VKScrollArea* mBoutArea;
    VKScrollArea* mPopArea;
    VKPopListBox* mPopList;
    BoutListModel* mBoutModel;
    PopUpMenuModel* mPopModel;
    TrueTypeFont* mListFont;
    TrueTypeFont* mTimerFont;
    TrueTypeFont* mTurnFont;
    TrueTypeFont* mOpenerFont;
    TrueTypeFont* mSpeedFont;
    gcn::Label* mTimerLabel;
    gcn::Label* mTurnLabel;
    gcn::Label* mSpeedLabel;
    gcn::TextBox* mOpenerBoxes[2];
    char mBetTexts[2][HUD_TEXT_SIZE];
    char mOpenerTexts[2][HUD_TEXT_SIZE];
    int mOpenerAlpha;
    bool mCtrl;
    bool mDragged;
};

#endif
