#include "modmaker/mod_maker.h"

// Stand-ins for the Body, Joint and Joint Objects pages until they are built.

void ModMaker::show_env_joint(int index)
{
    (void)index;
}

void ModMaker::show_body(int part)
{
    (void)part;
}

void ModMaker::show_joint(int joint)
{
    (void)joint;
}
