#include "modmaker/mod_maker.h"

#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/radiobutton.hpp>
#include <guichan/widgets/tabbedarea.hpp>
#include <limits.h>
#include <stdio.h>

#include <string>

#include "modmaker/mod_maker_local.h"
#include "simulation/grips.h"
#include "simulation/world.h"

// The pages show angles in degrees; the rows hold radians.
#define RAD_TO_DEG 57.29577951308232
#define DEG_TO_RAD 0.017453292519943295
// Mods older than this world version placed vav this much lower than they meant.
#define VAV_OFFSET_VERSION 11
#define VAV_OFFSET_Z 0.05
// Positions show x less this, so the fighters' middle reads 0.
#define SHOWN_X_OFFSET 1.0
// The Body page's right column and the name label.
#define RIGHT_X 120
#define NAME_WIDTH 100
#define WIDE_FIELD_WIDTH 100
#define SMALL_FIELD_WIDTH 32

// x, y, width, height of each body part's button, by BodyPartId: a figure facing the player.
static const short body_figure[BODYPARTS][4] = {
    {45, 5, 20, 20},   {35, 30, 40, 20},  {25, 50, 60, 20},  {35, 70, 40, 20},  {45, 90, 20, 20},  {75, 30, 30, 20},
    {85, 50, 20, 30},  {90, 80, 10, 30},  {5, 30, 30, 20},   {5, 50, 20, 30},   {10, 80, 10, 30},  {85, 110, 20, 20},
    {5, 110, 20, 20},  {60, 110, 20, 20}, {30, 110, 20, 20}, {60, 130, 20, 30}, {30, 130, 20, 30}, {30, 160, 20, 30},
    {60, 160, 20, 30}, {60, 190, 30, 10}, {20, 190, 30, 10},
};

// The flag boxes' bits: Shield, Weapon (which holds the shield's bit), Static, No Grip, No DQ.
static const int flag_bits[MM_BODY_FLAGS] = {2, 6, 8, 16, 32};
static const char* const flag_captions[MM_BODY_FLAGS] = {"Shield", "Weapon", "Static", "No Grip", "No DQ"};
static const char* const axis_captions[3] = {"X:", "Y:", "Z:"};
static const char* const color_captions[4] = {"R:", "G:", "B:", "A:"};
static const char* const act_captions[4] = {"None", "You", "Vav", "Draw"};
static const char* const bit_captions[4] = {"1", "2", "4", "8"};
static const int color_label_x[4] = {5, 67, 129, 191};

static const TriggerEvents body_trigger_events = {"Enable Body Trigger", "Id ", "Body Mask", "Act "};

void add_body_figure(gcn::Container* page, gcn::Button* out[BODYPARTS], const char* action, gcn::ActionListener* l)
{
    for (int i = 0; i < BODYPARTS; i++) {
        gcn::Button* b = new gcn::Button(i == BODY_HEAD ? "O" : "");
        b->setActionEventId(action);
        b->setId(std::to_string(i));
        b->addActionListener(l);
        b->setSize(body_figure[i][2], body_figure[i][3]);
        page->add(b, body_figure[i][0], body_figure[i][1]);
        out[i] = b;
    }
}

double vav_offset_in(int vav_chosen, int world_version)
{
    return vav_chosen && world_version < VAV_OFFSET_VERSION ? VAV_OFFSET_Z : 0.0;
}

double vav_offset(int player) { return vav_offset_in(player == 1, get_client_state()->world_version); }

BodyDef* edited_body_row(int player, int part)
{
    WorldDef* w = get_world_def();
    if (player < 0 || player > 1 || part < 0 || part >= BODYPARTS || !w->bodies[player])
        return nullptr;
    return &w->bodies[player][part];
}

int shown_color(float component)
{
    const float v = component * 255.0f;
    if (!(v > (float)INT_MIN))
        return v != v ? 0 : INT_MIN;
    if (v >= (float)INT_MAX)
        return INT_MAX;
    return (int)v;
}

void show_trigger_values(const Trigger* t, gcn::EditField* const colors[4], gcn::EditField* sound)
{
    for (int k = 0; k < 4; k++)
        set_int(colors[k], shown_color(t->color[k]));
    set_int(sound, (int)(int8_t)t->sound);
}

void set_trigger_value(Trigger* t, int k, int ivalue)
{
    if (k >= 0 && k < 4)
        t->color[k] = (float)ivalue / 255.0f;
    else if (k == 4 && ivalue >= 0 && ivalue <= 7)
        t->sound = (uint8_t)ivalue;
    t->color_armed = t->color[0] > 0 || t->color[1] > 0 || t->color[2] > 0 || t->color[3] > 0;
}

void stepped_values(const std::string& text, float step, int delta, float* value, int* ivalue)
{
    *value = (float)((double)mod_field_real(text.c_str()) + (double)(step * (float)delta));
    const long long n = (long long)mod_field_int_clamped(text.c_str()) + delta;
    *ivalue = n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : (int)n;
}

static void style_trigger_check(gcn::CheckBox* c)
{
    c->setBaseColor(gcn::Color(255, 255, 255, 250));
    c->setBackgroundColor(gcn::Color(24, 24, 24, 250));
    c->setForegroundColor(gcn::Color(255, 255, 255, 250));
}

void show_trigger_widgets(const Trigger* t, const TriggerWidgets& w)
{
    w.enable->setSelected(false);
    for (int k = 0; k < MM_TRIGGER_BITS; k++) {
        if (t->id == (1 << k)) {
            w.ids[k]->setSelected(true);
            w.enable->setSelected(true);
            break;
        }
    }
    for (int k = 0; k < MM_TRIGGER_BITS; k++)
        w.masks[k]->setSelected((t->mask & (1 << k)) != 0);
    if (!w.enable->isSelected()) {
        clear_trigger_widgets(w);
        return;
    }
    // An action outside 0..3 (a mod can hold one) has no radio: none is shown selected.
    for (int k = 0; k < MM_TRIGGER_BITS; k++)
        w.acts[k]->setSelected(false);
    if (t->action >= 0 && t->action < MM_TRIGGER_BITS)
        w.acts[t->action]->setSelected(true);
}

void clear_trigger_widgets(const TriggerWidgets& w)
{
    for (int k = 0; k < MM_TRIGGER_BITS; k++) {
        w.ids[k]->setSelected(false);
        w.masks[k]->setSelected(false);
        w.acts[k]->setSelected(false);
    }
}

int trigger_event(const std::string& event, Trigger* t, const TriggerWidgets& w, const TriggerEvents& names)
{
    int id_bit = -1, act = -1;
    for (int k = 0; k < MM_TRIGGER_BITS; k++) {
        if (event == names.id + std::to_string(k))
            id_bit = k;
        if (event == names.act + std::to_string(k))
            act = k;
    }
    const bool mask = event == names.mask;
    if (event == names.enable) {
        t->id = w.enable->isSelected() ? 1 : 0;
        t->mask = 0;
        t->action = 0;
        return 1;
    }
    if (id_bit < 0 && act < 0 && !mask)
        return -1;
    if (!w.enable->isSelected()) {
        clear_trigger_widgets(w);
        return 0;
    }
    if (id_bit >= 0) {
        t->id = 1 << id_bit;
    } else if (act >= 0) {
        t->action = act;
    } else {
        t->mask = 0;
        for (int k = 0; k < MM_TRIGGER_BITS; k++)
            if (w.masks[k]->isSelected())
                t->mask |= 1 << k;
    }
    return 1;
}

// One row of three fields headed X:, Y:, Z: on the line y from x 5: each field directly after its
// label and 2 pixels higher, the next label 2 pixels after the field.
static void add_axis_row(gcn::Container* p, gcn::Label** labels, gcn::EditField** fields, int y)
{
    int x = 5;
    for (int k = 0; k < 3; k++) {
        labels[k] = new gcn::Label(axis_captions[k]);
        p->add(labels[k], x, y);
        x += labels[k]->getWidth();
        p->add(fields[k], x, y - 2);
        x += fields[k]->getWidth() + 2;
    }
}

int ModMaker::edited_player() const { return player_radios[1] && player_radios[1]->isSelected() ? 1 : 0; }

// The copies of the fighter choice on the Body II and Joint pages show what the Body page's pair shows.
void ModMaker::sync_player_copies(int player)
{
    player_radios[player]->setSelected(true);
    for (int page = 0; page < 2; page++)
        player_radio_copies[page][player]->setSelected(true);
}

void ModMaker::build_body_page()
{
    gcn::Container* p = pages[MM_PAGE_BODY];
    const int third = areas[1]->getWidth() / 3 - 20;
    add_body_figure(p, body_buttons, "Body", this);
    static const char* const player_captions[2] = {"You", "Vav"};
    static const char* const copy_groups[2] = {"Player Body II", "Player Joint"};
    for (int k = 0; k < 2; k++) {
        player_radios[k] = new_radio(player_captions[k], "Player", k == 0, this);
        for (int page = 0; page < 2; page++)
            player_radio_copies[page][k] = new_radio(player_captions[k], copy_groups[page], k == 0, this);
    }
    for (gcn::RadioButton* r : {player_radios[0], player_radios[1], player_radio_copies[0][0],
                                player_radio_copies[0][1], player_radio_copies[1][0], player_radio_copies[1][1]}) {
        r->setActionEventId("Player");
        r->setId(r->getCaption() == "Vav" ? "1" : "0");
    }
    p->add(player_radios[0], RIGHT_X, 20);
    p->add(player_radios[1], 190, 20);

    body_labels[0] = new gcn::Label("");
    body_labels[0]->setWidth(NAME_WIDTH);
    p->add(body_labels[0], RIGHT_X, 5);
    for (int i = 0; i < MM_BODY_FIELDS; i++) {
        body_fields[i] = new_editor_field("Body Mod", i, this, &field_focus);
        body_fields[i]->setText("0.00");
        body_fields[i]->setWidth(i >= 9 && i <= 12 ? WIDE_FIELD_WIDTH : third);
    }
    const int lh = body_labels[0]->getHeight();
    const int fh = body_fields[0]->getHeight();
    // The left column: Position, Rotation and Force rows, then Thrust Frames and the thrust row.
    static const char* const headings[3] = {"Position", "Rotation", "Force"};
    int y = 200;
    for (int h = 0; h < 3; h++) {
        body_labels[1 + h * 4] = new gcn::Label(headings[h]);
        p->add(body_labels[1 + h * 4], 5, y);
        add_axis_row(p, &body_labels[2 + h * 4], &body_fields[h * 3], y + lh);
        y += lh + fh + 5;
    }
    body_labels[13] = new gcn::Label("Thrust Frames:");
    p->add(body_labels[13], 5, y);
    p->add(body_fields[13], 5 + body_labels[13]->getWidth(), y - 2);
    add_axis_row(p, &body_labels[14], &body_fields[14], y + fh + 5);
    // The right column: Scale and Density.
    body_labels[17] = new gcn::Label("Scale");
    p->add(body_labels[17], RIGHT_X, 50);
    for (int k = 0; k < 3; k++) {
        body_labels[18 + k] = new gcn::Label(axis_captions[k]);
        p->add(body_labels[18 + k], RIGHT_X, 70 + k * 30);
        p->add(body_fields[9 + k], 140, 70 + k * 30 - 2);
    }
    body_labels[21] = new gcn::Label("Density");
    p->add(body_labels[21], RIGHT_X, 160);
    p->add(body_fields[12], RIGHT_X, 180);
}

void ModMaker::build_body2_page()
{
    gcn::Container* p = pages[MM_PAGE_BODY2];
    const int third = areas[1]->getWidth() / 3 - 20;
    add_body_figure(p, body2_buttons, "Body", this);
    p->add(player_radio_copies[0][0], RIGHT_X, 20);
    p->add(player_radio_copies[0][1], 190, 20);
    body2_name_label = new gcn::Label("");
    body2_name_label->setWidth(NAME_WIDTH);
    p->add(body2_name_label, RIGHT_X, 5);

    int y = 50;
    for (int k = 0; k < MM_BODY_FLAGS; k++) {
        gcn::CheckBox* c = new gcn::CheckBox(flag_captions[k], false);
        c->setActionEventId("Body Flag");
        c->setId(std::to_string(k));
        c->addActionListener(this);
        c->setBackgroundColor(gcn::Color(24, 24, 24, 255));
        c->setForegroundColor(gcn::Color(255, 255, 255, 255));
        p->add(c, RIGHT_X, y);
        y += c->getHeight();
        body_flag_checks[k] = c;
    }

    body_trigger_check = new gcn::CheckBox("Enable Trigger System", false);
    body_trigger_check->setActionEventId("Enable Body Trigger");
    body_trigger_check->addActionListener(this);
    style_trigger_check(body_trigger_check);
    p->add(body_trigger_check, 5, 210);
    static const char* const trigger_captions[4] = {
        "Group:", "Collide with:", "Trigger Action:", "Trigger Sound(0 for none):"};
    for (int k = 0; k < 4; k++)
        body_trigger_labels[k] = new gcn::Label(trigger_captions[k]);
    const int lh = body_trigger_labels[0]->getHeight();
    const int group_y = 210 + body_trigger_check->getHeight();
    const int collide_y = group_y + lh + 7;
    const int action_y = collide_y + lh + 7;
    p->add(body_trigger_labels[0], 5, group_y);
    p->add(body_trigger_labels[1], 5, collide_y);
    p->add(body_trigger_labels[2], 5, action_y);
    // The group radios end 12 pixels before the first area's right edge and read 1, 2, 4, 8.
    int x = areas[0]->getWidth() - 12;
    for (int k = MM_TRIGGER_BITS - 1; k >= 0; k--) {
        gcn::RadioButton* r = new_radio(bit_captions[k], "Body Trigger Id", false, this);
        r->setActionEventId("Id " + std::to_string(k));
        r->setId(std::to_string(k));
        x -= r->getWidth();
        p->add(r, x, group_y);
        gcn::CheckBox* c = new gcn::CheckBox(bit_captions[k], false);
        c->setActionEventId("Body Mask");
        c->setId(std::to_string(k));
        c->addActionListener(this);
        style_trigger_check(c);
        p->add(c, x, collide_y);
        x -= 2;
        body_trigger_id_radios[k] = r;
        body_mask_checks[k] = c;
    }
    const int act_y = action_y + lh - 1;
    x = 5;
    for (int k = 0; k < MM_TRIGGER_BITS; k++) {
        gcn::RadioButton* r = new_radio(act_captions[k], "Body Trigger Act", false, this);
        r->setActionEventId("Act " + std::to_string(k));
        r->setId(std::to_string(k));
        p->add(r, x, act_y);
        x += r->getWidth() + 4;
        body_trigger_act_radios[k] = r;
    }

    for (int i = 0; i < MM_BADV_FIELDS; i++) {
        badv_fields[i] = new_editor_field("Badv Mod", i, this, &field_focus);
        const bool grip = i >= 4 && i <= 6;
        badv_fields[i]->setText(grip ? "0.00" : "0");
        badv_fields[i]->setWidth(grip ? third : SMALL_FIELD_WIDTH);
        // The grip fields keep the toolkit's own base colour.
        if (grip)
            badv_fields[i]->setBaseColor(gcn::Color(128, 128, 144));
    }
    const int fh = badv_fields[0]->getHeight();
    const int color_y = act_y + 7 + lh;
    for (int k = 0; k < 4; k++) {
        body_color_labels[k] = new gcn::Label(color_captions[k]);
        p->add(body_color_labels[k], color_label_x[k], color_y);
        p->add(badv_fields[k], color_label_x[k] + body_color_labels[0]->getWidth(), color_y - 1);
    }
    const int sound_y = color_y + fh + 5;
    p->add(body_trigger_labels[3], 5, sound_y);
    p->add(badv_fields[7], body_trigger_labels[3]->getWidth() + 10, sound_y - 1);
    const int grip_y = sound_y + fh + 5;
    grip_labels[0] = new gcn::Label("Grip Size");
    p->add(grip_labels[0], 5, grip_y);
    x = 5;
    const int row_y = grip_y + lh + 5;
    for (int k = 0; k < 3; k++) {
        grip_labels[1 + k] = new gcn::Label(axis_captions[k]);
        p->add(grip_labels[1 + k], x, row_y);
        x += grip_labels[1 + k]->getWidth();
        p->add(badv_fields[4 + k], x, row_y - 2);
        x += badv_fields[4 + k]->getWidth();
    }
}

void ModMaker::show_body(int part)
{
    if (part < 0 || part >= BODYPARTS)
        return;
    sel_body = part;
    get_client_state()->selected_body = part;
    const int player = edited_player();
    sync_player_copies(player);
    BodyDef* b = edited_body_row(player, part);
    if (!b)
        return;
    for (gcn::Label* l : {body_labels[0], body2_name_label}) {
        l->setCaption(b->name ? b->name : "");
        l->setWidth(NAME_WIDTH);
    }
    const double d = vav_offset(player);
    set_real(body_fields[0], b->pos[0] - SHOWN_X_OFFSET);
    set_real(body_fields[1], b->pos[1]);
    set_real(body_fields[2], b->pos[2] + d);
    for (int k = 0; k < 3; k++) {
        set_real(body_fields[3 + k], b->rot[k] * RAD_TO_DEG);
        set_real(body_fields[6 + k], b->force[k]);
        set_real(body_fields[9 + k], b->sides[k]);
    }
    char text[64];
    snprintf(text, sizeof text, "%.4f", b->density);
    body_fields[12]->setText(text);
    // A thrust that never fires is no thrust: the row forgets it, so the next write leaves it out.
    if (b->thrust.frames < 1) {
        b->thrust.frames = 0;
        for (int k = 0; k < 3; k++)
            b->thrust.force[k] = 0.0f;
    }
    set_int(body_fields[13], b->thrust.frames);
    for (int k = 0; k < 3; k++)
        set_real(body_fields[14 + k], b->thrust.force[k]);

    for (int k = 0; k < MM_BODY_FLAGS; k++)
        body_flag_checks[k]->setSelected((b->flag & flag_bits[k]) != 0);
    show_trigger_widgets(&b->trigger,
                         {body_trigger_check, body_trigger_id_radios, body_mask_checks, body_trigger_act_radios});
    gcn::EditField* const colors[4] = {badv_fields[0], badv_fields[1], badv_fields[2], badv_fields[3]};
    show_trigger_values(&b->trigger, colors, badv_fields[7]);
    const bool hand = part == BODY_R_HAND || part == BODY_L_HAND;
    for (int k = 0; k < 4; k++)
        grip_labels[k]->setVisible(hand);
    for (int k = 0; k < 3; k++) {
        badv_fields[4 + k]->setVisible(hand);
        set_real(badv_fields[4 + k], b->alt_sides[k]);
    }
    // The scoring page shows the first fighter's value whoever is edited: a commit there sets both.
    const BodyDef* scored = edited_body_row(0, part);
    if (scored)
        set_int(score.body_fields[0], scored->point_hit);
}

void ModMaker::set_body_field(int index, float value, int ivalue)
{
    const int player = edited_player();
    BodyDef* b = edited_body_row(player, sel_body);
    if (!b)
        return;
    if (index == 0) {
        b->pos[0] = (float)(value + SHOWN_X_OFFSET);
    } else if (index == 1) {
        b->pos[1] = value;
    } else if (index == 2) {
        b->pos[2] = (float)(value - vav_offset(player));
    } else if (index >= 3 && index <= 5) {
        b->rot[index - 3] = (float)(value * DEG_TO_RAD);
    } else if (index >= 6 && index <= 8) {
        b->force[index - 6] = value;
    } else if (index >= 9 && index <= 11) {
        if (value > 0)
            b->sides[index - 9] = value;
    } else if (index == 12) {
        b->density = value;
    } else if (index == 13) {
        b->thrust.frames = ivalue;
    } else if (index >= 14 && index <= 16) {
        b->thrust.force[index - 14] = value;
    }
}

void ModMaker::set_body2_field(int index, float value, int ivalue)
{
    BodyDef* b = edited_body_row(edited_player(), sel_body);
    if (!b)
        return;
    if (index >= 0 && index <= 3) {
        set_trigger_value(&b->trigger, index, ivalue);
    } else if (index >= 4 && index <= 6) {
        if (value > 0)
            b->alt_sides[index - 4] = value;
        set_trigger_value(&b->trigger, -1, 0);
    } else if (index == 7) {
        set_trigger_value(&b->trigger, 4, ivalue);
    } else {
        set_trigger_value(&b->trigger, -1, 0);
    }
}

int step_field_of(gcn::EditField* const* fields, int n, gcn::Widget* source, const char* restore, float step, int delta,
                  float* value, int* ivalue)
{
    for (int i = 0; i < n; i++) {
        gcn::EditField* f = fields[i];
        if (f != source)
            continue;
        if (f->getText().empty())
            f->setText(restore);
        stepped_values(f->getText(), step, delta, value, ivalue);
        return mod_field_int(f->getActionEventId().c_str());
    }
    return -1;
}

void ModMaker::step_body_edit(gcn::Widget* source, int delta)
{
    float value;
    int ivalue;
    const int index =
        step_field_of(body_fields, MM_BODY_FIELDS, source, focus_text, wheel_step, delta, &value, &ivalue);
    if (index < 0)
        return;
    set_body_field(index, value, ivalue);
    apply();
    show_body(sel_body);
}

void ModMaker::step_body2_edit(gcn::Widget* source, int delta)
{
    float value;
    int ivalue;
    const int index =
        step_field_of(badv_fields, MM_BADV_FIELDS, source, focus_text, wheel_step, delta, &value, &ivalue);
    if (index < 0)
        return;
    set_body2_field(index, value, ivalue);
    apply();
    if (index > 3)
        hand_preview_grip(edited_player(), sel_body);
    show_body(sel_body);
}

void ModMaker::body_trigger_action(const std::string& id)
{
    BodyDef* b = edited_body_row(edited_player(), sel_body);
    if (!b)
        return;
    const TriggerWidgets w = {body_trigger_check, body_trigger_id_radios, body_mask_checks, body_trigger_act_radios};
    if (trigger_event(id, &b->trigger, w, body_trigger_events) != 1)
        return;
    apply();
    show_body(sel_body);
}

void ModMaker::commit_body_flags()
{
    BodyDef* b = edited_body_row(edited_player(), sel_body);
    if (!b)
        return;
    // The whole word is replaced: bits the boxes do not show (the built-in hands' 1) go.
    int flag = 0;
    for (int k = 0; k < MM_BODY_FLAGS; k++)
        if (body_flag_checks[k]->isSelected())
            flag |= flag_bits[k];
    b->flag = flag;
    apply();
    show_body(sel_body);
}
