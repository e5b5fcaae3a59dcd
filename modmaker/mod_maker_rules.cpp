/*
 * Builds the editor's shared widgets (styled check boxes and radio buttons, numeric field writers
 * and readers) and moves match rules between the editor pages and the two rule records.
 * refresh_pages fills the pages from the mod rules. commit_rules reads the pages into the local
 * rules and copies them into the mod rules, carrying the point threshold across by hand because
 * copy_rules keeps the destination's. set_object_defaults prepares every unused environment object
 * and joint slot.
 */
#include "modmaker/mod_maker.h"

#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/radiobutton.hpp>
#include <stdio.h>
#include <string.h>

#include <string>

#include "gui/vk_check_box.h"
#include "gui/vk_radio_button.h"
#include "modmaker/mod_maker_local.h"
#include "simulation/text.h"
#include "simulation/world.h"

int row_height()
{
    // A caption with both a capital and a descender gives the height of one text row in the
    // current font.
    gcn::Label probe("Xg");
    return probe.getHeight();
}

void style_check(gcn::CheckBox* c)
{
    c->setBackgroundColor(gcn::Color(24, 24, 24, 255));
    c->setForegroundColor(gcn::Color(255, 255, 255, 255));
}

void style_trigger_check(gcn::CheckBox* c)
{
    // Unlike style_check, this also sets the base colour, and every colour is slightly translucent
    // (alpha 250).
    c->setBaseColor(gcn::Color(255, 255, 255, 250));
    c->setBackgroundColor(gcn::Color(24, 24, 24, 250));
    c->setForegroundColor(gcn::Color(255, 255, 255, 250));
}

gcn::CheckBox* new_check(const std::string& caption, const char* action, gcn::ActionListener* l)
{
    // The box starts unchecked, and the caller's listener hears it under the given action id.
    gcn::CheckBox* c = new VKCheckBox(caption, false);
    c->setActionEventId(action);
    c->addActionListener(l);
    style_check(c);
    return c;
}

gcn::RadioButton* new_radio(const char* caption, const char* group, bool selected, gcn::ActionListener* l)
{
    // The button is built unselected and then selected through setSelected only when selected is
    // true.
    gcn::RadioButton* r = new VKRadioButton(caption, group, false);
    if (selected)
        r->setSelected(true);
    r->setBaseColor(gcn::Color(255, 255, 255, 250));
    r->setBackgroundColor(gcn::Color(24, 24, 24, 250));
    r->setForegroundColor(gcn::Color(255, 255, 255, 250));
    r->addActionListener(l);
    return r;
}

void set_int(gcn::EditField* f, int v)
{
    // A null field is skipped.
    if (f)
        f->setText(std::to_string(v));
}

void set_real(gcn::EditField* f, double v)
{
    if (!f)
        return;
    char text[64];
    // The value is shown with two decimals: 1.5 shows as 1.50 and -0.1 as -0.10.
    snprintf(text, sizeof text, "%.2f", v);
    f->setText(text);
}

// A missing field reads as 0; otherwise its text goes through mod_field_int.
int field_int(const gcn::EditField* f) { return f ? mod_field_int(f->getText().c_str()) : 0; }

float field_real(const gcn::EditField* f) { return f ? mod_field_real(f->getText().c_str()) : 0.0f; }

void ModMaker::refresh_pages()
{
    MatchRules* m = get_mod_rules();
    // Each page is shown from the mod rules, and the threshold fields are rewritten too (last
    // argument true).
    rules_page_show(&rules, m);
    adv_page_show_rules(&adv, m);
    score_pages_show_threshold(&score, m->pointthreshold, true);
}

// While a scoring page is shown its threshold field is the one being edited; otherwise the Adv page's.
gcn::EditField* ModMaker::threshold_field()
{
    if (area_shown(2))
        return area_tab(2) == 1 ? score.joint_fields[1] : score.body_fields[1];
    return adv.fields[17];
}

void ModMaker::commit_rules()
{
    MatchRules* r = get_local_rules();
    rules_page_read(&rules, r);
    adv_page_read(&adv, r);
    // The scoring page shown holds the threshold being edited; otherwise the Adv page does.
    r->pointthreshold = field_int(threshold_field());
    // The fields already hold the value just read, so only the captions are updated (false).
    score_pages_show_threshold(&score, r->pointthreshold, false);
    bool differ = false;
    // engage_set is 1 only when the two players' engage positions differ on some axis: {0,0,0} and
    // {0,0,0.5} give 1, while equal positions give 0. A NaN component also counts as different,
    // since it never compares equal.
    for (int k = 0; k < 3; k++) {
        const float a = r->engage_pos[0][k];
        const float b = r->engage_pos[1][k];
        if (!(a == b))
            differ = true;
    }
    r->engage_set = differ ? 1 : 0;
    MatchRules* m = get_mod_rules();
    copy_rules(m, r);
    // copy_rules keeps the destination's threshold: without this the written mod would lose the
    // committed one.
    m->pointthreshold = r->pointthreshold;
}

void ModMaker::copy_rules(MatchRules* dst, const MatchRules* src)
{
    // Null records, and copying a record onto itself, do nothing.
    if (!dst || !src || dst == src)
        return;
    const int32_t threshold = dst->pointthreshold;
    const int32_t contacts = dst->maxcontacts;
    // Everything is copied except the destination's point threshold and contact limit, which are
    // restored below, and the team count, which is always forced to 2.
    memcpy(dst, src, sizeof *dst);
    dst->pointthreshold = threshold;
    dst->maxcontacts = contacts;
    dst->num_teams = 2;
}

void ModMaker::set_object_defaults()
{
    WorldDef* w = get_world_def();
    for (int i = 0; i < MAX_ENV_OBJS; i++) {
        EnvObjDef* o = &w->objects[i];
        // Defined objects keep their values; only free slots get the defaults.
        if (o->defined)
            continue;
        o->flag = 0;
        o->pos[0] = 1.0;
        o->pos[1] = -0.1;
        o->pos[2] = 0.25;
        o->state_pos[0] = 0;
        o->state_pos[1] = 0;
        o->state_pos[2] = 0.25;
        o->shape = SHAPE_BOX;
        for (int k = 0; k < 3; k++)
            o->sides[k] = 0.5;
        o->mass = 0.1;
        o->color[0] = 0;
        o->color[1] = 1;
        o->color[2] = 0;
        o->color[3] = 1;
        o->visible = 1;
        o->material = 1;
        o->bounce = 0.1;
        o->trigger.id = 0;
        o->trigger.mask = 0;
        o->trigger.action = 0;
        o->trigger.sound = 0;
        o->trigger.color_armed = 0;
        for (int k = 0; k < 4; k++)
            o->trigger.color[k] = 0;
    }
    for (int i = 0; i < MAX_ENV_JOINTS; i++) {
        EnvJointDef* j = &w->env_joints[i];
        if (j->defined)
            continue;
        // The joint is cleared first so any field not set below is zero; each free joint then
        // links objects 0 and 1.
        memset(j, 0, sizeof *j);
        j->obj1 = 0;
        j->obj2 = 1;
        j->pos[0] = 1.0f;
        j->pos[1] = -0.1f;
    }
}
