#include "net/fighter_looks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_flow.h"
#include "base/camera.h"
#include "custom/custom_store.h"
#include "custom/customs.h"
#include "gui/screens.h"
#include "net/game_state.h"
#include "render/player_assets.h"
#include "render/render_basic.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "simulation/multiplayer.h"
#include "simulation/simulation.h"
#include "tests/app/gl_game.h"
#include "tests/render/render_test_env.h"
#include "tests/support/fight_camera.h"

// The fighters' looks as the fixed-function renderer shows them: which
// texture each body part, joint and icon ends up with, and a hand-made
// item.dat recolouring fighter 0 on screen.

namespace {

// A 2 x 2 uncompressed 32-bit TGA of one grey.
void write_tga(const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 8};
    unsigned char pixels[16];
    memset(pixels, 200, sizeof pixels);
    std::ofstream out(path, std::ios::binary);
    out.write((const char*)header, sizeof header);
    out.write((const char*)pixels, sizeof pixels);
}

void write_file(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class ApplyCustoms : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        env_result = render_test::open_render_env("fighter_looks_gl", &saved_cwd, &folder);
        // The fixed-function renderer.
        option_get(OPT_SHADERS)->value = 0;
        if (env_result == 0)
            env_result = gl_game_open();
    }
    static void TearDownTestSuite()
    {
        destroy_world();
        set_fight_hooks(nullptr);
        destroy_renderer();
        if (!saved_cwd.empty())
            render_test::close_render_env(saved_cwd, folder);
    }
    void SetUp() override
    {
        ASSERT_EQ(0, env_result) << "needs a display (run under xvfb-run)";
        std::filesystem::remove_all("custom");
        set_login_user("");
        set_screen(SCREEN_PLAY);
        new_local_game();
    }
    void TearDown() override
    {
        clear_all_customs();
        for (int n = 0; n < LOOKS_FIGHTERS; n++) {
            for (int part = 0; part < RENDER_BODY_PARTS; part++)
                clear_player_bodypart_texture(n, part);
        }
        std::filesystem::remove_all("custom");
    }

    // The fight scene through the renderer from in front of the fighters, read back.
    static std::vector<unsigned char> draw_frame()
    {
        renderer->init_gl_state();
        renderer->set_clear_color(0.5f, 0.5f, 0.5f);
        vk_test_support::place_camera(0.0f, 5.0f, 2.0f, 0.0f, 0.0f, 1.0f);
        renderer->begin_frame();
        renderer->draw_scene();
        return gl_test_read_window();
    }

    static inline int env_result = 1;
    static inline std::string saved_cwd;
    static inline std::string folder;
};

// A fighter without an item.dat: the built-in head and nothing else; the count the scripts read
// adds the 20 joint textures that were not found.
TEST_F(ApplyCustoms, MissingItemDatGivesTheBuiltInHead)
{
    write_tga("custom/zuli/head.tga");
    new_local_game();
    for (int n = 0; n < LOOKS_FIGHTERS; n++) {
        SCOPED_TRACE(n);
        EXPECT_EQ(21, get_num_textures(n));
        EXPECT_STREQ("custom/zuli/head", bodypart_textures[n][0]->name);
        EXPECT_TRUE(bodypart_textures[n][0]->is_loaded());
        for (int part = 1; part < RENDER_BODY_PARTS; part++)
            EXPECT_FALSE(bodypart_textures[n][part]->is_loaded()) << part;
        EXPECT_FALSE(icon_textures[n]->is_loaded());
    }

    std::filesystem::remove("custom/zuli/head.tga");
    bodypart_textures[0][0]->unload();
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, refresh_player_textures(0));
    EXPECT_EQ("set_player_body - corrupt default zuli texture\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ(20, get_num_textures(0));
}

// Which picture a body part gets: the built-in one where the record asks for it, the gradient of
// its two colours, never a gradient on the head, breast, chest and pecs; an earlier gradient never
// stands in for a file.
TEST_F(ApplyCustoms, BodyPartTexturesFollowTheRecord)
{
    for (const char* part : {"l_hand", "breast", "r_pecs", "l_pecs", "chest", "r_thigh"})
        write_tga(std::string("custom/zuli/") + part + ".tga");
    player_rename(0, "nobody");
    struct Row {
        int part, tex_body, grad1, grad2;
        int loaded, width;  // width 128: the gradient
    };
    const Row rows[] = {
        {BODY_L_HAND, 1, 4, 9, 1, 128}, {BODY_L_HAND, 1, 0, 0, 1, 2},    {BODY_L_HAND, 0, 0, 0, 0, 0},
        {BODY_BREAST, 0, 4, 9, 0, 0},   {BODY_R_PECS, 0, 4, 9, 0, 0},    {BODY_L_PECS, 1, 4, 9, 1, 2},
        {BODY_CHEST, 0, 4, 9, 0, 0},    {BODY_R_THIGH, 0, 4, 0, 1, 128}, {BODY_R_THIGH, 0, 0, 0, 0, 0},
    };
    PlayerCustoms* c = &player_get(0)->customs;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "part " << row.part << " tex_body " << row.tex_body << " colours "
                                        << row.grad1 << " " << row.grad2);
        c->tex_body[row.part] = row.tex_body;
        c->grad_color1[row.part] = row.grad1;
        c->grad_color2[row.part] = row.grad2;
        player_get(0)->num_textures = 0;
        EXPECT_EQ(0, set_player_body(0, row.part));
        const Texture* t = bodypart_textures[0][row.part];
        EXPECT_EQ(row.loaded != 0, t->is_loaded());
        if (row.loaded) {
            EXPECT_EQ(row.width, t->width);
        }
        EXPECT_EQ(0, get_num_textures(0));
    }
    // The fighter's own texture counts.
    write_tga("custom/nobody/r_thigh.tga");
    EXPECT_EQ(0, set_player_body(0, BODY_R_THIGH));
    EXPECT_STREQ("custom/nobody/r_thigh", bodypart_textures[0][BODY_R_THIGH]->name);
    EXPECT_EQ(1, get_num_textures(0));
    EXPECT_EQ(1, set_player_body(0, RENDER_BODY_PARTS));
    EXPECT_EQ(1, set_player_body(LOOKS_FIGHTERS, 0));
}

// Icons, the two-colour texture, the DQ and joint textures come from the fighter's folder and the
// login's clan; a record that turns joint textures off clears them.
TEST_F(ApplyCustoms, IconsJointsAndDqFromTheFolders)
{
    write_tga("custom/dana/icon.tga");
    write_tga("custom/dana/dq.tga");
    write_tga("custom/dana/j_neck.tga");
    write_tga("custom/clanicon_/kk.tga");
    write_file("custom/dana/item.dat", "ITEM 0;0 0 0 0 0 0 0 0 4 9\nTEXJOINT 0; 0 1\n");
    set_login_user("[kk]me");
    ASSERT_EQ(0, load_player_customs(0, "Dana"));
    const PlayerCustoms* c = &player_get(0)->customs;
    EXPECT_EQ(1, c->icon_loaded);
    EXPECT_EQ(1, c->clan_icon_loaded);
    EXPECT_TRUE(two_tone_textures[0]->is_loaded());
    EXPECT_TRUE(dq_textures[0]->is_loaded());
    EXPECT_STREQ("custom/dana/j_neck", joint_textures[0][0]->name);
    EXPECT_FALSE(joint_textures[0][1]->is_loaded());
    // Joints 2..19 failed to load and count; joint 1 is off and does not; no head texture exists.
    EXPECT_EQ(18, get_num_textures(0));

    set_login_user("");
    ASSERT_EQ(0, load_player_customs(0, "nobody"));
    EXPECT_EQ(0, player_get(0)->customs.icon_loaded);
    EXPECT_EQ(0, player_get(0)->customs.clan_icon_loaded);
    EXPECT_EQ(1, load_dq_texture(0));
}

// The interface textures come from the user's folder where it holds them, else from data/textures.
TEST_F(ApplyCustoms, GuiTexturesPreferTheUsersFolder)
{
    write_tga("data/textures/logo.tga");
    write_tga("data/textures/header.tga");
    write_tga("custom/tester/logo.tga");
    load_gui_textures("tester");
    EXPECT_STREQ("custom/tester/logo", ui_textures[UI_TEX_LOGO].texture->name);
    EXPECT_STREQ("data/textures/header", ui_textures[UI_TEX_HEADER].texture->name);
    load_gui_textures("../tester");
    EXPECT_STREQ("data/textures/logo", ui_textures[UI_TEX_LOGO].texture->name);
    set_login_user("Tester");
    load_own_gui_textures();
    EXPECT_STREQ("custom/tester/logo", ui_textures[UI_TEX_LOGO].texture->name);
    std::filesystem::remove_all("data/textures/logo.tga");
    std::filesystem::remove_all("data/textures/header.tga");
}

// A hand-made item.dat loaded for fighter 0 paints it on screen: red body parts where there were
// none, fighter 1 unchanged.
TEST_F(ApplyCustoms, HandMadeItemDatRecoloursFighterZero)
{
    ASSERT_NE(nullptr, dynamic_cast<RenderBasic*>(renderer));
    const std::vector<unsigned char> before = draw_frame();
    gl_test_save_artefact("apply_customs_default_look");
    std::string bodcol = "BODCOL 0;";
    for (int part = 0; part < NUM_BODIES; part++)
        bodcol += std::to_string(part) + " 2 ";  // red
    write_file("custom/painted/item.dat", bodcol + "\nITEM 0;0 4 4 4\n");
    ASSERT_EQ(0, load_player_customs(0, "painted"));
    EXPECT_EQ(2, player_get(0)->customs.body_color[BODY_L_LEG]);
    const std::vector<unsigned char> after = draw_frame();
    gl_test_save_artefact("apply_customs_painted_fighter0");
    ASSERT_EQ(before.size(), after.size());
    int red_before = 0, red_after = 0;
    for (size_t i = 0; i + 2 < after.size(); i += 3) {
        red_before += before[i] > 150 && before[i + 1] < 60 && before[i + 2] < 60;
        red_after += after[i] > 150 && after[i + 1] < 60 && after[i + 2] < 60;
    }
    EXPECT_GT(red_after, red_before + 200) << red_before << " -> " << red_after;
}

}  // namespace
