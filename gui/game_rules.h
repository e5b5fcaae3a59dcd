#ifndef GUI_GAME_RULES_H
#define GUI_GAME_RULES_H

// The game rules form (display 14): one row per game rule, a text field for
// text and number rules and a box for on/off rules. It shows the current
// match's rules in a server match and the next local game's rules offline;
// OK hands each changed rule to the console's rule setter, in table order,
// and restarts the fight when "New game" is ticked.

#include <guichan/actionlistener.hpp>
#include <guichan/keylistener.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/window.hpp>

#include "gui/gui_window.h"
#include "simulation/rules.h"

class TrueTypeFont;
namespace gcn {
class EditField;
}

// Rows are this far apart, and the form sits here on the screen.
#define GAME_RULES_ROW_HEIGHT 20
#define GAME_RULES_X 5
#define GAME_RULES_Y 5
#define GAME_RULES_FIELD_WIDTH 120

class GameRules : public GuiWindow, public gcn::ActionListener, public gcn::KeyListener {
public:
    explicit GameRules(gcn::Container* top);
    /// Fills the rows from the rules and shows the form at (5, 5); nothing when open.
    void open() override;
    /// Removes the form; nothing when closed.
    void close() override;
    /// "ok" applies the changed rows and leaves the screen; "cancel" only leaves it.
    void action(const gcn::ActionEvent& event) override;

    // For tests: the form and the widgets of row `row` (nullptr out of range or of the other type).
    gcn::Window* form() { return mForm; }
    gcn::Label* label(int row);
    gcn::EditField* field(int row);
    gcn::CheckBox* box(int row);
    gcn::CheckBox* new_game_box() { return mNewGame; }
    gcn::Button* ok_button() { return mOk; }
    gcn::Button* cancel_button() { return mCancel; }

private:
    void fill();
    void apply();

    gcn::Label* mLabels[NUM_GAME_RULES];
    gcn::EditField* mFields[NUM_GAME_RULES];
    gcn::CheckBox* mBoxes[NUM_GAME_RULES];
    gcn::CheckBox* mNewGame;
    gcn::Button* mOk;
    gcn::Button* mCancel;
    gcn::Window* mForm;
    TrueTypeFont* mFont;
};

/// The rules the form shows and changes: the match's in a server match, else the next local game's.
MatchRules* game_rules_source();

#endif
