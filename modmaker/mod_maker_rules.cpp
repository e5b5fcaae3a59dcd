#include "modmaker/mod_maker.h"

#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/radiobutton.hpp>
#include <guichan/widgets/textbox.hpp>
#include <stdio.h>
#include <string.h>

#include <string>

#include "modmaker/mod_maker_local.h"
#include "simulation/text.h"
#include "simulation/world.h"

// Both pages' rows are a label's height and this gap apart, their fields a pixel lower than the
// row: the Rules page's twenty rows then end above the mod name field.
#define ROW_GAP 3
#define RULES_FIELD_X 120
#define RULES_CHECK_X 180
#define ADV_FIELD_X 120
#define ADV_SMALL_FIELD_WIDTH 53
#define ADV_THRESHOLD_X 150
#define ADV_THRESHOLD_WIDTH 90
// "Upgrade Mod" converts mods up to this world version; it makes them this one.
#define UPGRADE_MAX_VERSION 11
#define UPGRADE_VERSION 12
// Vav's rows move up by this much as a mod is upgraded.
#define UPGRADE_Z 0.05f
// The rules' "No Gripping" bit, beside the bits simulation/rules.h names.
#define RULE_FLAG_NO_GRIP 4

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

static int int_of(const gcn::EditField* f)
{
    return f ? mod_field_int(f->getText().c_str()) : 0;
}

static float real_of(const gcn::EditField* f)
{
    return f ? mod_field_real(f->getText().c_str()) : 0.0f;
}

void ModMaker::build_rules_page()
{
    gcn::Container* p = pages[MM_PAGE_RULES];
    const int w = p->getWidth();
    static const char* const captions[MM_RULES_LABELS] = {
        "Match Frame", "Turn Frame", "Distance", "Height", "Rotation", "Dojo Size",
        "Reaction Time", "Gravity", "Dismember", "Fracture", "Disqualification(DQ)", "No Gripping",
        "Instant DQ outside dojo", "Frames till DQ", "Dojo Type", "Winner on Draw",
        "Exemption from dq and damage",
    };
    const int step = row_height() + ROW_GAP;
    for (int i = 0; i < MM_RULES_FIELDS; i++) {
        rules_fields[i] = new_editor_field("Mod Rule", i, this, &field_focus);
        rules_fields[i]->setHeight(row_height() + 2);
    }
    int y = 5;
    for (int i = 0; i < MM_RULES_LABELS; i++) {
        rules_labels[i] = new gcn::Label(captions[i]);
        p->add(rules_labels[i], 5, y);
        if (i < 7) {
            rules_fields[i]->setWidth(w - 129);
            p->add(rules_fields[i], RULES_FIELD_X, y);
        } else if (i == 7) {
            const int third = (w - 129) / 3;
            for (int k = 0; k < 3; k++) {
                rules_fields[7 + k]->setWidth(third);
                p->add(rules_fields[7 + k], RULES_FIELD_X + k * third, y);
            }
        } else if (i < 13) {
            gcn::CheckBox* c = new gcn::CheckBox(" ", false);
            c->setActionEventId("Mod Rule");
            c->addActionListener(this);
            style_check(c);
            rules_checks[i - 8] = c;
            p->add(c, RULES_CHECK_X, y);
        } else if (i == 13) {
            rules_fields[10]->setWidth(w - 130);
            p->add(rules_fields[10], RULES_FIELD_X, y);
        } else if (i == 14) {
            dojo_type_radios[0] = new_radio("Square", "Dojo", true, this);
            dojo_type_radios[1] = new_radio("Circle", "Dojo", false, this);
            p->add(dojo_type_radios[0], 96, y);
            p->add(dojo_type_radios[1], 96 + dojo_type_radios[0]->getWidth() + 10, y);
        } else if (i == 15) {
            y += step;
            rules_radios[0] = new_radio("None", "DrawWinner", true, this);
            rules_radios[1] = new_radio("You", "DrawWinner", false, this);
            rules_radios[2] = new_radio("Vav", "DrawWinner", false, this);
            int x = 5;
            for (int k = 0; k < 3; k++) {
                p->add(rules_radios[k], x, y);
                x += rules_radios[k]->getWidth() + 30;
            }
        } else {
            rules_radios[3] = new_radio("Classic (Hands, feet)", "Sumo", true, this);
            rules_radios[4] = new_radio("Sumo   (Plus wrist)", "Sumo", false, this);
            y += step;
            p->add(rules_radios[3], 5, y);
            y += step;
            p->add(rules_radios[4], 5, y);
        }
        y += step;
    }
    for (gcn::RadioButton* r : dojo_type_radios)
        r->setActionEventId("Mod Rule");
    for (gcn::RadioButton* r : rules_radios)
        r->setActionEventId("Mod Rule");
}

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

void ModMaker::build_console_page()
{
    console_box = new gcn::TextBox();
    console_box->setId("console");
    console_box->setBaseColor(gcn::Color(255, 255, 255, 100));
    console_box->addFocusListener(this);
    pages[MM_PAGE_CONSOLE]->add(console_box, 0, 5);
}

int ModMaker::engage_player() const
{
    return adv_player_radios[1] && adv_player_radios[1]->isSelected() ? 1 : 0;
}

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
    set_int(rules_fields[0], m->matchframes);
    std::string turns = std::to_string(m->turnframes[0]);
    for (int i = 1; i < m->turnframes_count && i < MAX_TURNFRAMES && m->turnframes[i] >= 1; i++)
        turns += "," + std::to_string(m->turnframes[i]);
    rules_fields[1]->setText(turns);
    for (int i = 1; i < MAX_TURNFRAMES; i++)
        m->turnframes[i] = 0;
    set_int(rules_fields[2], m->engagedistance);
    set_int(rules_fields[3], m->engageheight);
    set_int(rules_fields[4], m->engagerotation);
    set_int(rules_fields[5], m->dojosize);
    set_int(rules_fields[6], m->reactiontime);
    for (int k = 0; k < 3; k++)
        set_real(rules_fields[7 + k], m->gravity[k]);
    set_int(rules_fields[10], m->dqtimeout);
    // A dojo type outside 0..1 names neither button: neither is shown selected.
    dojo_type_radios[0]->setSelected(m->dojotype == 0);
    dojo_type_radios[1]->setSelected(m->dojotype == 1);
    rules_checks[0]->setSelected((m->flags & RULE_FLAG_DISMEMBER) != 0);
    rules_checks[1]->setSelected((m->flags & RULE_FLAG_FRACTURE) != 0);
    rules_checks[2]->setSelected((m->flags & RULE_FLAG_DQ) != 0);
    rules_checks[3]->setSelected((m->flags & RULE_FLAG_NO_GRIP) != 0);
    rules_checks[4]->setSelected(m->dqflag != 0);
    const int draw = m->drawwinner < 0 ? 0 : m->drawwinner > 2 ? 2 : m->drawwinner;
    rules_radios[draw]->setSelected(true);
    rules_radios[3 + (m->sumo <= 0 ? 0 : 1)]->setSelected(true);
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
    r->matchframes = int_of(rules_fields[0]);
    r->engagedistance = int_of(rules_fields[2]);
    r->engageheight = int_of(rules_fields[3]);
    r->engagerotation = int_of(rules_fields[4]);
    r->dojosize = int_of(rules_fields[5]);
    r->reactiontime = int_of(rules_fields[6]);
    for (int k = 0; k < 3; k++)
        r->gravity[k] = real_of(rules_fields[7 + k]);
    r->dojotype = dojo_type_radios[0]->isSelected() ? 0 : 1;
    r->flags = (rules_checks[0]->isSelected() ? RULE_FLAG_DISMEMBER : 0) +
               (rules_checks[1]->isSelected() ? RULE_FLAG_FRACTURE : 0) +
               (rules_checks[2]->isSelected() ? RULE_FLAG_DQ : 0) + (rules_checks[3]->isSelected() ? RULE_FLAG_NO_GRIP : 0);
    r->dqflag = rules_checks[4]->isSelected() ? 1 : 0;
    rule_parse_turnframes(rules_fields[1]->getText().c_str(), r);
    for (int k = 0; k < 3; k++) {
        if (rules_radios[k]->isSelected()) {
            r->drawwinner = k;
            break;
        }
    }
    if (rules_radios[3]->isSelected())
        r->sumo = 0;
    else if (rules_radios[4]->isSelected())
        r->sumo = 1;
    r->dqtimeout = int_of(rules_fields[10]);
    if (r->dqflag)
        r->dqtimeout = 0;
    const int p = engage_player();
    for (int k = 0; k < 3; k++) {
        r->engage_pos[p][k] = real_of(adv_fields[9 + k]);
        r->engage_rot[p][k] = int_of(adv_fields[12 + k]);
    }
    r->dismemberthreshold = int_of(adv_fields[15]);
    r->fracturethreshold = int_of(adv_fields[16]);
    // The scoring page shown holds the threshold being edited; otherwise the Adv page does.
    r->pointthreshold = int_of(threshold_field());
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
