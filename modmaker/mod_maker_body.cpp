/*
 * Builds and drives the body and trigger controls of the Mod Maker pages. Figure buttons select a
 * body part through their numeric id, and show_body fills the body pages from that part's row for
 * the edited fighter. Trigger widgets come four per group, one per id bit. show_trigger_widgets
 * fills them from a Trigger, and trigger_event maps an event id back onto it. Stepped fields are
 * parsed with the mod_field helpers and routed to setters by their numeric event id.
 */
#include "modmaker/mod_maker.h"

#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/radiobutton.hpp>
#include <limits.h>

#include <string>

#include "gui/vk_check_box.h"
#include "modmaker/mod_maker_local.h"
#include "simulation/world.h"

// Mods older than this world version placed vav this much lower than they meant.
#define VAV_OFFSET_VERSION 11
#define VAV_OFFSET_Z 0.05

// x, y, width, height of each body part's button, by BodyPartId: a figure facing the player.
static const short body_figure[BODYPARTS][4] = {
    {45, 5, 20, 20},   {35, 30, 40, 20},  {25, 50, 60, 20},  {35, 70, 40, 20},  {45, 90, 20, 20},  {75, 30, 30, 20},
    {85, 50, 20, 30},  {90, 80, 10, 30},  {5, 30, 30, 20},   {5, 50, 20, 30},   {10, 80, 10, 30},  {85, 110, 20, 20},
    {5, 110, 20, 20},  {60, 110, 20, 20}, {30, 110, 20, 20}, {60, 130, 20, 30}, {30, 130, 20, 30}, {30, 160, 20, 30},
    {60, 160, 20, 30}, {60, 190, 30, 10}, {20, 190, 30, 10},
};

// Every button shares one action event id; its widget id is the part index as text, which tells
// the listener which part was pressed.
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

// Id radios, each with its collide box below, run leftward from right - 12 with the highest bit
// first, so bit 0 ends rightmost. Action radios run rightward from x 5. Each radio event id is a
// names prefix plus the bit index, for example names.id + "2" for the "4" radio, which is what
// trigger_event matches.
void add_fighter_trigger_rows(gcn::Container* page, const char* group, const TriggerEvents& names, int right,
                              int group_y, int collide_y, int act_y, gcn::RadioButton* ids[MM_TRIGGER_BITS],
                              gcn::CheckBox* masks[MM_TRIGGER_BITS], gcn::RadioButton* acts[MM_TRIGGER_BITS],
                              gcn::ActionListener* l)
{
    static const char* const bit_captions[MM_TRIGGER_BITS] = {"1", "2", "4", "8"};
    static const char* const act_captions[MM_TRIGGER_BITS] = {"None", "You", "Vav", "Draw"};
    const std::string id_group = std::string(group) + " Id";
    const std::string act_group = std::string(group) + " Act";
    int x = right - 12;
    for (int k = MM_TRIGGER_BITS - 1; k >= 0; k--) {
        gcn::RadioButton* r = new_radio(bit_captions[k], id_group.c_str(), false, l);
        r->setActionEventId(names.id + std::to_string(k));
        r->setId(std::to_string(k));
        x -= r->getWidth();
        page->add(r, x, group_y);
        gcn::CheckBox* c = new VKCheckBox(bit_captions[k], false);
        c->setActionEventId(names.mask);
        c->setId(std::to_string(k));
        c->addActionListener(l);
        style_trigger_check(c);
        page->add(c, x, collide_y);
        x -= 2;
        ids[k] = r;
        masks[k] = c;
    }
    x = 5;
    for (int k = 0; k < MM_TRIGGER_BITS; k++) {
        gcn::RadioButton* r = new_radio(act_captions[k], act_group.c_str(), false, l);
        r->setActionEventId(names.act + std::to_string(k));
        r->setId(std::to_string(k));
        page->add(r, x, act_y);
        x += r->getWidth() + 4;
        acts[k] = r;
    }
}

// With vav chosen, version 10 gives 0.05, while version 11 or later gives 0.
double vav_offset_in(int vav_chosen, int world_version)
{
    return vav_chosen && world_version < VAV_OFFSET_VERSION ? VAV_OFFSET_Z : 0.0;
}

double vav_offset(int player) { return vav_offset_in(player == 1, get_client_state()->world_version); }

// Returns null for a player other than 0 or 1, a part out of range, or a player with no body
// array.
BodyDef* edited_body_row(int player, int part)
{
    WorldDef* w = get_world_def();
    if (player < 0 || player > 1 || part < 0 || part >= BODYPARTS || !w->bodies[player])
        return nullptr;
    return &w->bodies[player][part];
}

// Truncates after scaling, so 0.5 shows as 127. Values past the int range saturate, and NaN, which
// fails every comparison, shows as 0.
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
    // The sound is shown as a signed byte, so a stored 255 reads -1.
    set_int(sound, (int)(int8_t)t->sound);
}

// Index 4 accepts only sound values 0..7. color_armed is recomputed on every call and stays true
// while any component is positive.
void set_trigger_value(Trigger* t, int k, int ivalue)
{
    if (k >= 0 && k < 4)
        t->color[k] = (float)ivalue / 255.0f;
    else if (k == 4 && ivalue >= 0 && ivalue <= 7)
        t->sound = (uint8_t)ivalue;
    t->color_armed = t->color[0] > 0 || t->color[1] > 0 || t->color[2] > 0 || t->color[3] > 0;
}

// The integer sum is taken in long long so that INT_MAX + 1 stays INT_MAX. For example, "1.5" with
// step 0.1 and delta -1 gives 1.4 and 0.
void stepped_values(const std::string& text, float step, int delta, float* value, int* ivalue)
{
    *value = (float)((double)mod_field_real(text.c_str()) + (double)(step * (float)delta));
    const long long n = (long long)mod_field_int_clamped(text.c_str()) + delta;
    *ivalue = n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : (int)n;
}

// Enable is ticked only when id is exactly 1, 2, 4 or 8. Any other id, such as 0 or 3, shows every
// widget cleared, even though the masks were set just before.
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

// Returns 1 when t changed, 0 for a group event while the trigger is disabled (the widgets are
// then cleared), and -1 for an event outside the group. Toggling enable resets mask and action and
// sets id to 1 or 0. The mask is rebuilt from all boxes, so ticking boxes 0 and 2 gives 5.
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

int ModMaker::edited_player() const { return body_page_player(&body); }

void ModMaker::show_body(int part)
{
    if (part < 0 || part >= BODYPARTS)
        return;
    // The selection is recorded before the row lookup, so it moves even when the row is missing.
    sel_body = part;
    get_client_state()->selected_body = part;
    const int player = edited_player();
    body_page_sync_player(&body, player);
    BodyDef* b = edited_body_row(player, part);
    if (!b)
        return;
    body_page_show(&body, b, player);
    body2_page_show(&body2, b, part);
    // The scoring page shows the first fighter's value whoever is edited: a commit there sets both.
    const BodyDef* scored = edited_body_row(0, part);
    if (scored)
        set_int(score.body_fields[0], scored->point_hit);
}

void ModMaker::set_body_field(int index, float value, int ivalue)
{
    body_page_set_field(edited_player(), sel_body, index, value, ivalue);
}

void ModMaker::set_body2_field(int index, float value, int ivalue)
{
    body2_page_set_field(edited_player(), sel_body, index, value, ivalue);
}

// An emptied field gets restore back before stepping. Returns the field's event id as the setter
// index, or -1 with value and ivalue untouched when source is not among the n fields.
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
