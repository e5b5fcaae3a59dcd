#ifndef GUI_FLAME_FORGE_H
#define GUI_FLAME_FORGE_H

// The flame forge (display 32): the 52 parameters of fighter 0's first flame
// as sliders with "-" and "+" steps on six tabs, written through at once;
// while it is open the flames burn in a frozen fight. "create" opens the
// content server's preview page of the flame in the web browser.

#include <guichan/actionlistener.hpp>
#include <guichan/keylistener.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/window.hpp>

#include "custom/flame_params.h"
#include "gui/gui_window.h"

namespace gcn {
class Button;
class EditField;
class Label;
class Slider;
class TabbedArea;
}  // namespace gcn

// Action ids: slider i is "i", "+" of row i is 128 + i, "-" of row i is 256 + i.
#define FLAME_FORGE_PLUS_ID 128
#define FLAME_FORGE_MINUS_ID 256
// The emission a new forge shows, so an idle default flame is visible at all.
#define FLAME_FORGE_EMIT_AMOUNT 30

class FlameForge : public GuiWindow, public gcn::ActionListener, public gcn::KeyListener {
public:
    /// Builds the window and stores every parameter's default into fighter 0's first flame.
    explicit FlameForge(gcn::Container* top);
    ~FlameForge() override;
    /// Shows the window at (5, 5) when closed; every call then writes every slider into the flame
    /// (emit_amount 30 when it is 0) and sets flame_preview.
    void open() override;
    /// Removes the window and clears flame_preview; nothing when closed.
    void close() override;
    /// "cancel", "create", a slider or a step; other ids do nothing.
    void action(const gcn::ActionEvent& event) override;

    // The widgets, for tests and the game's screenshots; nullptr out of range.
    gcn::Window* frame() { return mFrame; }
    gcn::TabbedArea* tabs() { return mTabs; }
    gcn::Slider* slider(int i);
    gcn::Label* label(int i);
    gcn::Button* plus(int i);
    gcn::Button* minus(int i);
    gcn::EditField* name_field() { return mName; }

private:
    void show_value(int i);
    void store(int i, float value);
    void step(int i, int delta);
    void create();

    gcn::Window* mFrame;
    gcn::TabbedArea* mTabs;
    gcn::Container* mPages[FLAME_GROUPS];
    gcn::Slider* mSliders[FLAME_PARAMS];
    gcn::Label* mLabels[FLAME_PARAMS];
    gcn::Button* mPlus[FLAME_PARAMS];
    gcn::Button* mMinus[FLAME_PARAMS];
    gcn::EditField* mName;
    gcn::Button* mCancel;
    gcn::Button* mCreate;
};

#endif
