/*
 * Builds the Body Score and Joint Score pages and turns their input into edits of the mod through
 * ModMaker. Both pages share one column layout from add_score_column. score_pages_commit decides
 * by widget identity which scoring value a field holds, writes it into the edited body part or
 * joint of both fighters, starts a new game and reshows the part; the threshold fields go through
 * the editor's rules commit instead. score_pages_action only turns a figure click into the edited
 * part.
 */
#include "modmaker/mod_score_pages.h"

#include <guichan/actionevent.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/radiobutton.hpp>
#include <guichan/widgets/tabbedarea.hpp>

#include <string>

#include "gui/edit_field.h"
#include "modmaker/mod_maker.h"
#include "modmaker/mod_maker_local.h"
#include "simulation/world.h"

#define SCORE_FIELD_WIDTH 100

// A scoring field: its kind (widget and action id) and place.
static gcn::EditField* new_score_field(const char* kind, gcn::Container* p, int y, ModMaker* editor,
                                       FieldFocusListener* typing)
{
    // The kind names the widget and its action events, which is how score_pages_commit tells the
    // threshold field by its id; the text starts at "1" and adjustSize fits the field before its
    // width is fixed at 100.
    gcn::EditField* f = new_editor_field(kind, 0, editor, typing);
    f->setActionEventId(kind);
    f->setText("1");
    f->adjustSize();
    f->setWidth(SCORE_FIELD_WIDTH);
    p->add(f, 5, y);
    return f;
}

static gcn::Label* new_score_label(const char* caption, gcn::Container* p, int x, int y)
{
    gcn::Label* l = new gcn::Label(caption);
    p->add(l, x, y);
    return l;
}

// The column both pages share, the body page having the first two fields and three labels of it:
// field i at y 230 + 60 i, label 1 the page's title, the others 20 pixels above their field.
static const char* const score_field_kinds[MM_SCORE_JOINT_FIELDS] = {"Scoring Multiplier", "Point Threshold",
                                                                     "Point Dismember"};
static const char* const score_captions[MM_SCORE_JOINT_LABELS] = {"Scoring Multiplier", "Point System",
                                                                  "Damage To Score", "Dismember Score"};

static void add_score_column(gcn::Container* p, gcn::EditField** fields, int field_count, gcn::Label** labels,
                             int label_count, ModMaker* editor, FieldFocusListener* typing)
{
    // Field i sits at y 230 + 60 i: 230, 290 and 350.
    for (int i = 0; i < field_count; i++)
        fields[i] = new_score_field(score_field_kinds[i], p, 230 + 60 * i, editor, typing);
    for (int i = 0; i < label_count; i++) {
        // Label 1 is the page title at the top; the others sit 20 pixels above their field: label
        // 0 at 210 over field 0, label 2 at 270 over field 1, label 3 at 330 over field 2.
        if (i == 1)
            labels[i] = new_score_label(score_captions[i], p, 130, 10);
        else
            labels[i] = new_score_label(score_captions[i], p, 5, 210 + 60 * (i == 0 ? 0 : i - 1));
    }
}

void score_pages_build(ScorePages* s, gcn::Container* p, gcn::Container* q, ModMaker* editor,
                       FieldFocusListener* typing)
{
    add_body_figure(p, s->body_buttons, "Point Body", editor);
    // The body page takes the first two fields and three labels, the joint page all three fields
    // and four labels.
    add_score_column(p, s->body_fields, MM_SCORE_BODY_FIELDS, s->body_labels, MM_SCORE_BODY_LABELS, editor, typing);
    add_joint_figure(q, s->joint_radios, "Point Joint", "Point Joint", editor);
    add_score_column(q, s->joint_fields, MM_SCORE_JOINT_FIELDS, s->joint_labels, MM_SCORE_JOINT_LABELS, editor, typing);
}

void score_pages_free(ScorePages* s)
{
    free_widgets(s->body_buttons);
    free_widgets(s->joint_radios);
    free_widgets(s->body_labels);
    free_widgets(s->body_fields);
    free_widgets(s->joint_labels);
    free_widgets(s->joint_fields);
}

bool score_pages_has_field(const ScorePages* s, const gcn::Widget* w)
{
    return holds_widget(s->body_fields, w) || holds_widget(s->joint_fields, w);
}

void score_pages_show_threshold(ScorePages* s, int threshold, bool fields)
{
    // Both multiplier captions change together; adjustSize refits each label to its new caption.
    for (gcn::Label* l : {s->body_labels[0], s->joint_labels[0]}) {
        // A threshold of 0 or below reads "Scoring Multiplier", 1 or more "Points".
        l->setCaption(threshold < 1 ? "Scoring Multiplier" : "Points");
        l->adjustSize();
    }
    if (fields) {
        set_int(s->body_fields[1], threshold);
        set_int(s->joint_fields[1], threshold);
    }
}

void score_pages_commit(const ScorePages* s, ModMaker* editor, gcn::EditField* f, const char* restore)
{
    if (f->getText().empty()) {
        f->setText(restore);
        return;
    }
    // Parsed before the threshold test but used only by the part edits below.
    const int n = mod_field_int_clamped(f->getText().c_str());
    if (f->getId() == "Point Threshold") {
        // The threshold is a rule, not a part value: the editor's rules commit reads it and the
        // new game takes it up, so n is not written here.
        editor->commit_rules();
        editor->apply_new_game();
        return;
    }
    // Joint field 1 is the threshold, handled above, so only joint fields 0 and 2 edit a joint;
    // any other field reaching here is the body multiplier.
    const bool joint = f == s->joint_fields[0] || f == s->joint_fields[2];
    // Both fighters' rows of the edited part get the value; a null row from either lookup is
    // skipped.
    for (int p = 0; p < 2; p++) {
        BodyDef* b = joint ? nullptr : edited_body_row(p, editor->edited_body());
        JointDef* j = joint ? edited_joint_row(p, editor->edited_joint()) : nullptr;
        if (b)
            b->point_hit = n;
        if (j && f == s->joint_fields[0])
            j->point_hit = n;
        if (j && f == s->joint_fields[2])
            j->point_dm = n;
    }
    editor->apply_new_game();
    // The field shows what the mod now holds, not what was typed after the number.
    if (joint)
        editor->show_joint(editor->edited_joint());
    else
        editor->show_body(editor->edited_body());
}

void score_pages_action(ModMaker* editor, const std::string& id, gcn::Widget* source)
{
    // The figure widget's id carries the part index; an action id other than the two figures'
    // changes nothing.
    const int n = mod_field_int(source->getId().c_str());
    if (id == "Point Body")
        editor->show_body(n);
    else if (id == "Point Joint")
        editor->show_joint(n);
}
