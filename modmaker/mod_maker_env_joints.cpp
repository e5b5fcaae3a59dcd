// The Joint Objects page: one of the 16 environment joints of the edited mod, the two objects it
// connects (the two boxes clicked last) and its anchor, axis, range, strength and velocity.

#include "modmaker/mod_maker.h"

#include <guichan/actionevent.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>

#include <string>

#include "modmaker/mod_maker_local.h"
#include "simulation/world.h"

// Rows are a label's height and this gap apart, as on the Rules page.
#define ROW_GAP 3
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
    if (world->objects[0].defined && world->objects[1].defined)
        return;
    int found[2];
    int n = 0;
    for (int i = 0; i < MM_EJOINT_CONNECTS && n < 2; i++)
        if (world->objects[i].defined)
            found[n++] = i;
    if (n == 2) {
        *a = found[0];
        *b = found[1];
    }
}

void ModMaker::build_joint_objects_page()
{
    gcn::Container* p = pages[MM_PAGE_JOINT_OBJECTS];
    const int step = row_height() + ROW_GAP;
    const int field_h = row_height() + 2;
    int y = 5;
    for (int i = 0; i < MM_EJOINT_BUTTONS; i++) {
        gcn::Button* b = new gcn::Button(std::to_string(i + 1));
        b->setId(std::to_string(i));
        b->setActionEventId("Joint Object");
        b->addActionListener(this);
        b->setBaseColor(gcn::Color(170, 170, 170, 170));
        b->setSize(EJOINT_BUTTON_W, EJOINT_BUTTON_H);
        ejoint_buttons[i] = b;
        p->add(b, 5 + (i % EJOINT_BUTTONS_PER_ROW) * EJOINT_BUTTON_W,
               y + (i / EJOINT_BUTTONS_PER_ROW) * (EJOINT_BUTTON_H + 2));
    }
    y += 2 * (EJOINT_BUTTON_H + 2) + ROW_GAP;

    ejoint_enable_check = new gcn::CheckBox("Enable", false);
    ejoint_enable_check->setActionEventId("Enable Joint");
    ejoint_enable_check->addActionListener(this);
    style_check(ejoint_enable_check);
    p->add(ejoint_enable_check, 5, y);
    y += step;

    static const char* const captions[MM_EJOINT_LABELS] = {"Connected Objects", "Position", "Axis",
                                                           "Range", "Strength", "Velocity"};
    for (int k = 0; k < MM_EJOINT_LABELS; k++)
        ejoint_labels[k] = new gcn::Label(captions[k]);
    p->add(ejoint_labels[0], 5, y);
    y += step;
    for (int i = 0; i < MM_EJOINT_CONNECTS; i++) {
        gcn::CheckBox* c = new gcn::CheckBox(std::to_string(i + 1), false);
        c->setId(std::to_string(i));
        c->setActionEventId("Connected Objects");
        c->addActionListener(this);
        style_check(c);
        ejoint_connect_checks[i] = c;
        p->add(c, 5 + (i % EJOINT_CONNECTS_PER_ROW) * EJOINT_CONNECT_GAP, y + (i / EJOINT_CONNECTS_PER_ROW) * step);
    }
    y += (MM_EJOINT_CONNECTS / EJOINT_CONNECTS_PER_ROW) * step;

    for (int i = 0; i < MM_EJOINT_PARAMS; i++) {
        ejoint_param_fields[i] = new_editor_field("Joint Param", i, this, &field_focus);
        ejoint_param_fields[i]->setWidth(EJOINT_FIELD_WIDTH);
        ejoint_param_fields[i]->setHeight(field_h);
        ejoint_param_fields[i]->setText("0.00");
    }
    static const char* const axes[3] = {"X:", "Y:", "Z:"};
    gcn::Label** rows[2] = {ejoint_pos_labels, ejoint_axis_labels};
    for (int r = 0; r < 2; r++) {
        p->add(ejoint_labels[1 + r], 5, y);
        y += step;
        int x = 3;
        for (int k = 0; k < 3; k++) {
            rows[r][k] = new gcn::Label(axes[k]);
            p->add(rows[r][k], x, y);
            x += rows[r][k]->getWidth() + 1;
            p->add(ejoint_param_fields[r * 3 + k], x, y);
            x += EJOINT_FIELD_WIDTH + 3;
        }
        y += step;
    }
    p->add(ejoint_labels[3], 5, y);
    y += step;
    ejoint_range_labels[0] = new gcn::Label("Upper:");
    ejoint_range_labels[1] = new gcn::Label("Lower:");
    static const int range_x[2] = {5, EJOINT_LOWER_X};
    for (int k = 0; k < 2; k++) {
        p->add(ejoint_range_labels[k], range_x[k], y);
        p->add(ejoint_param_fields[6 + k], range_x[k] + ejoint_range_labels[k]->getWidth() + 2, y);
    }
    y += step;
    // Velocity's field stands under Strength's.
    const int value_x = 5 + ejoint_labels[4]->getWidth() + 6 > 5 + ejoint_labels[5]->getWidth() + 6
                            ? 5 + ejoint_labels[4]->getWidth() + 6
                            : 5 + ejoint_labels[5]->getWidth() + 6;
    for (int k = 0; k < 2; k++) {
        p->add(ejoint_labels[4 + k], 5, y);
        p->add(ejoint_param_fields[8 + k], value_x, y);
        y += step;
    }
    ejoint_visible_check = new gcn::CheckBox("Visible", false);
    ejoint_visible_check->setActionEventId("Joint Visible");
    ejoint_visible_check->addActionListener(this);
    style_check(ejoint_visible_check);
    p->add(ejoint_visible_check, 5, y);
}

void ModMaker::show_env_joint(int index)
{
    if (index < 0 || index >= MAX_ENV_JOINTS)
        return;
    const EnvJointDef* j = &get_world_def()->env_joints[index];
    sel_env_joint = index;
    get_client_state()->selected_env_joint = j->defined ? index : -1;
    ejoint_enable_check->setSelected(j->defined != 0);
    for (gcn::CheckBox* c : ejoint_connect_checks)
        c->setSelected(false);
    ejoint_link_a = j->obj1;
    ejoint_link_b = j->obj2;
    // Objects past the sixteenth have no box.
    if (j->defined) {
        if (j->obj1 >= 0 && j->obj1 < MM_EJOINT_CONNECTS)
            ejoint_connect_checks[j->obj1]->setSelected(true);
        if (j->obj2 >= 0 && j->obj2 < MM_EJOINT_CONNECTS)
            ejoint_connect_checks[j->obj2]->setSelected(true);
    }
    set_real(ejoint_param_fields[0], j->pos[0] - SHOWN_X_OFFSET);
    set_real(ejoint_param_fields[1], j->pos[1] + SHOWN_Y_OFFSET);
    set_real(ejoint_param_fields[2], j->pos[2]);
    for (int k = 0; k < 3; k++)
        set_real(ejoint_param_fields[3 + k], j->axis[k]);
    set_real(ejoint_param_fields[6], j->range_hi);
    set_real(ejoint_param_fields[7], j->range_lo);
    set_real(ejoint_param_fields[8], j->strength);
    set_real(ejoint_param_fields[9], j->velocity);
    ejoint_visible_check->setSelected(j->visible != 0);
}

void ModMaker::set_env_joint_field(int index, float value)
{
    EnvJointDef* j = &get_world_def()->env_joints[sel_env_joint];
    switch (index) {
    case 0: j->pos[0] = value + SHOWN_X_OFFSET; break;
    case 1: j->pos[1] = value - SHOWN_Y_OFFSET; break;
    case 2: j->pos[2] = value; break;
    case 3: case 4: case 5: j->axis[index - 3] = value; break;
    case 6: j->range_hi = value; break;
    case 7: j->range_lo = value; break;
    case 8: j->strength = value; break;
    case 9: j->velocity = value; break;
    default: break;
    }
}

void ModMaker::joint_objects_action(const gcn::ActionEvent& event)
{
    const std::string& id = event.getId();
    gcn::Widget* source = event.getSource();
    WorldDef* world = get_world_def();
    if (id == "Joint Object") {
        const int n = mod_field_int(source->getId().c_str());
        if (n < 0 || n >= MAX_ENV_JOINTS)
            return;
        sel_env_joint = n;
        set_object_defaults();
        show_env_joint(sel_env_joint);
        return;
    }
    EnvJointDef* j = &world->env_joints[sel_env_joint];
    if (id == "Enable Joint") {
        set_object_defaults();
        j->defined = ejoint_enable_check->isSelected() ? 1 : 0;
        if (j->defined) {
            first_joinable_pair(world, &ejoint_link_a, &ejoint_link_b);
            j->obj1 = ejoint_link_a;
            j->obj2 = ejoint_link_b;
            j->visible = 1;
        }
    } else if (!j->defined) {
        return;
    } else if (id == "Connected Objects") {
        const int k = mod_field_int(source->getId().c_str());
        if (k < 0 || k >= MM_EJOINT_CONNECTS)
            return;
        // The two objects clicked last: the one connected longest makes way; an undefined object
        // or a box being cleared changes nothing.
        if (ejoint_connect_checks[k]->isSelected() && world->objects[k].defined) {
            if (ejoint_link_a >= 0 && ejoint_link_a < MM_EJOINT_CONNECTS)
                ejoint_connect_checks[ejoint_link_a]->setSelected(false);
            ejoint_link_a = ejoint_link_b;
            ejoint_link_b = k;
        }
        j->obj1 = ejoint_link_a;
        j->obj2 = ejoint_link_b;
        ejoint_connect_checks[k]->setSelected(true);
    } else if (id == "Joint Visible") {
        j->visible = ejoint_visible_check->isSelected() ? 1 : 0;
    } else {
        return;
    }
    apply();
    show_env_joint(sel_env_joint);
}

bool ModMaker::edits_env_joint(gcn::Widget* source) const
{
    return source->getId() == "Joint Param" && get_world_def()->env_joints[sel_env_joint].defined;
}

void ModMaker::begin_env_joint_edit(gcn::Widget* source)
{
    if (edits_env_joint(source))
        save_and_clear(static_cast<gcn::EditField*>(source), focus_text);
}

void ModMaker::commit_env_joint_edit(gcn::Widget* source, bool new_game)
{
    if (!edits_env_joint(source))
        return;
    gcn::EditField* f = static_cast<gcn::EditField*>(source);
    if (f->getText().empty()) {
        f->setText(focus_text);
        return;
    }
    set_env_joint_field(mod_field_int(f->getActionEventId().c_str()), mod_field_real(f->getText().c_str()));
    if (new_game)
        apply_new_game();
    else
        apply();
    show_env_joint(sel_env_joint);
}

void ModMaker::step_env_joint_edit(gcn::Widget* source, int direction)
{
    if (!edits_env_joint(source))
        return;
    float value;
    int ivalue;
    const int index = step_field_of(ejoint_param_fields, MM_EJOINT_PARAMS, source, focus_text, wheel_step, direction,
                                    &value, &ivalue);
    if (index < 0)
        return;
    set_env_joint_field(index, value);
    apply_new_game();
    show_env_joint(sel_env_joint);
}
