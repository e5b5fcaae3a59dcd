/*
 * Handles the fighter pages' side of the editor: button and radio actions, and the begin, commit
 * and wheel-step halves of editing body, Body II, joint and scoring fields. A field's kind is its
 * widget id, and its row is its action id read as an integer. While area 2 is shown, only the
 * scoring kinds are edited; otherwise only the body kinds are. Each body or joint commit writes
 * into the live world, applies it and shows the row again.
 */
#include "modmaker/mod_maker.h"

#include <guichan/actionevent.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/radiobutton.hpp>
#include <guichan/widgets/tabbedarea.hpp>

#include <string>

#include "modmaker/mod_maker_local.h"
#include "simulation/grips.h"
#include "simulation/world.h"

// Body II fields from this index on are the grip sizes, whose hand is sized while they are edited.
#define FIRST_GRIP_FIELD 4

void ModMaker::fighter_action(const gcn::ActionEvent& event)
{
    const std::string& id = event.getId();
    // The source's widget id read as a number: the player, part or joint index of the radios and
    // figure buttons.
    const int n = mod_field_int(event.getSource()->getId().c_str());
    if (id == "Player") {
        // Only ids 0 and 1 select a player radio. Either way, the current body and joint are shown
        // again for whichever player is now edited.
        if (n == 0 || n == 1)
            body.player_radios[n]->setSelected(true);
        show_body(sel_body);
        show_joint(sel_joint);
    } else if (id == "Body") {
        show_body(n);
    } else if (id == "Joint") {
        show_joint(n);
    } else if (id == "Body Flag") {
        body2_page_commit_flags(&body2, this);
    } else {
        // Any other id is offered to both the Body II and the Joint trigger handlers.
        body2_page_trigger(&body2, this, id);
        joint_page_trigger(&joint_page, this, id);
    }
}

bool ModMaker::is_fighter_field(gcn::Widget* w) const
{
    if (!w)
        return false;
    if (body_page_has_field(&body, w) || body2_page_has_field(&body2, w))
        return true;
    if (joint_page_has_field(&joint_page, w))
        return true;
    return score_pages_has_field(&score, w);
}

static bool is_score_kind(const std::string& kind)
{
    return kind == "Scoring Multiplier" || kind == "Point Threshold" || kind == "Point Dismember";
}

static bool is_body_kind(const std::string& kind)
{
    return kind == "Body Mod" || kind == "Joint Mod" || kind == "Badv Mod";
}

// The scoring fields while the third area is shown, the body and joint fields while the second is.
void ModMaker::begin_fighter_edit(gcn::EditField* f)
{
    const std::string& kind = f->getId();
    if (area_shown(2)) {
        if (is_score_kind(kind))
            save_and_clear(f, focus_text);
        return;
    }
    if (!is_body_kind(kind))
        return;
    save_and_clear(f, focus_text);
    // Entering a grip field sizes the hand for the selected part before any value changes.
    if (kind == "Badv Mod" && mod_field_int(f->getActionEventId().c_str()) >= FIRST_GRIP_FIELD)
        hand_preview_grip(edited_player(), sel_body);
}

void ModMaker::commit_fighter_edit(gcn::EditField* f, bool enter)
{
    const std::string& kind = f->getId();
    const int index = mod_field_int(f->getActionEventId().c_str());
    if (area_shown(2)) {
        if (is_score_kind(kind))
            score_pages_commit(&score, this, f, focus_text);
        return;
    }
    if (!is_body_kind(kind))
        return;
    const bool grip = kind == "Badv Mod" && index >= FIRST_GRIP_FIELD;
    // Leaving a grip field sizes the hand again, whether or not something is committed.
    if (grip && !enter)
        hand_preview_grip(edited_player(), sel_body);
    // A field left empty gets its saved text back, and nothing is written.
    if (f->getText().empty()) {
        f->setText(focus_text);
        return;
    }
    // The setters get both the real reading and the clamped integer reading of the text.
    const float value = mod_field_real(f->getText().c_str());
    const int ivalue = mod_field_int_clamped(f->getText().c_str());
    // Joint commits return here, so the grip preview and show_body below never run for them.
    if (kind == "Joint Mod") {
        set_joint_field(index, value, ivalue);
        apply();
        show_joint(sel_joint);
        return;
    }
    if (kind == "Body Mod")
        set_body_field(index, value, ivalue);
    else
        set_body2_field(index, value, ivalue);
    apply();
    // Enter keeps focus, so the hand is sized after apply and shows the committed grip.
    if (grip && enter)
        hand_preview_grip(edited_player(), sel_body);
    show_body(sel_body);
}

void ModMaker::step_fighter_edit(gcn::Widget* source, int delta)
{
    // Only fighter fields step; a kind other than the three below does nothing.
    if (!is_fighter_field(source))
        return;
    const std::string& kind = source->getId();
    if (kind == "Body Mod")
        body_page_step(&body, this, source, focus_text, wheel_step, delta);
    else if (kind == "Badv Mod")
        body2_page_step(&body2, this, source, focus_text, wheel_step, delta);
    else if (kind == "Joint Mod")
        joint_page_step(&joint_page, this, source, focus_text, wheel_step, delta);
}

// Children before the page containers the destructor deletes after this.
void ModMaker::free_fighter_pages()
{
    body_page_free(&body);
    body2_page_free(&body2);
    joint_page_free(&joint_page);
    score_pages_free(&score);
}
