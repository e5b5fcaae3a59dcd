#ifndef GUI_HAIR_MAKER_H
#define GUI_HAIR_MAKER_H

// The hair maker (display 33): fighter 0's 16 hair strand slots, one tab
// each, every parameter a slider with "-" and "+" steps, written through at
// once and the hair rebuilt. With "Update All" ticked a slider sets its
// parameter on all 16 slots. "create" opens the content server's preview page
// of the hair in the web browser.

#include <guichan/actionlistener.hpp>
#include <guichan/keylistener.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/window.hpp>

#include "custom/hair_params.h"
#include "gui/gui_window.h"

namespace gcn {
class Button;
class CheckBox;
class Label;
class Slider;
class TabbedArea;
}  // namespace gcn

// Widgets of one kind: slot s, parameter p has index s * HAIR_PARAMS + p.
#define HAIR_MAKER_ROWS (HAIR_SLOTS * HAIR_PARAMS)
// Action id kinds ("kind k s p").
#define HAIR_MAKER_SLIDER 1
#define HAIR_MAKER_PLUS 2
#define HAIR_MAKER_MINUS 3

class HairMaker : public GuiWindow, public gcn::ActionListener, public gcn::KeyListener {
public:
    /// Builds the window and sets all 16 slots of fighter 0 to the defaults.
    explicit HairMaker(gcn::Container* top);
    ~HairMaker() override;
    /// Shows the window at (5, 5) and refreshes the tabs of the enabled slots; nothing when open.
    void open() override;
    /// Removes the window; nothing when closed.
    void close() override;
    /// "close" leaves screen 33; every other id goes to handle_action.
    void action(const gcn::ActionEvent& event) override;
    /// "create", "default", "reset" or "kind k s p"; any change rebuilds the hair (reset_hair_sims).
    void handle_action(const std::string& id);
    /// Stores v as parameter p (0..15) of slot s (0..15) and shows it on row p of tab s; nothing out of
    /// range.
    void set_hair_value(int s, int p, int v);

    // The widgets, for tests; nullptr out of range.
    gcn::Window* frame() { return mFrame; }
    gcn::TabbedArea* tabs() { return mTabs; }
    gcn::Slider* slider(int s, int p);
    gcn::Label* label(int s, int p);
    gcn::Button* plus(int s, int p);
    gcn::Button* minus(int s, int p);
    gcn::CheckBox* update_all() { return mUpdateAll; }

private:
    void step(int s, int p, int delta);

    gcn::Window* mFrame;
    gcn::TabbedArea* mTabs;
    gcn::Container* mPages[HAIR_SLOTS];
    gcn::Slider* mSliders[HAIR_MAKER_ROWS];
    gcn::Label* mLabels[HAIR_MAKER_ROWS];
    gcn::Button* mPlus[HAIR_MAKER_ROWS];
    gcn::Button* mMinus[HAIR_MAKER_ROWS];
    gcn::Button* mButtons[4];  // close, create, reset, default
    gcn::CheckBox* mUpdateAll;
};

#endif
