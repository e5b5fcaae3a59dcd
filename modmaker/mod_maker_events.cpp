/*
 * Routes the editor window's toolkit events to the page that owns the widget. Actions, keys, focus
 * changes and mouse-wheel notches each pick a handler by which area is shown, with area 2 checked
 * before area 1, and for area 0 by its selected tab. A field edit runs in two halves: focusGained
 * saves and empties the text into focus_text, and commit_field (on focus loss or Enter) restores
 * that text when the field is left empty or hands the new text to the page. Both halves therefore
 * must pick the same page. Keys that are not typed into a field drive the camera through the hook
 * table's held-key word.
 */
#include "modmaker/mod_maker.h"

#include <guichan/actionevent.hpp>
#include <guichan/focushandler.hpp>
#include <guichan/key.hpp>
#include <guichan/keyevent.hpp>
#include <guichan/mouseevent.hpp>
#include <guichan/widgets/tabbedarea.hpp>
#include <guichan/widgets/textbox.hpp>
#include <guichan/widgets/window.hpp>
#include <math.h>

#include <string>

#include "gui/screens.h"
#include "modmaker/mod_maker_hooks.h"
#include "modmaker/mod_maker_local.h"
#include "simulation/text.h"
#include "simulation/world.h"

// No bounds check is made, so area must be a valid index of areas; callers use 0 to 2.
bool ModMaker::area_shown(int area) const { return areas[area]->isVisible(); }

int ModMaker::area_tab(int area) const { return areas[area]->getSelectedTabIndex(); }

// True for the name field, the view field and each field of the object, joint-object, rules, Adv
// and fighter pages; null is none of them.
bool ModMaker::is_editor_field(gcn::Widget* w) const
{
    if (!w)
        return false;
    if (w == mod_name_field || w == screen_field)
        return true;
    if (objects_page_has_field(&objects, w))
        return true;
    if (joint_objects_page_has_field(&ejoint, w))
        return true;
    if (rules_page_has_field(&rules, w))
        return true;
    if (adv_page_has_field(&adv, w))
        return true;
    return is_fighter_field(w);
}

// The text field `w` when it is one of the rule or Adv fields, else nullptr.
gcn::EditField* ModMaker::rule_field_of(gcn::Widget* w) const
{
    return is_editor_field(w) && w != screen_field ? static_cast<gcn::EditField*>(w) : nullptr;
}

// Shared buttons are handled first, then the event goes by area. The Misc page gets the event only
// while area 1 alone is shown, and it falls through to the fighter pages when Misc does not claim
// the id. Area 2 wins over area 1. Under area 0, "Mod Rule" is reached only on tabs other than 0
// and 1.
void ModMaker::action(const gcn::ActionEvent& event)
{
    const std::string& id = event.getId();
    if (id == "Next Page") {
        next_page();
    } else if (id == "Edit") {
        edit_mode();
    } else if (id == "Test") {
        test_mode();
    } else if (id == "Export") {
        export_mod();
    } else if (!area_shown(2) && area_shown(1) && misc_page_action(&misc, this, id)) {
        // The Misc page's buttons, box and slider.
    } else if (area_shown(2)) {
        score_pages_action(this, id, event.getSource());
    } else if (area_shown(1)) {
        fighter_action(event);
    } else if (area_tab(0) == 0) {
        objects_page_action(&objects, this, id, event.getSource());
    } else if (area_tab(0) == 1) {
        joint_objects_page_action(&ejoint, this, id, event.getSource());
    } else if (id == "Mod Rule") {
        apply_new_game();
    } else if (area_tab(0) == 3) {
        adv_page_action(&adv, this, id, event.getSource());
    }
}

// The camera key bit of a key value (lower- or upper-case letter or arrow), 0 for other keys.
static int camera_key_bit(int key)
{
    switch (key) {
    case 'w':
    case 'W':
    case gcn::Key::UP:
        return CAMERA_KEY_FORWARD;
    case 's':
    case 'S':
    case gcn::Key::DOWN:
        return CAMERA_KEY_BACK;
    case 'a':
    case 'A':
    case gcn::Key::LEFT:
        return CAMERA_KEY_LEFT;
    case 'd':
    case 'D':
    case gcn::Key::RIGHT:
        return CAMERA_KEY_RIGHT;
    case 'q':
    case 'Q':
        return CAMERA_KEY_DOWN;
    case 'e':
    case 'E':
        return CAMERA_KEY_UP;
    default:
        return 0;
    }
}

// Answers 0 when the application set no getter, so no key then counts as held.
static int held_camera_keys() { return mod_maker_hooks()->get_camera_keys ? mod_maker_hooks()->get_camera_keys() : 0; }

// Without a setter the new key word is dropped.
static void set_held_camera_keys(int keys)
{
    if (mod_maker_hooks()->set_camera_keys)
        mod_maker_hooks()->set_camera_keys(keys);
}

void ModMaker::keyPressed(gcn::KeyEvent& event)
{
    gcn::FocusHandler* focus = window->_getFocusHandler();
    gcn::Widget* focused = focus ? focus->getFocused() : nullptr;
    // The Console's box keeps its keys: each key press refits the box to area 1 instead of moving
    // the camera.
    if (focused && focused == console_page.box) {
        console_page_fit(&console_page, areas[1]);
        return;
    }
    // Keys typed into an editor field or the Misc message never move the camera; the view field is
    // the exception, since it is the widget that takes the camera keys.
    if (focused && focused != screen_field && (is_editor_field(focused) || focused == misc.message))
        return;
    const int key = event.getKey().getValue();
    const int bit = camera_key_bit(key);
    // An upper-case letter counts as shifted even without the Shift flag, so 'W' is a shifted
    // forward key.
    const bool shift = (key >= 'A' && key <= 'Z') || event.isShiftPressed();
    if (bit) {
        int keys = held_camera_keys();
        // A shifted press swaps the key's plain bit for its shifted bit; a plain press only adds
        // the plain bit. For example, holding w and then pressing W leaves only
        // CAMERA_KEY_SHIFTED(CAMERA_KEY_FORWARD) for that key.
        keys = shift ? ((keys & ~bit) | CAMERA_KEY_SHIFTED(bit)) : (keys | bit);
        set_held_camera_keys(keys);
    }
    // Empties the view field so keys pressed over the 3-D view never build up as text.
    screen_field->setText("");
}

void ModMaker::keyReleased(gcn::KeyEvent& event)
{
    const int key = event.getKey().getValue();
    const int bit = camera_key_bit(key);
    // Both the plain and the shifted bit are cleared, so a key released under a different Shift
    // state than it was pressed with still stops.
    if (bit)
        set_held_camera_keys(held_camera_keys() & ~(bit | CAMERA_KEY_SHIFTED(bit)));
    gcn::Widget* source = event.getSource();
    if (key == gcn::Key::ESCAPE) {
        gcn::FocusHandler* focus = source ? source->_getFocusHandler() : nullptr;
        if (focus)
            focus->focusNone();
    } else if (key == gcn::Key::ENTER) {
        // Enter on the name field ends its edit by dropping focus, and focusLost then stores the
        // name. On a rule field, Enter commits with enter true and focus stays.
        if (source == mod_name_field) {
            gcn::FocusHandler* focus = source->_getFocusHandler();
            if (focus)
                focus->focusNone();
        } else if (rule_field_of(source)) {
            commit_field(source, true);
        }
    }
}

void save_and_clear(gcn::EditField* f, char* focus_text)
{
    // Keeps the text so that a commit on a field left empty can put it back.
    n_strncpyz(focus_text, f->getText().c_str(), MM_TEXT_SIZE);
    f->setText("");
}

void ModMaker::focusGained(const gcn::Event& event)
{
    // Set before the early return, so it also holds for the name field and the Misc message, which
    // get no editor listeners.
    set_text_focus(1);
    gcn::Widget* w = event.getSource();
    if (w == mod_name_field || w == misc.message)
        return;
    // While a field has focus, the editor hears its keys and wheel through the field rather than
    // the window; focusLost gives the window its key listener back.
    listen_keys(w, this);
    listen_mouse(w, this);
    window->removeKeyListener(this);
    gcn::EditField* f = rule_field_of(w);
    if (!f)
        return;
    // Mod Rule fields only save their text. The others go to the page the area and tab show, in
    // the same order commit_field uses.
    if (f->getId() == "Mod Rule") {
        save_and_clear(f, focus_text);
    } else if (area_shown(2) || area_shown(1)) {
        begin_fighter_edit(f);
    } else if (area_tab(0) == 0) {
        objects_page_begin_edit(&objects, this, f, focus_text);
    } else if (area_tab(0) == 1) {
        begin_env_joint_edit(f);
    } else if (area_tab(0) == 3) {
        adv_page_begin_edit(&adv, this, f, focus_text);
    }
}

void ModMaker::focusLost(const gcn::Event& event)
{
    set_text_focus(0);
    gcn::Widget* w = event.getSource();
    if (w == mod_name_field) {
        // The name is read only when its field loses focus; until then mod_name holds the previous
        // name.
        n_strncpyz(mod_name, mod_name_field->getText().c_str(), MM_TEXT_SIZE);
        return;
    }
    if (w == misc.message) {
        misc_page_commit_message(&misc, this);
        return;
    }
    w->removeKeyListener(this);
    // The view field keeps the editor as its mouse listener while the editor is open.
    if (w != screen_field)
        w->removeMouseListener(this);
    // The window gets the key listener back only while the editor is open.
    if (mOpen)
        listen_keys(window, this);
    if (rule_field_of(w))
        commit_field(w, false);
}

// Focus lost (enter false) or Enter (true) on a field: the commit of its kind.
void ModMaker::commit_field(gcn::Widget* source, bool enter)
{
    gcn::EditField* f = rule_field_of(source);
    if (!f)
        return;
    // Empty text means the field was left without typing: the saved text returns and no new game
    // starts. Any other text starts a new game.
    if (f->getId() == "Mod Rule") {
        if (f->getText().empty())
            f->setText(focus_text);
        else
            apply_new_game();
    } else if (area_shown(2) || area_shown(1)) {
        commit_fighter_edit(f, enter);
    } else if (area_tab(0) == 0) {
        objects_page_commit(&objects, this, f, focus_text);
    } else if (area_tab(0) == 1) {
        commit_env_joint_edit(f, enter);
    } else if (area_tab(0) == 3) {
        adv_page_commit(&adv, this, f, enter, focus_text);
    }
}

void ModMaker::step_field(gcn::Widget* source, int direction)
{
    // The scoring fields do not step.
    if (area_shown(2))
        return;
    // Fighter fields are checked by step_fighter_edit itself, so this branch needs no
    // rule_field_of test.
    if (area_shown(1)) {
        step_fighter_edit(source, direction);
        return;
    }
    if (!rule_field_of(source))
        return;
    // Only the objects and Adv steps take wheel_step; the joint-object step takes just the
    // direction.
    if (area_tab(0) == 0)
        objects_page_step(&objects, this, source, direction, focus_text, wheel_step);
    else if (area_tab(0) == 1)
        step_env_joint_edit(source, direction);
    else if (area_tab(0) == 3)
        adv_page_step(&adv, this, source, rule_field_of(source), direction, focus_text, wheel_step);
}

// Each notch up steps by +1, each notch down by -1.
void ModMaker::mouseWheelMovedUp(gcn::MouseEvent& event) { step_field(event.getSource(), 1); }

void ModMaker::mouseWheelMovedDown(gcn::MouseEvent& event) { step_field(event.getSource(), -1); }

// Object numbers 1..128 wrap instead of being refused: past 128 is 1, below 1 is 128.
static int wrap_object(int n)
{
    // n is 0-based. A field reading MAX_ENV_OBJS stepped up gives n = MAX_ENV_OBJS, which wraps to
    // slot 0 and is shown as object 1.
    if (n > MAX_ENV_OBJS - 1)
        return 0;
    if (n < 0)
        return MAX_ENV_OBJS - 1;
    return n;
}

void ModMaker::select_env_object(gcn::EditField* field, int direction)
{
    // A field emptied for editing gets its saved text back before it is read.
    if (field->getText().empty())
        field->setText(focus_text);
    // The field shows 1-based numbers, and the step is rounded up. For example, wheel_step 0.5,
    // text "5" and direction -1 give n = 5 - 1 - 1 = 3, which is slot 3, shown as object 4.
    const int n = mod_field_int(field->getText().c_str()) - 1 + direction * (int)ceilf(wheel_step);
    sel_env_obj = wrap_object(n);
    set_object_defaults();
    show_env_object(sel_env_obj);
}
