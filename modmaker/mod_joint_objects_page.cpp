/*
 * Builds and drives the Joint Objects page for one environment joint. A show call fills the
 * widgets from an EnvJointDef and seeds link_a/link_b from its obj1/obj2. Each later connect click
 * shifts that pair, so the joint keeps the two objects clicked last. Field edits come back through
 * env_joint_set_field, which undoes the anchor offsets that show applied. Every accepted action
 * ends the same way: the def is changed, the editor applies it and shows the joint again, which
 * redraws all boxes from the def.
 */
#include "modmaker/mod_joint_objects_page.h"

#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>

#include <string>

#include "gui/edit_field.h"
#include "modmaker/mod_maker.h"
#include "modmaker/mod_maker_local.h"

// Rows are a label's height and this gap apart, as on the Rules page.
#define ROW_GAP 3
// Sixteen buttons at eight per row make two rows of 30 by 15.
#define EJOINT_BUTTON_W 30
#define EJOINT_BUTTON_H 15
#define EJOINT_BUTTONS_PER_ROW 8
#define EJOINT_CONNECTS_PER_ROW 4
#define EJOINT_CONNECT_GAP 60
#define EJOINT_FIELD_WIDTH 63
#define EJOINT_LOWER_X 130
// Anchors are shown in the Objects page's frame: x - 1.0, y + 0.1 (float arithmetic).
#define SHOWN_X_OFFSET 1.0f
#define SHOWN_Y_OFFSET 0.1f

// The objects a newly enabled joint connects: objects 1 and 2, or, when either is not defined,
// the two lowest defined objects that have a box. The loader refuses a joint on an undefined
// object, so without this an enabled joint vanished on the apply unless objects 1 and 2 existed.
// With fewer than two such objects it stays 1 and 2 (and the loader's warning tells why).
static void first_joinable_pair(const WorldDef* world, int* a, int* b)
{
    *a = 0;
    *b = 1;
    // With both defined, the default pair 0 and 1 (boxes "1" and "2") stays.
    if (world->objects[0].defined && world->objects[1].defined)
        return;
    int found[2];
    int n = 0;
    // The scan stops at the second defined object. With objects 0 and 3 defined and 1 not, the
    // pair is 0 and 3.
    for (int i = 0; i < MM_EJOINT_CONNECTS && n < 2; i++)
        if (world->objects[i].defined)
            found[n++] = i;
    // With fewer than two found, *a and *b keep 0 and 1.
    if (n == 2) {
        *a = found[0];
        *b = found[1];
    }
}

void joint_objects_page_build(JointObjectsPage* j, gcn::Container* p, ModMaker* editor, FieldFocusListener* typing)
{
    const int step = row_height() + ROW_GAP;
    const int field_h = row_height() + 2;
    // The pair starts as objects 0 and 1 until the first show.
    j->link_a = 0;
    j->link_b = 1;
    int y = 5;
    for (int i = 0; i < MM_EJOINT_BUTTONS; i++) {
        gcn::Button* b = new gcn::Button(std::to_string(i + 1));
        // The id holds the zero-based index that joint_objects_page_action parses back; the
        // caption is one-based.
        b->setId(std::to_string(i));
        b->setActionEventId("Joint Object");
        b->addActionListener(editor);
        b->setBaseColor(gcn::Color(170, 170, 170, 170));
        b->setSize(EJOINT_BUTTON_W, EJOINT_BUTTON_H);
        j->buttons[i] = b;
        // Button i goes at column i % 8, row i / 8. For example, button 9 sits at x 35 and y 22.
        p->add(b, 5 + (i % EJOINT_BUTTONS_PER_ROW) * EJOINT_BUTTON_W,
               y + (i / EJOINT_BUTTONS_PER_ROW) * (EJOINT_BUTTON_H + 2));
    }
    // Skips both button rows, each a button's height plus 2, and then the row gap.
    y += 2 * (EJOINT_BUTTON_H + 2) + ROW_GAP;

    j->enable = new_check("Enable", "Enable Joint", editor);
    p->add(j->enable, 5, y);
    y += step;

    static const char* const captions[MM_EJOINT_LABELS] = {"Connected Objects", "Position", "Axis", "Range",
                                                           "Strength",          "Velocity"};
    for (int k = 0; k < MM_EJOINT_LABELS; k++)
        j->labels[k] = new gcn::Label(captions[k]);
    p->add(j->labels[0], 5, y);
    y += step;
    for (int i = 0; i < MM_EJOINT_CONNECTS; i++) {
        gcn::CheckBox* c = new_check(std::to_string(i + 1), "Connected Objects", editor);
        c->setId(std::to_string(i));
        j->connects[i] = c;
        // Four boxes per row, so the sixteen boxes take four rows, which the next line skips.
        p->add(c, 5 + (i % EJOINT_CONNECTS_PER_ROW) * EJOINT_CONNECT_GAP, y + (i / EJOINT_CONNECTS_PER_ROW) * step);
    }
    y += (MM_EJOINT_CONNECTS / EJOINT_CONNECTS_PER_ROW) * step;

    for (int i = 0; i < MM_EJOINT_PARAMS; i++) {
        // Index order is 0..2 anchor, 3..5 axis, 6 upper and 7 lower range, 8 strength and 9
        // velocity, the same as env_joint_set_field.
        j->params[i] = new_editor_field("Joint Param", i, editor, typing);
        j->params[i]->setWidth(EJOINT_FIELD_WIDTH);
        j->params[i]->setHeight(field_h);
        j->params[i]->setText("0.00");
    }
    static const char* const axes[3] = {"X:", "Y:", "Z:"};
    gcn::Label** rows[2] = {j->pos_labels, j->axis_labels};
    for (int r = 0; r < 2; r++) {
        p->add(j->labels[1 + r], 5, y);
        y += step;
        int x = 3;
        for (int k = 0; k < 3; k++) {
            rows[r][k] = new gcn::Label(axes[k]);
            p->add(rows[r][k], x, y);
            // Each field starts one pixel past its label's own width.
            x += rows[r][k]->getWidth() + 1;
            p->add(j->params[r * 3 + k], x, y);
            x += EJOINT_FIELD_WIDTH + 3;
        }
        y += step;
    }
    p->add(j->labels[3], 5, y);
    y += step;
    j->range_labels[0] = new gcn::Label("Upper:");
    j->range_labels[1] = new gcn::Label("Lower:");
    static const int range_x[2] = {5, EJOINT_LOWER_X};
    for (int k = 0; k < 2; k++) {
        p->add(j->range_labels[k], range_x[k], y);
        p->add(j->params[6 + k], range_x[k] + j->range_labels[k]->getWidth() + 2, y);
    }
    y += step;
    // Velocity's field stands under Strength's.
    const int value_x = 5 + j->labels[4]->getWidth() + 6 > 5 + j->labels[5]->getWidth() + 6
                            ? 5 + j->labels[4]->getWidth() + 6
                            : 5 + j->labels[5]->getWidth() + 6;
    for (int k = 0; k < 2; k++) {
        p->add(j->labels[4 + k], 5, y);
        p->add(j->params[8 + k], value_x, y);
        y += step;
    }
    j->visible = new_check("Visible", "Joint Visible", editor);
    p->add(j->visible, 5, y);
}

void joint_objects_page_free(JointObjectsPage* j)
{
    free_widgets(j->buttons);
    free_widgets(j->labels);
    free_widgets(j->params);
    free_widgets(j->connects);
    free_widgets(j->pos_labels);
    free_widgets(j->axis_labels);
    free_widgets(j->range_labels);
    free_widget(j->enable);
    free_widget(j->visible);
}

bool joint_objects_page_has_field(const JointObjectsPage* j, const gcn::Widget* w)
{
    return holds_widget(j->params, w);
}

void joint_objects_page_show(JointObjectsPage* j, const EnvJointDef* def)
{
    j->enable->setSelected(def->defined != 0);
    // All boxes are cleared first, so at most the joint's two objects end up checked.
    for (gcn::CheckBox* c : j->connects)
        c->setSelected(false);
    // The links are copied even for an undefined joint, but only a defined joint checks boxes.
    j->link_a = def->obj1;
    j->link_b = def->obj2;
    if (def->defined) {
        // An object index of 16 or more keeps its link but has no box to check.
        if (def->obj1 >= 0 && def->obj1 < MM_EJOINT_CONNECTS)
            j->connects[def->obj1]->setSelected(true);
        if (def->obj2 >= 0 && def->obj2 < MM_EJOINT_CONNECTS)
            j->connects[def->obj2]->setSelected(true);
    }
    // An anchor of x 1.5 and y 0.2 shows as 0.5 and about 0.3.
    set_real(j->params[0], def->pos[0] - SHOWN_X_OFFSET);
    set_real(j->params[1], def->pos[1] + SHOWN_Y_OFFSET);
    set_real(j->params[2], def->pos[2]);
    for (int k = 0; k < 3; k++)
        set_real(j->params[3 + k], def->axis[k]);
    set_real(j->params[6], def->range_hi);
    set_real(j->params[7], def->range_lo);
    set_real(j->params[8], def->strength);
    set_real(j->params[9], def->velocity);
    j->visible->setSelected(def->visible != 0);
}

void env_joint_set_field(EnvJointDef* def, int index, float value)
{
    switch (index) {
    case 0:
        // This is the inverse of the show: a typed 0.5 stores 1.5.
        def->pos[0] = value + SHOWN_X_OFFSET;
        break;
    case 1:
        def->pos[1] = value - SHOWN_Y_OFFSET;
        break;
    case 2:
        def->pos[2] = value;
        break;
    case 3:
    case 4:
    case 5:
        def->axis[index - 3] = value;
        break;
    case 6:
        def->range_hi = value;
        break;
    case 7:
        def->range_lo = value;
        break;
    case 8:
        def->strength = value;
        break;
    case 9:
        def->velocity = value;
        break;
    default:
        break;
    }
}

void joint_objects_page_action(JointObjectsPage* j, ModMaker* editor, const std::string& id, gcn::Widget* source)
{
    WorldDef* world = get_world_def();
    if (id == "Joint Object") {
        const int n = mod_field_int(source->getId().c_str());
        // Joint ids come from the buttons' zero-based ids; anything out of range is ignored.
        if (n < 0 || n >= MAX_ENV_JOINTS)
            return;
        ModMaker::set_object_defaults();
        editor->show_env_joint(n);
        return;
    }
    // Every other action edits the joint the editor shows now.
    const int edited = editor->edited_env_joint();
    EnvJointDef* def = &world->env_joints[edited];
    if (id == "Enable Joint") {
        ModMaker::set_object_defaults();
        def->defined = j->enable->isSelected() ? 1 : 0;
        if (def->defined) {
            // A newly enabled joint gets a pair of objects the loader can accept, and it becomes
            // visible. Overwriting the links keeps the boxes in step after the reshow.
            first_joinable_pair(world, &j->link_a, &j->link_b);
            def->obj1 = j->link_a;
            def->obj2 = j->link_b;
            def->visible = 1;
        }
    } else if (!def->defined) {
        return;
    } else if (id == "Connected Objects") {
        const int k = mod_field_int(source->getId().c_str());
        if (k < 0 || k >= MM_EJOINT_CONNECTS)
            return;
        // The two objects clicked last: the one connected longest makes way; an undefined object
        // or a box being cleared changes nothing.
        if (j->connects[k]->isSelected() && world->objects[k].defined) {
            if (j->link_a >= 0 && j->link_a < MM_EJOINT_CONNECTS)
                j->connects[j->link_a]->setSelected(false);
            j->link_a = j->link_b;
            j->link_b = k;
        }
        // The def takes the current links. A cleared box or an undefined object leaves them as
        // they were.
        def->obj1 = j->link_a;
        def->obj2 = j->link_b;
        // The clicked box is checked again; the reshow below then redraws every box from obj1 and
        // obj2.
        j->connects[k]->setSelected(true);
    } else if (id == "Joint Visible") {
        def->visible = j->visible->isSelected() ? 1 : 0;
    } else {
        return;
    }
    // The joint is applied first and then shown, so the page reads back what the apply kept.
    editor->apply();
    editor->show_env_joint(edited);
}
