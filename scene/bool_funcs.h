#ifndef SCENE_BOOL_FUNCS_H
#define SCENE_BOOL_FUNCS_H

// The two draw strategies for a fighter's optional extras (attached models,
// hair, the body parts of a ghost pose): drawing code indexes bool_funcs with
// the value of the option "obj" or "hair", so it needs no test of its own.
// Both live from before the game's main function until after it returns.

struct Player;
struct dxGeom;

class BoolFunc {
public:
    /// Draws fighter `player`'s attached models at `alpha`.
    virtual void draw_player_objs(int player, float alpha) = 0;
    /// Draws fighter `player`'s hair at `alpha`.
    virtual void draw_player_hair(int player, float alpha) = 0;
    /// Draws one body part at a given pose (ghosts): position 3, rotation 12, box sides 3 doubles, and the
    /// physics geometry that gives its shape.
    virtual void draw_bodypart(Player* fighter, int player, int body, const double pos[3], const double rot[12],
                               const double sides[3], dxGeom* geom) = 0;

protected:
    // Deleted through the concrete type only.
    ~BoolFunc() = default;
};

// Draws no extras; a ghost body part only as its plain geometry.
class BoolFuncDisable final : public BoolFunc {
public:
    void draw_player_objs(int player, float alpha) override;
    void draw_player_hair(int player, float alpha) override;
    void draw_bodypart(Player* fighter, int player, int body, const double pos[3], const double rot[12],
                       const double sides[3], dxGeom* geom) override;
};

// Draws every extra: attached models, hair, and a ghost body part's model.
class BoolFuncEnable final : public BoolFunc {
public:
    void draw_player_objs(int player, float alpha) override;
    void draw_player_hair(int player, float alpha) override;
    void draw_bodypart(Player* fighter, int player, int body, const double pos[3], const double rot[12],
                       const double sides[3], dxGeom* geom) override;
};

/// Strategy 0 (disable) or 1 (enable); nullptr for any other index or outside create..destroy.
BoolFunc* bool_func_get(int i);
/// Creates both strategies (before the game's main function).
void create_bool_funcs();
/// Deletes both strategies and clears their pointers (after the game's main function).
void destroy_bool_funcs();

#endif
