#ifndef MODMAKER_MOD_ADV_PAGE_H
#define MODMAKER_MOD_ADV_PAGE_H

// The mod editor's Adv page: the edited environment object's bounce,
// friction, thrust, force and flags, the players' placement at the engage,
// the thresholds and "Upgrade Mod". Its widgets live in one record the editor
// holds; which object is edited is the editor's, and the page reaches the rest
// of the editor only through ModMaker's public calls.

#include <string>

#include "modmaker/mod_page_types.h"
#include "simulation/rules.h"
#include "simulation/world.h"

#define MM_ADV_FIELDS 18
// Adv fields from this index on are rules; those before it values of the edited object.
#define MM_ADV_FIRST_RULE 9
#define MM_ADV_LABELS 25
#define MM_ADV_FLAGS 3

struct AdvPage {
    gcn::Label* labels[MM_ADV_LABELS];
    int label_count;
    gcn::EditField* object;
    gcn::EditField* fields[MM_ADV_FIELDS];
    gcn::CheckBox* flags[MM_ADV_FLAGS];
    gcn::RadioButton* player_radios[2];
    gcn::Button* upgrade;
};

/// Makes the page's widgets into `page`; boxes, radios and the button are heard by `editor`, the
/// fields by `typing` (the game leaves them the keys) and `editor`.
void adv_page_build(AdvPage* a, gcn::Container* page, ModMaker* editor, FieldFocusListener* typing);
/// Frees the widgets; every pointer becomes nullptr.
void adv_page_free(AdvPage* a);
/// True when `w` is the object number field or one of the page's fields.
bool adv_page_has_field(const AdvPage* a, const gcn::Widget* w);
/// Fills the object number, the flag boxes and the object's rows (fields 0..8) from object
/// `index` (0..127), `def`.
void adv_page_show_object(AdvPage* a, const EnvObjDef* def, int index);
/// 1 while "Vav" is chosen for the placement rows, else 0.
int adv_page_engage_player(const AdvPage* a);
/// The placement rows show `player`'s engage position and rotation of `rules`.
void adv_page_show_engage(AdvPage* a, const MatchRules* rules, int player);
/// Fills the rule rows from `rules`: the chosen player's placement and the three thresholds.
void adv_page_show_rules(AdvPage* a, const MatchRules* rules);
/// Reads the chosen player's placement and the dismember and fracture thresholds into `out`.
void adv_page_read(const AdvPage* a, MatchRules* out);
/// Writes object field `index` (0..8: bounce, friction, thrust frames, thrust, force) into `def`;
/// frames below 1 are 0, another index sets nothing.
void adv_page_set_object_field(EnvObjDef* def, int index, float value, int number);
/// The page's boxes, radios and button by action id `id` from `source`.
void adv_page_action(AdvPage* a, ModMaker* editor, const std::string& id, gcn::Widget* source);
/// Field `f` of the page (nullptr: none) gets the focus: its text is kept in `focus_text` and it
/// is emptied; an object row only while the edited object is defined.
void adv_page_begin_edit(AdvPage* a, ModMaker* editor, gcn::EditField* f, char* focus_text);
/// Field `f` of the page (nullptr: none) is left (`new_game` false) or Enter pressed (true): the
/// object number selects, an object row writes, and the edit is applied; an emptied field gets
/// `focus_text` back.
void adv_page_commit(AdvPage* a, ModMaker* editor, gcn::EditField* f, bool new_game, const char* focus_text);
/// One wheel notch (`direction`) over `source`; `f` is `source` when it is one of the editor's
/// fields, else nullptr. The object number steps, an object row steps by `step` (the frames by
/// one) and a new game starts; the rule rows do not step.
void adv_page_step(AdvPage* a, ModMaker* editor, gcn::Widget* source, gcn::EditField* f, int direction,
                   const char* focus_text, float step);

#endif
