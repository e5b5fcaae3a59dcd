/*
 * Builds the body and joint scoring pages and keeps their threshold fields and captions in step
 * with the rules. Each page has a figure of buttons or radios whose clicks reach score_action,
 * which calls show_body or show_joint with the clicked widget's id as the number. show_threshold
 * relabels both multiplier captions and, when asked, rewrites both threshold fields.
 */
#include "modmaker/mod_maker.h"

#include <guichan/actionevent.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/radiobutton.hpp>
#include <guichan/widgets/tabbedarea.hpp>

#include <string>

#include "modmaker/mod_maker_local.h"
#include "simulation/world.h"

#define SCORE_FIELD_WIDTH 100

// A scoring field: its kind (widget and action id) and place.
static gcn::EditField* new_score_field(const char* kind, gcn::Container* p, int y, ModMaker* editor,
                                       FieldFocusListener* typing)
{
    // The action id is the kind, the text starts at 1, and the width is fixed at 100 pixels with
    // the field placed at x 5.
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

void ModMaker::build_body_score_page()
{
    gcn::Container* p = pages[MM_PAGE_BODY_SCORE];
    add_body_figure(p, score_body_buttons, "Point Body", this);
    // Each field sits 20 pixels below its caption label: label at y 210 and field at 230, then 270
    // and 290.
    score_body_fields[0] = new_score_field("Scoring Multiplier", p, 230, this, &field_focus);
    score_body_fields[1] = new_score_field("Point Threshold", p, 290, this, &field_focus);
    score_body_labels[0] = new_score_label("Scoring Multiplier", p, 5, 210);
    score_body_labels[1] = new_score_label("Point System", p, 130, 10);
    score_body_labels[2] = new_score_label("Damage To Score", p, 5, 270);
}

void ModMaker::build_joint_score_page()
{
    gcn::Container* p = pages[MM_PAGE_JOINT_SCORE];
    add_joint_figure(p, score_joint_radios, "Point Joint", "Point Joint", this);
    score_joint_fields[0] = new_score_field("Scoring Multiplier", p, 230, this, &field_focus);
    score_joint_fields[1] = new_score_field("Point Threshold", p, 290, this, &field_focus);
    // Only the joint page has a dismember field, one row further down.
    score_joint_fields[2] = new_score_field("Point Dismember", p, 350, this, &field_focus);
    score_joint_labels[0] = new_score_label("Scoring Multiplier", p, 5, 210);
    score_joint_labels[1] = new_score_label("Point System", p, 130, 10);
    score_joint_labels[2] = new_score_label("Damage To Score", p, 5, 270);
    score_joint_labels[3] = new_score_label("Dismember Score", p, 5, 330);
}

// While a scoring page is shown its threshold field is the one being edited; otherwise the Adv page's.
gcn::EditField* ModMaker::threshold_field()
{
    if (area_shown(2))
        return area_tab(2) == 1 ? score_joint_fields[1] : score_body_fields[1];
    return adv_fields[17];
}

void ModMaker::show_threshold(int threshold, bool fields)
{
    for (gcn::Label* l : {score_body_labels[0], score_joint_labels[0]}) {
        // A threshold below 1 keeps the multiplier wording, so 0 gives "Scoring Multiplier" while
        // 5 gives "Points".
        l->setCaption(threshold < 1 ? "Scoring Multiplier" : "Points");
        l->adjustSize();
    }
    // fields is false when the threshold was just read from these fields, so the typed text is not
    // rewritten.
    if (fields) {
        set_int(score_body_fields[1], threshold);
        set_int(score_joint_fields[1], threshold);
    }
}

void ModMaker::score_action(const gcn::ActionEvent& event)
{
    const std::string& id = event.getId();
    // The clicked widget's id carries the body or joint number; other event ids are ignored.
    const int n = mod_field_int(event.getSource()->getId().c_str());
    if (id == "Point Body")
        show_body(n);
    else if (id == "Point Joint")
        show_joint(n);
}
