/*
 * Builds and runs the form that edits the game rules. Each rule in the table gets a label and
 * either a check box (switch rules) or a text field. On opening, fill loads every row from the
 * current text of the rules that game_rules_source picks. On OK, apply compares each row with
 * those rules again and hands only the differing rows to the console's rule setter as "name value"
 * lines, then resets the game when "New game" is ticked. Cancel leaves the screen without touching
 * the rules.
 */
#include "gui/game_rules.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "gui/button_row.h"
#include "gui/edit_field.h"
#include "gui/screens.h"
#include "gui/truetypefont.h"
#include "gui/vk_check_box.h"
#include "gui/widget_make.h"
#include "script/console_ops.h"
#include "simulation/fight_start.h"
#include "simulation/world.h"

// The console's rule setter takes one line of this size.
#define GAME_RULES_LINE_SIZE 256
// Space left between the "New game" box and the first button.
#define GAME_RULES_BUTTON_GAP 10

MatchRules* game_rules_source()
{
    // A server match reads and changes the match rules; any other game type uses the local rules.
    return get_client_state()->game_type == GAME_SERVER ? get_match_rules() : get_local_rules();
}

// The rule's text now; rule_text_by_name's buffer is shared, so it is copied out.
static std::string rule_text_now(const RuleDef* def)
{
    return rule_text_by_name(def->name, get_client_state()->game_type, game_rules_source());
}

GameRules::GameRules(gcn::Container* top) : GuiWindow(top)
{
    mFont = own_font(new TrueTypeFont(2));

    const gcn::Color base(255, 255, 255, 250);
    mOk = own(make_button("OK", "ok", mFont, base, this));
    mCancel = own(make_button("Cancel", "cancel", mFont, base, this));
    // Both buttons end up as wide as Cancel, which the button positions below use.
    mOk->setWidth(mCancel->getWidth());

    mNewGame = own(new VKCheckBox("New game", true));
    mNewGame->setBackgroundColor(gcn::Color(24, 24, 24, 255));
    mNewGame->setForegroundColor(gcn::Color(255, 255, 255, 255));

    for (int row = 0; row < NUM_GAME_RULES; row++) {
        const RuleDef* def = rule_def_get(row);
        mLabels[row] = own(new gcn::Label(def->name));
        // Each row has exactly one of a field or a box, and the other stays nullptr; field, box,
        // fill and apply branch on this.
        mFields[row] = nullptr;
        mBoxes[row] = nullptr;
        if (def->type == RULE_TYPE_SWITCH) {
            gcn::CheckBox* b = own(new VKCheckBox("", true));
            b->setBackgroundColor(gcn::Color(24, 24, 24, 250));
            b->setForegroundColor(gcn::Color(255, 255, 255, 250));
            mBoxes[row] = b;
        } else {
            gcn::EditField* f = own(new gcn::EditField(""));
            f->setWidth(GAME_RULES_FIELD_WIDTH);
            f->setForegroundColor(gcn::Color(24, 24, 24, 255));
            mFields[row] = f;
        }
    }

    mForm = own(new gcn::Window("Game Rules (Ctrl + G)"));
    mForm->setBaseColor(gcn::Color(255, 255, 255, 250));
    mForm->setFont(mFont);
    mForm->setTitleBarHeight(30);
    int y = 0;
    for (int row = 0; row < NUM_GAME_RULES; row++) {
        // y ends as the last row's offset, and the "New game" box and the buttons go below it;
        // with no rows it stays 0.
        y = GAME_RULES_ROW_HEIGHT * row;
        mForm->add(mLabels[row], 10, y);
        if (mFields[row])
            mForm->add(mFields[row], 170, y);
        if (mBoxes[row])
            mForm->add(mBoxes[row], 220, y + 2);
    }
    mForm->add(mNewGame, 10, y + 25);
    // The buttons share their row with the "New game" box: they start past it, a gap as wide as
    // the one between them away.
    const int xs[2] = {280 - 2 * mCancel->getWidth(), 290 - mOk->getWidth()};
    const int past_box = mNewGame->getX() + mNewGame->getWidth() + GAME_RULES_BUTTON_GAP;
    // The shift is computed from the larger of two values: the box's right edge plus the gap, or
    // BUTTON_ROW_MIN_X.
    const int shift = button_row_shift(xs, 2, past_box > BUTTON_ROW_MIN_X ? past_box : BUTTON_ROW_MIN_X);
    mForm->add(mCancel, xs[0] + shift, y + 20);
    mForm->add(mOk, xs[1] + shift, y + 20);
    mForm->resizeToContent();
}

gcn::Label* GameRules::label(int row) { return row >= 0 && row < NUM_GAME_RULES ? mLabels[row] : nullptr; }

gcn::EditField* GameRules::field(int row) { return row >= 0 && row < NUM_GAME_RULES ? mFields[row] : nullptr; }

gcn::CheckBox* GameRules::box(int row) { return row >= 0 && row < NUM_GAME_RULES ? mBoxes[row] : nullptr; }

void GameRules::fill()
{
    for (int row = 0; row < NUM_GAME_RULES; row++) {
        const std::string text = rule_text_now(rule_def_get(row));
        if (mFields[row])
            mFields[row]->setText(text);
        if (mBoxes[row])
            mBoxes[row]->setSelected(text != "0");
    }
}

void GameRules::open()
{
    // An open form keeps what the player typed instead of being refilled.
    if (mOpen)
        return;
    fill();
    show(mForm, GAME_RULES_X, GAME_RULES_Y);
}

void GameRules::close() { hide(); }

// Only rows the player changed go to the console, one at a time in table order: in a server match
// each becomes its own "set" line, offline each is set and echoed at once.
void GameRules::apply()
{
    char line[GAME_RULES_LINE_SIZE];
    for (int row = 0; row < NUM_GAME_RULES; row++) {
        const RuleDef* def = rule_def_get(row);
        const std::string now = rule_text_now(def);
        if (mFields[row]) {
            const std::string& typed = mFields[row]->getText();
            // Texts are compared exactly, so typing "05" for a rule that shows "5" still sends it.
            if (typed == now)
                continue;
            // snprintf cuts a line longer than GAME_RULES_LINE_SIZE - 1 characters.
            snprintf(line, sizeof line, "%s %s", def->name, typed.c_str());
        } else {
            const int ticked = mBoxes[row]->isSelected() ? 1 : 0;
            // A box is compared with the rule as a number. A rule showing "2" with the box ticked
            // differs from 1, so it is sent as 1.
            if (atoi(now.c_str()) == ticked)
                continue;
            snprintf(line, sizeof line, "%s %i", def->name, ticked);
        }
        console_set_rule(line);
    }
    // The reset comes after all changed rules are sent, and it happens even when no row changed.
    if (mNewGame->isSelected())
        console_reset();
}

void GameRules::action(const gcn::ActionEvent& event)
{
    const std::string& id = event.getId();
    if (id == "ok") {
        // The rules are applied before the screen closes.
        apply();
        close_screen(SCREEN_GAME_RULES);
    } else if (id == "cancel") {
        close_screen(SCREEN_GAME_RULES);
    }
}
