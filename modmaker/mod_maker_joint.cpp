#include "modmaker/mod_maker.h"

#include <guichan/widgets/container.hpp>
#include <guichan/widgets/radiobutton.hpp>

#include <string>

#include "modmaker/mod_maker_local.h"
#include "simulation/world.h"

// A caption-less radio is made this much narrower than the toolkit sizes it.
#define RADIO_TRIM 10

// x, y of each joint's radio, by JointId: the figure of the body pages in joints.
static const short joint_figure[JOINTS][2] = {
    {46, 18},  {46, 40}, {46, 60},  {46, 80},  {66, 40},  {86, 40},  {86, 70},  {26, 40},  {6, 40},   {6, 70},
    {86, 100}, {6, 100}, {56, 100}, {36, 100}, {61, 120}, {31, 120}, {61, 150}, {31, 150}, {61, 180}, {31, 180},
};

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
    joint_page_show(&joint_page, j, player);
    // The scoring page shows the first fighter's values whoever is edited: a commit there sets both.
    const JointDef* scored = edited_joint_row(0, joint);
    if (scored) {
        set_int(score.joint_fields[0], scored->point_hit);
        set_int(score.joint_fields[2], scored->point_dm);
    }
}

void ModMaker::set_joint_field(int index, float value, int ivalue)
{
    joint_page_set_field(edited_player(), sel_joint, index, value, ivalue);
}
