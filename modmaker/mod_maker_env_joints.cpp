// The editor's side of the Joint Objects page: which environment joint is edited and the editing
// of its Joint Param fields; the page itself is mod_joint_objects_page.

#include "modmaker/mod_maker.h"

#include <string>

#include "modmaker/mod_maker_local.h"
#include "simulation/world.h"

// Out-of-range indices are ignored. An undefined slot still becomes sel_env_joint and is shown,
// but the client selection is set to -1.
void ModMaker::show_env_joint(int index)
{
    if (index < 0 || index >= MAX_ENV_JOINTS)
        return;
    const EnvJointDef* j = &get_world_def()->env_joints[index];
    sel_env_joint = index;
    get_client_state()->selected_env_joint = j->defined ? index : -1;
    joint_objects_page_show(&ejoint, j);
}

void ModMaker::set_env_joint_field(int index, float value)
{
    env_joint_set_field(&get_world_def()->env_joints[sel_env_joint], index, value);
}

bool ModMaker::edits_env_joint(gcn::Widget* source) const
{
    // Only "Joint Param" fields of a defined joint qualify; begin, commit and step all check this
    // first.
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
    // An emptied field gets back the text it held when focus began, and nothing is applied.
    if (f->getText().empty()) {
        f->setText(focus_text);
        return;
    }
    // The value is stored at the index given by the field's event id, the mod is applied, and the
    // page is refilled from the result.
    set_env_joint_field(mod_field_int(f->getActionEventId().c_str()), mod_field_real(f->getText().c_str()));
    if (new_game)
        apply_new_game();
    else
        apply();
    show_env_joint(sel_env_joint);
}

void ModMaker::step_env_joint_edit(gcn::Widget* source, int direction)
{
    // Unlike commit, each wheel step always starts a new game.
    if (!edits_env_joint(source))
        return;
    float value;
    int ivalue;
    const int index =
        step_field_of(ejoint.params, MM_EJOINT_PARAMS, source, focus_text, wheel_step, direction, &value, &ivalue);
    if (index < 0)
        return;
    set_env_joint_field(index, value);
    apply_new_game();
    show_env_joint(sel_env_joint);
}
