#ifndef MODMAKER_MOD_RULES_PAGE_H
#define MODMAKER_MOD_RULES_PAGE_H

// The mod editor's Rules page: the match's frames, engage distance and
// height, dojo, reaction time, gravity, the rule boxes, the dojo type, the
// winner on a draw and the kind of exemption. Its widgets live in one record
// the editor holds; every change of it starts a new game on the edited mod.

#include "modmaker/mod_page_types.h"
#include "simulation/rules.h"

#define MM_RULES_LABELS 17
#define MM_RULES_FIELDS 11
#define MM_RULES_CHECKS 5
#define MM_RULES_RADIOS 5

struct RulesPage {
    gcn::Label* labels[MM_RULES_LABELS];
    gcn::EditField* fields[MM_RULES_FIELDS];
    gcn::CheckBox* checks[MM_RULES_CHECKS];
    gcn::RadioButton* dojo_radios[2];
    // 0..2 the winner on a draw (none, you, vav), 3..4 the exemption (classic, sumo).
    gcn::RadioButton* radios[MM_RULES_RADIOS];
};

/// Makes the page's widgets into `page`; boxes and radios are heard by `editor` with action id
/// "Mod Rule", the fields by `typing` (the game leaves them the keys) and `editor`.
void rules_page_build(RulesPage* r, gcn::Container* page, ModMaker* editor, FieldFocusListener* typing);
/// Frees the widgets; every pointer becomes nullptr.
void rules_page_free(RulesPage* r);
/// True when `w` is one of the page's fields.
bool rules_page_has_field(const RulesPage* r, const gcn::Widget* w);
/// Fills the widgets from `m`. The turn frames past the ones shown are cleared in `m`, so what the
/// page commits back is what it shows.
void rules_page_show(RulesPage* r, MatchRules* m);
/// Reads the widgets into `out`: the page's rules only; a ticked instant DQ makes the DQ timeout 0.
void rules_page_read(const RulesPage* r, MatchRules* out);

#endif
