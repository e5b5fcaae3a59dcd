#ifndef MODMAKER_MOD_BODY_PAGE_H
#define MODMAKER_MOD_BODY_PAGE_H

// The mod editor's Body and Body II pages: a body figure to pick the edited
// part of the fighter chosen with "You"/"Vav", its position, rotation, force,
// scale, density and thrust (Body), its flags, trigger and, for the hands,
// grip size (Body II). Their widgets live in two records the editor holds;
// their commits reach the rest of the editor only through ModMaker's public
// calls.

#include <string>

#include "modmaker/mod_page_types.h"
#include "modmaker/mod_trigger_bits.h"
#include "simulation/world.h"

#define MM_BODY_LABELS 22
#define MM_BODY_FIELDS 17
#define MM_BADV_FIELDS 8
#define MM_BODY_FLAGS 5

// The toolkit lets a widget have one parent, so the figure, the name and the fighter choice have a
// copy on Body II (and the choice on Joint) kept in step. The choice and its copies are made with
// the Body page and live in its record.
struct BodyPage {
    gcn::Button* buttons[BODYPARTS];
    gcn::RadioButton* player_radios[2];
    gcn::RadioButton* player_radio_copies[2][2];  // Body II, Joint
    gcn::Label* labels[MM_BODY_LABELS];
    gcn::EditField* fields[MM_BODY_FIELDS];
};

struct Body2Page {
    gcn::Button* buttons[BODYPARTS];
    gcn::Label* name_label;
    gcn::CheckBox* flag_checks[MM_BODY_FLAGS];
    gcn::CheckBox* trigger_check;
    gcn::Label* trigger_labels[4];
    gcn::RadioButton* trigger_id_radios[MM_TRIGGER_BITS];
    gcn::CheckBox* mask_checks[MM_TRIGGER_BITS];
    gcn::RadioButton* trigger_act_radios[MM_TRIGGER_BITS];
    gcn::Label* color_labels[4];
    gcn::Label* grip_labels[4];
    gcn::EditField* fields[MM_BADV_FIELDS];
};

/// Makes the Body page's widgets into `page` (`width` the second area's width) and the fighter
/// choice with both its copies; buttons and radios are heard by `editor`, the fields by `typing`
/// (the game leaves them the keys) and `editor`.
void body_page_build(BodyPage* b, gcn::Container* page, int width, ModMaker* editor, FieldFocusListener* typing);
/// Makes the Body II page's widgets into `page` (`width` the second area's width, `trigger_right` the
/// first area's, where the group radios end) and adds the fighter choice's copies `player` to it.
void body2_page_build(Body2Page* b, gcn::Container* page, int width, int trigger_right,
                      gcn::RadioButton* const player[2], ModMaker* editor, FieldFocusListener* typing);
/// Frees the widgets, the fighter choice and its copies too; every pointer becomes nullptr.
void body_page_free(BodyPage* b);
void body2_page_free(Body2Page* b);
/// True when `w` is one of the page's fields.
bool body_page_has_field(const BodyPage* b, const gcn::Widget* w);
bool body2_page_has_field(const Body2Page* b, const gcn::Widget* w);
/// 1 while "Vav" is chosen on the Body page, else 0.
int body_page_player(const BodyPage* b);
/// Selects `player` on the fighter choice and both its copies.
void body_page_sync_player(BodyPage* b, int player);
/// Fills the Body page from row `row` of `player`. A thrust that never fires is forgotten in the
/// row, so the next write leaves it out.
void body_page_show(BodyPage* b, BodyDef* row, int player);
/// Fills the Body II page from `row`, part `part` (the grip rows show for the hands only).
void body2_page_show(Body2Page* b, const BodyDef* row, int part);
/// Writes Body field `index` of `part` of `player`; non-positive sides are refused.
void body_page_set_field(int player, int part, int index, float value, int ivalue);
/// Writes Body II field `index` of `part` of `player`; grip sizes must be above 0 and sounds 0..7.
void body2_page_set_field(int player, int part, int index, float value, int ivalue);
/// One wheel notch (`delta`) over `source` when it is one of the page's fields: an emptied field
/// gets `restore` back, the value moves by `step` and the edited part is written, applied and shown.
void body_page_step(const BodyPage* b, ModMaker* editor, gcn::Widget* source, const char* restore, float step,
                    int delta);
void body2_page_step(const Body2Page* b, ModMaker* editor, gcn::Widget* source, const char* restore, float step,
                     int delta);
/// A click on one of the trigger's widgets (action id `id`) of the edited part; any other id does
/// nothing.
void body2_page_trigger(const Body2Page* b, ModMaker* editor, const std::string& id);
/// The flag boxes replace the edited part's flag word.
void body2_page_commit_flags(const Body2Page* b, ModMaker* editor);

#endif
