#ifndef MODMAKER_MOD_JOINT_OBJECTS_PAGE_H
#define MODMAKER_MOD_JOINT_OBJECTS_PAGE_H

// The mod editor's Joint Objects page: one of the 16 environment joints of
// the edited mod, the two objects it connects (the two boxes clicked last)
// and its anchor, axis, range, strength and velocity. Its widgets live in one
// record the editor holds; its actions reach the rest of the editor only
// through ModMaker's public calls.

#include <string>

#include "modmaker/mod_page_types.h"
#include "simulation/world.h"

// A button and a connect box for each of the 16 joints and first 16 objects, ten Joint Param fields.
#define MM_EJOINT_BUTTONS 16
#define MM_EJOINT_CONNECTS 16
#define MM_EJOINT_PARAMS 10
#define MM_EJOINT_LABELS 6

struct JointObjectsPage {
    gcn::Button* buttons[MM_EJOINT_BUTTONS];
    gcn::CheckBox* enable;
    gcn::Label* labels[MM_EJOINT_LABELS];
    gcn::EditField* params[MM_EJOINT_PARAMS];
    gcn::CheckBox* connects[MM_EJOINT_CONNECTS];
    gcn::Label* pos_labels[3];
    gcn::Label* axis_labels[3];
    gcn::Label* range_labels[2];
    gcn::CheckBox* visible;
    // The two objects the edited joint connects, the one connected longest first.
    int link_a;
    int link_b;
};

/// Makes the page's widgets into `page`; buttons and boxes are heard by `editor`, the fields by
/// `typing` (the game leaves them the keys) and `editor`.
void joint_objects_page_build(JointObjectsPage* j, gcn::Container* page, ModMaker* editor, FieldFocusListener* typing);
/// Frees the widgets; every pointer becomes nullptr.
void joint_objects_page_free(JointObjectsPage* j);
/// True when `w` is one of the page's fields.
bool joint_objects_page_has_field(const JointObjectsPage* j, const gcn::Widget* w);
/// Fills the widgets and the two links from `def`; objects past the sixteenth have no box.
void joint_objects_page_show(JointObjectsPage* j, const EnvJointDef* def);
/// Param field `index` (0..9) of the page written into `def` from `value` in the page's units (the
/// anchor shown in the Objects page's frame); nothing is refused, another index sets nothing.
void env_joint_set_field(EnvJointDef* def, int index, float value);
/// The page's buttons and boxes by action id `id` from `source`: picks, enables, connects or
/// shows the edited joint, applies the edit and shows the joint again.
void joint_objects_page_action(JointObjectsPage* j, ModMaker* editor, const std::string& id, gcn::Widget* source);

#endif
