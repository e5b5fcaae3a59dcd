#ifndef MODMAKER_MOD_OBJECTS_PAGE_H
#define MODMAKER_MOD_OBJECTS_PAGE_H

// The mod editor's Objects page: one of the 128 environment objects of the
// edited mod, shown in the editor's own frame (x - 1, y + 0.1, degrees,
// colours 0-255) and stored in the world's, and the copy buffer behind
// "Copy Param", "Paste" and "Duplicate". Its widgets and the buffer live in
// one record the editor holds; which object is edited is the editor's, and
// the page reaches the rest of the editor only through ModMaker's public calls.

#include <string>

#include "modmaker/mod_page_types.h"
#include "modmaker/mod_trigger_bits.h"
#include "simulation/world.h"

// 19 Param fields and their labels (its trigger widgets are MM_TRIGGER_BITS of each).
#define MM_OBJ_PARAMS 19
#define MM_OBJ_SHAPES 3
#define MM_OBJ_COPY_BUTTONS 3

struct ObjectsPage {
    gcn::CheckBox* enable;
    gcn::Label* axis_labels[MM_OBJ_PARAMS];
    gcn::Label* title;
    gcn::EditField* number;
    gcn::EditField* params[MM_OBJ_PARAMS];
    gcn::Label* position_label;
    gcn::Label* scale_label;
    gcn::Label* rotation_label;
    gcn::Label* color_label;
    gcn::RadioButton* shape_radios[MM_OBJ_SHAPES];
    gcn::CheckBox* visible;
    gcn::Label* trigger_labels[3];
    gcn::CheckBox* trigger;
    gcn::RadioButton* trigger_id_radios[MM_TRIGGER_BITS];
    gcn::CheckBox* trigger_mask_checks[MM_TRIGGER_BITS];
    gcn::RadioButton* trigger_act_radios[MM_TRIGGER_BITS];
    // What "Copy Param" took and "Paste" gives.
    EnvObjDef copy_buffer;
    gcn::Button* copy_buttons[MM_OBJ_COPY_BUTTONS];
};

/// Makes the page's widgets into `page`; buttons, boxes and radios are heard by `editor`, the
/// fields by `typing` (the game leaves them the keys) and `editor`.
void objects_page_build(ObjectsPage* o, gcn::Container* page, ModMaker* editor, FieldFocusListener* typing);
/// Frees the widgets; every pointer becomes nullptr.
void objects_page_free(ObjectsPage* o);
/// True when `w` is the object number field or one of the Param fields.
bool objects_page_has_field(const ObjectsPage* o, const gcn::Widget* w);
/// Fills the widgets from object `index` (0..127), `def`.
void objects_page_show(ObjectsPage* o, const EnvObjDef* def, int index);
/// Writes Param field `index` (0..18) into `def` from `value` and `number` in the page's units;
/// refused values change nothing, and a refused trigger sound puts `restore` back into its field.
/// Returns 0, or 1 when the value was refused.
int objects_page_set_field(ObjectsPage* o, EnvObjDef* def, int index, float value, int number, const char* restore);
/// The page's buttons, boxes and radios by action id `id` from `source`: the edit is applied and
/// the object shown again.
void objects_page_action(ObjectsPage* o, ModMaker* editor, const std::string& id, gcn::Widget* source);
/// A field of the page gets the focus: its text is kept in `focus_text` and it is emptied (a Param
/// field only while the edited object is defined).
void objects_page_begin_edit(ObjectsPage* o, ModMaker* editor, gcn::Widget* source, char* focus_text);
/// A field of the page is left or Enter pressed: the object number selects, a Param field writes
/// and applies; an emptied field gets `focus_text` back.
void objects_page_commit(ObjectsPage* o, ModMaker* editor, gcn::Widget* source, const char* focus_text);
/// One wheel notch (`direction`) over a field of the page: the object number steps, a Param field
/// steps by `step` (whole numbers by one) and applies.
void objects_page_step(ObjectsPage* o, ModMaker* editor, gcn::Widget* source, int direction, const char* focus_text,
                       float step);

#endif
