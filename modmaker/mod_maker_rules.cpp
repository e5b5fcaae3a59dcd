#include "modmaker/mod_maker.h"

#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/radiobutton.hpp>
#include <stdio.h>
#include <string.h>

#include <string>

#include "modmaker/mod_maker_local.h"
#include "simulation/text.h"
#include "simulation/world.h"

// The Adv page's rows are a label's height and this gap apart, their fields a pixel lower than the
// row.
#define ROW_GAP 3
#define ADV_FIELD_X 120
#define ADV_SMALL_FIELD_WIDTH 53
#define ADV_THRESHOLD_X 150
#define ADV_THRESHOLD_WIDTH 90
// "Upgrade Mod" converts mods up to this world version; it makes them this one.
#define UPGRADE_MAX_VERSION 11
#define UPGRADE_VERSION 12
// Vav's rows move up by this much as a mod is upgraded.
#define UPGRADE_Z 0.05f

int row_height()
{
    gcn::Label probe("Xg");
    return probe.getHeight();
}

void style_check(gcn::CheckBox* c)
{
    c->setBackgroundColor(gcn::Color(24, 24, 24, 255));
    c->setForegroundColor(gcn::Color(255, 255, 255, 255));
}

gcn::RadioButton* new_radio(const char* caption, const char* group, bool selected, gcn::ActionListener* l)
{
    gcn::RadioButton* r = new gcn::RadioButton(caption, group, false);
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
    if (f)
        f->setText(std::to_string(v));
}

void set_real(gcn::EditField* f, double v)
{
    if (!f)
        return;
    char text[64];
    snprintf(text, sizeof text, "%.2f", v);
    f->setText(text);
}

int field_int(const gcn::EditField* f) { return f ? mod_field_int(f->getText().c_str()) : 0; }

float field_real(const gcn::EditField* f) { return f ? mod_field_real(f->getText().c_str()) : 0.0f; }

void ModMaker::build_adv_page()
{
    gcn::Container* p = pages[MM_PAGE_ADV];
    int n = 0;
    auto label = [&](const char* caption, int x, int y) {
        gcn::Label* l = new gcn::Label(caption);
        adv_labels[n++] = l;
        p->add(l, x, y);
        return l;
    };
    adv_object_field = new_editor_field("Object", 0, this, &field_focus);
    adv_object_field->setActionEventId("Object");
    adv_object_field->setText("1");
    adv_object_field->setWidth(30);
    adv_object_field->setHeight(row_height() + 2);
    const int step = row_height() + ROW_GAP;
    int y = 5;
    gcn::Label* object = label("Environment Object ", 5, y);
    p->add(adv_object_field, 5 + object->getWidth() + 5, y);
    adv_label_count = n;
    y = build_adv_object_rows(y + step);
    n = adv_label_count;

    label("Gamerules", 5, y);
    y += step;
    label("Player Position", 5, y);
    adv_player_radios[0] = new_radio("You", "Adv Rule 0", true, this);
    adv_player_radios[1] = new_radio("Vav", "Adv Rule 0", false, this);
    for (int k = 0; k < 2; k++) {
        adv_player_radios[k]->setActionEventId("Adv Rule");
        adv_player_radios[k]->setId(std::to_string(k));
    }
    p->add(adv_player_radios[0], 115, y);
    p->add(adv_player_radios[1], 115 + adv_player_radios[0]->getWidth() + 10, y);
    y += step;
    static const char* const axes[3] = {"X:", "Y:", "Z:"};
    static const int axis_x[3] = {5, 88, 171};
    for (int row = 0; row < 2; row++) {
        if (row == 1) {
            label("Player Rotation", 5, y);
            y += step;
        }
        for (int k = 0; k < 3; k++) {
            gcn::Label* l = label(axes[k], axis_x[k], y);
            gcn::EditField* f = new_editor_field("Advance Text", 9 + row * 3 + k, this, &field_focus);
            f->setWidth(ADV_SMALL_FIELD_WIDTH);
            f->setHeight(row_height() + 2);
            adv_fields[9 + row * 3 + k] = f;
            p->add(f, axis_x[k] + l->getWidth() + 2, y);
        }
        y += step;
    }
    label("Threshold Settings", 5, y);
    y += step;
    static const char* const thresholds[3] = {"Dismember:", "Fracture:", "Damage to Score:"};
    for (int k = 0; k < 3; k++) {
        label(thresholds[k], 5, y);
        gcn::EditField* f = new_editor_field("Advance Text", 15 + k, this, &field_focus);
        f->setWidth(ADV_THRESHOLD_WIDTH);
        f->setHeight(row_height() + 2);
        adv_fields[15 + k] = f;
        p->add(f, ADV_THRESHOLD_X, y);
        y += step;
    }
    adv_label_count = n;
    upgrade_button = new gcn::Button("Upgrade Mod");
    upgrade_button->setActionEventId("Upgrade Mod");
    upgrade_button->addActionListener(this);
    upgrade_button->setBaseColor(gcn::Color(170, 170, 170, 170));
    p->add(upgrade_button, 5, y);
}

int ModMaker::engage_player() const { return adv_player_radios[1] && adv_player_radios[1]->isSelected() ? 1 : 0; }

void ModMaker::show_engage_values(const MatchRules* rules, int player)
{
    for (int k = 0; k < 3; k++) {
        set_real(adv_fields[9 + k], rules->engage_pos[player][k]);
        set_int(adv_fields[12 + k], rules->engage_rot[player][k]);
    }
}

void ModMaker::refresh_pages()
{
    MatchRules* m = get_mod_rules();
    rules_page_show(&rules, m);
    show_engage_values(m, engage_player());
    set_int(adv_fields[15], m->dismemberthreshold);
    set_int(adv_fields[16], m->fracturethreshold);
    set_int(adv_fields[17], m->pointthreshold);
    score_pages_show_threshold(&score, m->pointthreshold, true);
}

// While a scoring page is shown its threshold field is the one being edited; otherwise the Adv page's.
gcn::EditField* ModMaker::threshold_field()
{
    if (area_shown(2))
        return area_tab(2) == 1 ? score.joint_fields[1] : score.body_fields[1];
    return adv_fields[17];
}

void ModMaker::commit_rules()
{
    MatchRules* r = get_local_rules();
    rules_page_read(&rules, r);
    const int p = engage_player();
    for (int k = 0; k < 3; k++) {
        r->engage_pos[p][k] = field_real(adv_fields[9 + k]);
        r->engage_rot[p][k] = field_int(adv_fields[12 + k]);
    }
    r->dismemberthreshold = field_int(adv_fields[15]);
    r->fracturethreshold = field_int(adv_fields[16]);
    // The scoring page shown holds the threshold being edited; otherwise the Adv page does.
    r->pointthreshold = field_int(threshold_field());
    score_pages_show_threshold(&score, r->pointthreshold, false);
    bool differ = false;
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
    if (!dst || !src || dst == src)
        return;
    const int32_t threshold = dst->pointthreshold;
    const int32_t contacts = dst->maxcontacts;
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
        memset(j, 0, sizeof *j);
        j->obj1 = 0;
        j->obj2 = 1;
        j->pos[0] = 1.0f;
        j->pos[1] = -0.1f;
    }
}

void ModMaker::adv_action(const gcn::ActionEvent& event)
{
    const std::string& id = event.getId();
    if (id == "Adv Rule") {
        const int p = mod_field_int(event.getSource()->getId().c_str()) == 1 ? 1 : 0;
        show_engage_values(get_local_rules(), p);
    } else if (id == "Flag") {
        set_env_object_flags();
    } else if (id == "Upgrade Mod") {
        WorldDef* w = get_world_def();
        if (w->bodies[1] && w->joints[1]) {
            for (int i = 0; i < NUM_BODIES; i++)
                w->bodies[1][i].pos[2] += UPGRADE_Z;
            for (int i = 0; i < NUM_JOINTS; i++)
                w->joints[1][i].pos[2] += UPGRADE_Z;
        }
        set_world_version(UPGRADE_VERSION);
        apply();
        upgrade_button->setVisible(get_client_state()->world_version <= UPGRADE_MAX_VERSION);
    }
}
