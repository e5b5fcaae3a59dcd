#ifndef MODMAKER_MOD_JOINT_PAGE_H
#define MODMAKER_MOD_JOINT_PAGE_H

// The mod editor's Joint page: a joint figure to pick the edited joint of
// the fighter chosen with "You"/"Vav", its position, axis, range, velocity,
// radius, strength, damage threshold and trigger. Its widgets live in one
// record the editor holds; its commits reach the rest of the editor only
// through ModMaker's public calls.

#include <string>

#include "modmaker/mod_page_types.h"
#include "modmaker/mod_trigger_bits.h"
#include "simulation/world.h"

#define MM_JOINT_LABELS 16
#define MM_JOINT_FIELDS 17

struct JointPage {
    gcn::RadioButton* radios[JOINTS];
    gcn::Label* labels[MM_JOINT_LABELS];
    gcn::EditField* fields[MM_JOINT_FIELDS];
    gcn::Label* trigger_labels[3];
    gcn::CheckBox* trigger_check;
    gcn::RadioButton* trigger_id_radios[MM_TRIGGER_BITS];
    gcn::CheckBox* mask_checks[MM_TRIGGER_BITS];
    gcn::RadioButton* trigger_act_radios[MM_TRIGGER_BITS];
    gcn::Label* color_labels[4];
    gcn::Label* sound_label;
};

/// Makes the page's widgets into `page` (`width` the second area's width, `trigger_right` the first
/// area's, where the group radios end) and adds the fighter choice's copies `player` to it; the
/// figure, boxes and radios are heard by `editor`, the fields by `typing` (the game leaves them
/// the keys) and `editor`.
void joint_page_build(JointPage* j, gcn::Container* page, int width, int trigger_right,
                      gcn::RadioButton* const player[2], ModMaker* editor, FieldFocusListener* typing);
/// Frees the widgets (not the fighter choice's copies, which are the Body page's); every pointer
/// becomes nullptr.
void joint_page_free(JointPage* j);
/// True when `w` is one of the page's fields.
bool joint_page_has_field(const JointPage* j, const gcn::Widget* w);
/// Fills the page from `row` of `player`.
void joint_page_show(JointPage* j, const JointDef* row, int player);
/// Writes Joint field `index` of `joint` of `player`; radii must be above 0 and sounds 0..7.
void joint_page_set_field(int player, int joint, int index, float value, int ivalue);
/// One wheel notch (`delta`) over `source` when it is one of the page's fields: an emptied field
/// gets `restore` back, the value moves by `step` and the edited joint is written, applied and shown.
void joint_page_step(const JointPage* j, ModMaker* editor, gcn::Widget* source, const char* restore, float step,
                     int delta);
/// A click on one of the trigger's widgets (action id `id`) of the edited joint; any other id does
/// nothing.
void joint_page_trigger(const JointPage* j, ModMaker* editor, const std::string& id);

#endif
