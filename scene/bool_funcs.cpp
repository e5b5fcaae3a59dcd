#include "scene/bool_funcs.h"

static BoolFuncDisable* func_disable = nullptr;
static BoolFuncEnable* func_enable = nullptr;

// Nothing of a fighter is drawn yet, so neither strategy has geometry,
// models or hair to put on the screen.

void BoolFuncDisable::draw_player_objs(int, float) {}

void BoolFuncDisable::draw_player_hair(int, float) {}

void BoolFuncDisable::draw_bodypart(Player*, int, int, const double*, const double*, const double*, int) {}

void BoolFuncEnable::draw_player_objs(int, float) {}

void BoolFuncEnable::draw_player_hair(int, float) {}

void BoolFuncEnable::draw_bodypart(Player*, int, int, const double*, const double*, const double*, int) {}

BoolFunc* bool_func_get(int i)
{
    if (i == 0)
        return func_disable;
    if (i == 1)
        return func_enable;
    return nullptr;
}

void create_bool_funcs()
{
    func_disable = new BoolFuncDisable();
    func_enable = new BoolFuncEnable();
}

void destroy_bool_funcs()
{
    delete func_disable;
    func_disable = nullptr;
    delete func_enable;
    func_enable = nullptr;
}
