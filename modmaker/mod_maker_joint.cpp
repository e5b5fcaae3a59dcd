#include "modmaker/mod_maker.h"

#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/radiobutton.hpp>
#include <guichan/widgets/tabbedarea.hpp>

#include <string>

#include "modmaker/mod_maker_local.h"
#include "simulation/world.h"

// Positions show x less this, so the fighters' middle reads 0.
#define SHOWN_X_OFFSET 1.0
#define RIGHT_X 120
#define NAME_WIDTH 100
#define WIDE_FIELD_WIDTH 120
#define SMALL_FIELD_WIDTH 32
// A caption-less radio is made this much narrower than the toolkit sizes it.
#define RADIO_TRIM 10

// x, y of each joint's radio, by JointId: the figure of the body pages in joints.
static const short joint_figure[JOINTS][2] = {
    {46, 18},  {46, 40}, {46, 60},  {46, 80},  {66, 40},  {86, 40},  {86, 70},  {26, 40},  {6, 40},   {6, 70},
    {86, 100}, {6, 100}, {56, 100}, {36, 100}, {61, 120}, {31, 120}, {61, 150}, {31, 150}, {61, 180}, {31, 180},
};

static const char* const axis_captions[3] = {"X:", "Y:", "Z:"};
static const char* const color_captions[4] = {"R:", "G:", "B:", "A:"};
static const char* const act_captions[4] = {"None", "You", "Vav", "Draw"};
static const char* const bit_captions[4] = {"1", "2", "4", "8"};
static const int color_label_x[4] = {5, 67, 129, 191};

static const TriggerEvents joint_trigger_events = {"Enable Joint Trigger", "Joint Id ", "Joint Mask", "Joint Act "};

void add_joint_figure(gcn::Container* page, gcn::RadioButton* out[JOINTS], const char* group, const char* action,
                      gcn::ActionListener* l)
{
    for (int i = 0; i < JOINTS; i++) {
        gcn::RadioButton* r = new_radio("", group, false, l);
        r->setActionEventId(action);
        r->setId(std::to_string(i));
        r->adjustSize();
        r->setWidth(r->getWidth() - RADIO_TRIM);
        page->add(r, joint_figure[i][0], joint_figure[i][1]);
        out[i] = r;
    }
}

JointDef* edited_joint_row(int player, int joint)
{
    WorldDef* w = get_world_def();
    if (player < 0 || player > 1 || joint < 0 || joint >= JOINTS || !w->joints[player])
        return nullptr;
    return &w->joints[player][joint];
}

void ModMaker::build_joint_page()
{
    gcn::Container* p = pages[MM_PAGE_JOINT];
    const int third = areas[1]->getWidth() / 3 - 20;
    add_joint_figure(p, joint_radios, "Joint Mod", "Joint", this);
    p->add(body.player_radio_copies[1][0], RIGHT_X, 20);
    p->add(body.player_radio_copies[1][1], 190, 20);
    joint_labels[0] = new gcn::Label("");
    joint_labels[0]->setWidth(NAME_WIDTH);
    p->add(joint_labels[0], RIGHT_X, 5);

    for (int i = 0; i < MM_JOINT_FIELDS; i++) {
        gcn::EditField* f = new_editor_field("Joint Mod", i, this, &field_focus);
        f->setText(i < 12 ? "0.00" : "0");
        f->setWidth(i == 6 || i == 7    ? third - 10
                    : i >= 8 && i <= 11 ? WIDE_FIELD_WIDTH
                    : i >= 12           ? SMALL_FIELD_WIDTH
                                        : third);
        joint_fields[i] = f;
    }
    const int lh = joint_labels[0]->getHeight();
    const int fh = joint_fields[0]->getHeight();

    // The left column: Position and Axis rows, then the Range line.
    static const char* const headings[2] = {"Position", "Axis"};
    int heading_y = 200;
    int row_y = 0;
    for (int h = 0; h < 2; h++) {
        joint_labels[1 + h * 4] = new gcn::Label(headings[h]);
        p->add(joint_labels[1 + h * 4], 5, heading_y);
        row_y = heading_y + lh;
        int x = 5;
        for (int k = 0; k < 3; k++) {
            gcn::Label* l = new gcn::Label(axis_captions[k]);
            joint_labels[2 + h * 4 + k] = l;
            p->add(l, x, row_y);
            x += l->getWidth();
            p->add(joint_fields[h * 3 + k], x, row_y - 2);
            x += joint_fields[h * 3 + k]->getWidth() + 2;
        }
        heading_y = row_y - 4 + fh;
    }
    const int range_y = row_y + fh + 1;
    joint_labels[9] = new gcn::Label("Range");
    joint_labels[10] = new gcn::Label("High:");
    joint_labels[11] = new gcn::Label("Low:");
    p->add(joint_labels[9], 5, range_y);
    int x = joint_labels[9]->getWidth() + 10;
    p->add(joint_labels[10], x, range_y);
    x += joint_labels[10]->getWidth();
    p->add(joint_fields[6], x, range_y - 2);
    x += joint_fields[6]->getWidth() + 10;
    p->add(joint_labels[11], x, range_y);
    x += joint_labels[11]->getWidth();
    p->add(joint_fields[7], x, range_y - 2);

    // The right column: each label with its field below it.
    static const char* const right[4] = {"Velocity", "Radius", "Strength", "Damage Threshold"};
    int y = 20 + body.player_radio_copies[1][0]->getHeight();
    for (int k = 0; k < 4; k++) {
        joint_labels[12 + k] = new gcn::Label(right[k]);
        p->add(joint_labels[12 + k], RIGHT_X, y);
        y += lh;
        p->add(joint_fields[8 + k], RIGHT_X, y);
        y += fh + 5;
    }

    joint_trigger_check = new gcn::CheckBox("Enable Trigger System", false);
    joint_trigger_check->setActionEventId("Enable Joint Trigger");
    joint_trigger_check->addActionListener(this);
    joint_trigger_check->setBaseColor(gcn::Color(255, 255, 255, 250));
    joint_trigger_check->setBackgroundColor(gcn::Color(24, 24, 24, 250));
    joint_trigger_check->setForegroundColor(gcn::Color(255, 255, 255, 250));
    const int check_y = range_y + lh;
    p->add(joint_trigger_check, 5, check_y);
    static const char* const trigger_captions[3] = {"Group:", "Collide with:", "Trigger Action:"};
    y = check_y + joint_trigger_check->getHeight();
    for (int k = 0; k < 3; k++) {
        joint_trigger_labels[k] = new gcn::Label(trigger_captions[k]);
        p->add(joint_trigger_labels[k], 5, y);
        y += lh;
    }
    const int group_y = joint_trigger_labels[0]->getY();
    const int collide_y = joint_trigger_labels[1]->getY();
    x = areas[0]->getWidth() - 12;
    for (int k = MM_TRIGGER_BITS - 1; k >= 0; k--) {
        gcn::RadioButton* r = new_radio(bit_captions[k], "Joint Trigger Id", false, this);
        r->setActionEventId("Joint Id " + std::to_string(k));
        r->setId(std::to_string(k));
        x -= r->getWidth();
        p->add(r, x, group_y);
        gcn::CheckBox* c = new gcn::CheckBox(bit_captions[k], false);
        c->setActionEventId("Joint Mask");
        c->setId(std::to_string(k));
        c->addActionListener(this);
        c->setBaseColor(gcn::Color(255, 255, 255, 250));
        c->setBackgroundColor(gcn::Color(24, 24, 24, 250));
        c->setForegroundColor(gcn::Color(255, 255, 255, 250));
        p->add(c, x, collide_y);
        x -= 2;
        joint_trigger_id_radios[k] = r;
        joint_mask_checks[k] = c;
    }
    const int act_y = joint_trigger_labels[2]->getY() + lh - 4;
    x = 5;
    for (int k = 0; k < MM_TRIGGER_BITS; k++) {
        gcn::RadioButton* r = new_radio(act_captions[k], "Joint Trigger Act", false, this);
        r->setActionEventId("Joint Act " + std::to_string(k));
        r->setId(std::to_string(k));
        p->add(r, x, act_y);
        x += r->getWidth() + 4;
        joint_trigger_act_radios[k] = r;
    }
    const int color_y = act_y + lh + 2;
    for (int k = 0; k < 4; k++) {
        joint_color_labels[k] = new gcn::Label(color_captions[k]);
        p->add(joint_color_labels[k], color_label_x[k], color_y);
        p->add(joint_fields[12 + k], color_label_x[k] + joint_color_labels[0]->getWidth(), color_y - 1);
    }
    const int sound_y = color_y + fh + 5;
    joint_sound_label = new gcn::Label("Trigger Sound(0 for none):");
    p->add(joint_sound_label, 5, sound_y);
    p->add(joint_fields[16], joint_sound_label->getWidth() + 10, sound_y - 1);
}

void ModMaker::show_joint(int joint)
{
    if (joint < 0 || joint >= JOINTS)
        return;
    sel_joint = joint;
    get_client_state()->selected_joint = joint;
    const int player = edited_player();
    body_page_sync_player(&body, player);
    JointDef* j = edited_joint_row(player, joint);
    if (!j)
        return;
    joint_labels[0]->setCaption(j->name ? j->name : "");
    joint_labels[0]->setWidth(NAME_WIDTH);
    set_real(joint_fields[0], j->pos[0] - SHOWN_X_OFFSET);
    set_real(joint_fields[1], j->pos[1]);
    set_real(joint_fields[2], j->pos[2] + vav_offset(player));
    for (int k = 0; k < 3; k++)
        set_real(joint_fields[3 + k], j->axis[k]);
    set_real(joint_fields[6], j->range_hi);
    set_real(joint_fields[7], j->range_lo);
    set_real(joint_fields[8], j->velocity);
    set_real(joint_fields[9], j->radius);
    set_real(joint_fields[10], j->strength);
    set_int(joint_fields[11], j->dm_threshold);
    show_trigger_widgets(&j->trigger,
                         {joint_trigger_check, joint_trigger_id_radios, joint_mask_checks, joint_trigger_act_radios});
    gcn::EditField* const colors[4] = {joint_fields[12], joint_fields[13], joint_fields[14], joint_fields[15]};
    show_trigger_values(&j->trigger, colors, joint_fields[16]);
    // The scoring page shows the first fighter's values whoever is edited: a commit there sets both.
    const JointDef* scored = edited_joint_row(0, joint);
    if (scored) {
        set_int(score.joint_fields[0], scored->point_hit);
        set_int(score.joint_fields[2], scored->point_dm);
    }
}

void ModMaker::set_joint_field(int index, float value, int ivalue)
{
    const int player = edited_player();
    JointDef* j = edited_joint_row(player, sel_joint);
    if (!j)
        return;
    if (index == 0) {
        j->pos[0] = (float)(value + SHOWN_X_OFFSET);
    } else if (index == 1) {
        j->pos[1] = value;
    } else if (index == 2) {
        j->pos[2] = (float)(value - vav_offset(player));
    } else if (index >= 3 && index <= 5) {
        // Kept as typed: the mod holds the axis unnormalised and the world build normalises it.
        j->axis[index - 3] = value;
    } else if (index == 6) {
        j->range_hi = value;
    } else if (index == 7) {
        j->range_lo = value;
    } else if (index == 8) {
        j->velocity = value;
    } else if (index == 9) {
        if (value > 0)
            j->radius = value;
    } else if (index == 10) {
        j->strength = value;
    } else if (index == 11) {
        j->dm_threshold = ivalue;
    } else if (index >= 12 && index <= 15) {
        set_trigger_value(&j->trigger, index - 12, ivalue);
        return;
    } else if (index == 16) {
        set_trigger_value(&j->trigger, 4, ivalue);
        return;
    }
    set_trigger_value(&j->trigger, -1, 0);
}

void ModMaker::step_joint_edit(gcn::Widget* source, int delta)
{
    float value;
    int ivalue;
    const int index =
        step_field_of(joint_fields, MM_JOINT_FIELDS, source, focus_text, wheel_step, delta, &value, &ivalue);
    if (index < 0)
        return;
    set_joint_field(index, value, ivalue);
    apply();
    show_joint(sel_joint);
}

void ModMaker::joint_trigger_action(const std::string& id)
{
    JointDef* j = edited_joint_row(edited_player(), sel_joint);
    if (!j)
        return;
    const TriggerWidgets w = {joint_trigger_check, joint_trigger_id_radios, joint_mask_checks,
                              joint_trigger_act_radios};
    if (trigger_event(id, &j->trigger, w, joint_trigger_events) != 1)
        return;
    apply();
    show_joint(sel_joint);
}
