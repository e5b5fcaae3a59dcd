#ifndef MODMAKER_MOD_SCORE_PAGES_H
#define MODMAKER_MOD_SCORE_PAGES_H

// The mod editor's two scoring pages (Body Score and Joint Score): a body or
// joint figure to pick the scored part, its scoring multiplier, the point
// threshold and, for joints, the dismember score. Their widgets live in one
// record the editor holds; their commits reach the rest of the editor only
// through ModMaker's public calls.

#include <string>

#include "modmaker/mod_page_types.h"
#include "simulation/world.h"

#define MM_SCORE_BODY_LABELS 3
#define MM_SCORE_BODY_FIELDS 2
#define MM_SCORE_JOINT_LABELS 4
#define MM_SCORE_JOINT_FIELDS 3

struct ScorePages {
    gcn::Button* body_buttons[BODYPARTS];
    gcn::RadioButton* joint_radios[JOINTS];
    gcn::Label* body_labels[MM_SCORE_BODY_LABELS];
    gcn::EditField* body_fields[MM_SCORE_BODY_FIELDS];
    gcn::Label* joint_labels[MM_SCORE_JOINT_LABELS];
    gcn::EditField* joint_fields[MM_SCORE_JOINT_FIELDS];
};

/// Makes both pages' widgets into `body_page` and `joint_page`, heard by `editor`; the fields also
/// by `typing` (the game leaves them the keys).
void score_pages_build(ScorePages* s, gcn::Container* body_page, gcn::Container* joint_page, ModMaker* editor,
                       FieldFocusListener* typing);
/// Frees the widgets (before the page containers go).
void score_pages_free(ScorePages* s);
/// True when `w` is one of the pages' fields.
bool score_pages_has_field(const ScorePages* s, const gcn::Widget* w);
/// The multiplier captions read "Points" from a threshold of 1 up; with `fields` both threshold
/// fields show `threshold`.
void score_pages_show_threshold(ScorePages* s, int threshold, bool fields);
/// Commits scoring field `f`: an empty field gets `restore` back; the threshold commits the rules;
/// a multiplier or dismember score goes into the edited part of both fighters and a new game
/// starts, the field then showing what the mod holds.
void score_pages_commit(const ScorePages* s, ModMaker* editor, gcn::EditField* f, const char* restore);
/// A click on a figure (action id `id`, part index in `source`'s widget id) makes that part the
/// edited one.
void score_pages_action(ModMaker* editor, const std::string& id, gcn::Widget* source);

#endif
