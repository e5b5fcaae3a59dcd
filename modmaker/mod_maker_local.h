#ifndef MODMAKER_MOD_MAKER_LOCAL_H
#define MODMAKER_MOD_MAKER_LOCAL_H

// Helpers the mod editor's files share.

#include "modmaker/mod_maker.h"

#include <string>

// The field over the whole 3-D view: it takes the mouse and the camera keys and shows nothing
// (all its colours are transparent), so it is not drawn at all: filling the whole window with
// nothing cost a software rasteriser milliseconds a frame. Drawing plays no part in where a click
// goes (the toolkit finds the widget under the mouse from the tree).
class ViewField : public gcn::EditField {
public:
    void draw(gcn::Graphics* graphics) override { (void)graphics; }
    void drawFrame(gcn::Graphics* graphics) override { (void)graphics; }
};

/// Makes `l` a key (mouse, focus) listener of `w` once: a listener already there is not added again.
void listen_keys(gcn::Widget* w, gcn::KeyListener* l);
void listen_mouse(gcn::Widget* w, gcn::MouseListener* l);
void listen_focus(gcn::Widget* w, gcn::FocusListener* l);
/// A text field of kind `kind` (widget id) and index `index` (action id) in the editor's base colour,
/// heard by `typing` (the game leaves it the keys) and by the editor.
gcn::EditField* new_editor_field(const char* kind, int index, ModMaker* editor, FieldFocusListener* typing);
/// Keeps the text of `f` in `focus_text` (at most 255 characters) and empties `f`.
void save_and_clear(gcn::EditField* f, char* focus_text);
/// The height of a label in the widgets' font.
int row_height();
/// A check box in the editor's colours: white text on a dark background.
void style_check(gcn::CheckBox* c);
/// A trigger check box of the Body II and Joint pages: as style_check, a little translucent.
void style_trigger_check(gcn::CheckBox* c);
/// An unticked check box in the editor's colours, heard by `l` with action id `action`.
gcn::CheckBox* new_check(const std::string& caption, const char* action, gcn::ActionListener* l);
/// A radio button of `group` in the editor's colours, heard by `l`; selected after it is made
/// when `selected`, since the toolkit's constructor reads the new button's unset state.
gcn::RadioButton* new_radio(const char* caption, const char* group, bool selected, gcn::ActionListener* l);
/// Deletes widget `w` and sets the pointer to nullptr.
template <typename W>
void free_widget(W*& w)
{
    delete w;
    w = nullptr;
}
/// Deletes every widget of `widgets` and sets each pointer to nullptr.
template <typename W, int N>
void free_widgets(W* (&widgets)[N])
{
    for (W*& w : widgets)
        free_widget(w);
}
/// True when `w` is one of `widgets`; nullptr is none of them.
template <typename W, int N>
bool holds_widget(W* const (&widgets)[N], const gcn::Widget* w)
{
    if (!w)
        return false;
    for (const W* x : widgets)
        if (x == w)
            return true;
    return false;
}
/// The integer (real) a field's text gives, as mod_field_int (mod_field_real) reads it; 0 for nullptr.
int field_int(const gcn::EditField* f);
float field_real(const gcn::EditField* f);
/// `f` shows `v` as "%i", or `v` as "%.2f"; nullptr is left alone.
void set_int(gcn::EditField* f, int v);
void set_real(gcn::EditField* f, double v);

/// The 21 buttons of the body figure, made into `out` and added to `page`: action id `action`,
/// widget id the BodyPartId, caption "O" on the head only.
void add_body_figure(gcn::Container* page, gcn::Button* out[BODYPARTS], const char* action, gcn::ActionListener* l);
/// The 20 caption-less radios of the joint figure, made into `out` and added to `page`; none selected.
void add_joint_figure(gcn::Container* page, gcn::RadioButton* out[JOINTS], const char* group, const char* action,
                      gcn::ActionListener* l);

/// The names of one trigger's widget events: "Enable Body Trigger", "Id " (+ 0..3), "Body Mask", "Act " (+ 0..3).
struct TriggerEvents {
    const char* enable;
    const char* id;
    const char* mask;
    const char* act;
};
/// One trigger's widgets.
struct TriggerWidgets {
    gcn::CheckBox* enable;
    gcn::RadioButton* const* ids;
    gcn::CheckBox* const* masks;
    gcn::RadioButton* const* acts;
};
/// A click on one of a trigger's widgets: the enable box sets id 1 (or 0), an empty mask and action 0;
/// while it is ticked a group radio, mask box or action radio sets its value. Returns 1 when `t`
/// changed, 0 when nothing did (the box unticked: the widgets are cleared), -1 for another event.
int trigger_event(const std::string& event, Trigger* t, const TriggerWidgets& w, const TriggerEvents& names);
/// The group radios, mask boxes and action radios of a fighter's trigger (Body II, Joint), made into
/// `ids`, `masks` and `acts` and added to `page`: the group radios read 1, 2, 4, 8 and end 12
/// pixels before `right` on row `group_y`, each mask box stands under its radio on row `collide_y`,
/// the action radios run from x 5 on row `act_y`. Radio groups `group` + " Id" and " Act"; action
/// ids from `names`; every widget is heard by `l`.
void add_fighter_trigger_rows(gcn::Container* page, const char* group, const TriggerEvents& names, int right,
                              int group_y, int collide_y, int act_y, gcn::RadioButton* ids[MM_TRIGGER_BITS],
                              gcn::CheckBox* masks[MM_TRIGGER_BITS], gcn::RadioButton* acts[MM_TRIGGER_BITS],
                              gcn::ActionListener* l);
/// Fills an "Enable Trigger System" box and its group radios, mask boxes and action radios from `t`:
/// enabled only for an id of 1, 2, 4 or 8; an action outside 0..3 selects no action radio.
void show_trigger_widgets(const Trigger* t, const TriggerWidgets& w);
/// Every group radio, mask box and action radio of a trigger unselected.
void clear_trigger_widgets(const TriggerWidgets& w);
/// A stored colour component times 255, truncated toward zero; a mod can hold any float, so what an
/// int cannot hold is held to its range (NaN shows 0).
int shown_color(float component);
/// A trigger's colour and sound fields: each component times 255 truncated, the sound signed.
void show_trigger_values(const Trigger* t, gcn::EditField* const colors[4], gcn::EditField* sound);
/// Field `k` 0..3 sets colour component k to `ivalue` / 255 (no clamping); 4 the sound when 0..7, else
/// refused; any other k sets nothing. Then the colour counts as set when any component is above 0.
void set_trigger_value(Trigger* t, int k, int ivalue);
/// The values a wheel notch gives a field's text: the real plus `step` times `delta`, the integer plus
/// `delta`, held to the int range.
void stepped_values(const std::string& text, float step, int delta, float* value, int* ivalue);
/// The field of `fields` (n of them) that is `source`, stepped by one wheel notch: an emptied field
/// gets `restore` back first, then its text gives `value` and `ivalue` as stepped_values does.
/// Returns the field's index (its action id), or -1 when `source` is none of them.
int step_field_of(gcn::EditField* const* fields, int n, gcn::Widget* source, const char* restore, float step, int delta,
                  float* value, int* ivalue);
/// 0.05 for vav (`vav_chosen`) in a mod older than world version 11 (vav stood that much higher), else 0.
double vav_offset_in(int vav_chosen, int world_version);
/// vav_offset_in for `player` (1 is vav) in the live world's version.
double vav_offset(int player);
/// Row `part` of the body table (`joint` of the joint table) of `player` in the live world; nullptr
/// when out of range or the table is missing.
BodyDef* edited_body_row(int player, int part);
JointDef* edited_joint_row(int player, int joint);

/// `o` made a defined, visible green half-unit box of mass 0.1 with no flags and no trigger; its
/// position, rotation, force, thrust and friction are left as they are.
void default_box(EnvObjDef* o);
/// The lowest object slot of the live world not defined, or -1 when all are in use.
int first_free_object();

/// Holds every value of the definition to what the mod reader gives back from the writer's text:
/// the reader's ranges, sizes and masses that do not print as 0, hinge axes of unit length.
void hold_to_written_values(WorldDef* def);
/// Writes the live world, held as above, and the mod rules as "data/mod/modmaker.vkm" (the folder
/// made when missing).
void write_edited_mod();

#endif
