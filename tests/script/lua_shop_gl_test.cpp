#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_flow.h"
#include "net/fighter_looks.h"
#include "net/flow.h"
#include "render/texture.h"
#include "simulation/simulation.h"
#include "tests/script/script_gl_fixture.h"
#include "tests/support/tga_file.h"

// The ZuliShop as the main menu opens it, with the game's own shop script: what an item tried on
// does to fighter 0's body parts is undone when the shop closes or a game starts while it is open.

#define SOURCE_SHOP_LUA VK_TEST_DATA_DIR "/../../data/script/zulishop/zulishop2.lua"

namespace {

// Fighter 0's own look: a gradient of its own on every part that takes one.
const int kOwnColor1 = 3, kOwnColor2 = 5;

// What a body part is drawn with: its gradient colours, its texture's tint and image, read back.
struct PartLook {
    int grad1, grad2;
    std::vector<float> tint;
    bool loaded;
    std::vector<unsigned char> pixels;
    bool operator==(const PartLook& o) const
    {
        return grad1 == o.grad1 && grad2 == o.grad2 && tint == o.tint && loaded == o.loaded && pixels == o.pixels;
    }
};

PartLook part_look(int part)
{
    const PlayerCustoms* c = &player_get(0)->customs;
    PartLook look{c->grad_color1[part], c->grad_color2[part], {}, false, {}};
    Texture* tex = bodypart_textures[0][part];
    if (!tex)
        return look;
    look.tint.assign(tex->tint, tex->tint + 3);
    if (!tex->loaded)
        return look;
    look.loaded = true;
    glBindTexture(GL_TEXTURE_2D, tex->id);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    look.pixels.resize((size_t)w * (size_t)h * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, look.pixels.data());
    return look;
}

// Every body part's look by its number; the ones that take a gradient are the ones compared.
std::vector<PartLook> part_looks()
{
    std::vector<PartLook> looks;
    for (int part = 0; part < NUM_BODIES; part++)
        looks.push_back(part_look(part));
    return looks;
}

class LuaShop : public ScriptGlTest {
protected:
    void SetUp() override
    {
        ScriptGlTest::SetUp();
        std::filesystem::create_directories("data/script/zulishop");
        std::filesystem::copy_file(SOURCE_SHOP_LUA, "data/script/zulishop/zulishop2.lua");
        std::filesystem::create_directories("replay/system");
        std::filesystem::copy_file(VK_SHOP_REPLAY, "replay/" ZULISHOP_REPLAY);
        std::string grad1 = "GRADCOL1 0;", grad2 = "GRADCOL2 0;";
        for (int part = 0; part < NUM_BODIES; part++) {
            if (!takes_gradient(part))
                continue;
            grad1 += " " + std::to_string(part) + " " + std::to_string(kOwnColor1);
            grad2 += " " + std::to_string(part) + " " + std::to_string(kOwnColor2);
        }
        std::filesystem::create_directories("custom/zuli");
        std::ofstream("custom/zuli/item.dat") << grad1 << "\n" << grad2 << "\n";
    }

    // A click on row `i` (1 the first item) of the shop's list at the window's right edge; what
    // the script printed.
    std::string click_row(int i)
    {
        const int x = kWidth - 300 + 60, y = 60 + 50 + (i - 1) * 30 + 15;
        testing::internal::CaptureStdout();
        host->hook_mouse_button(1, x, y, 1);
        host->hook_mouse_button(1, x, y, 0);
        return testing::internal::GetCapturedStdout();
    }
};

// The shop opened from the main menu; "Dragon Gradient" tried on; then the shop's "Close", or a
// new game while it is open. Each gradient part is drawn as it was again, and the shop says the
// look was restored, also the tint that a one-colour gradient set by a script leaves on the
// parts, which the tried gradient takes away. Its check looks at what is drawn: a part whose own
// texture file went away while the shop was open cannot be drawn as it was, and the shop says so.
TEST_F(LuaShop, ClosingPutsBackEveryGradientPart)
{
    const int kDragonRow = 3, kCloseRow = 9;
    // A gradient part with a texture file of its own, drawn from the file rather than its gradient.
    const int kTexturedPart = BODY_STOMACH;
    ASSERT_TRUE(takes_gradient(kTexturedPart));
    const std::string texture = std::string("custom/zuli/") + default_bodies[kTexturedPart].name + ".tga";
    const struct Row {
        const char* what;
        bool close_row;  // else a new game starts
        bool file_gone;
        int one_colour;  // a gradient of this one colour set by a script before the shop, or -1
        const char* printed;
    } rows[] = {
        {"Close", true, false, -1, "ZuliShop closed, look restored\n"},
        {"a new game", false, false, -1, "ZuliShop closed, look restored\n"},
        {"Close with a texture file gone", true, true, -1, "ZuliShop closed, look not restored\n"},
        // Last: nothing but a gradient of two colours takes the tint away again.
        {"Close over a one-colour gradient's tint", true, false, 7, "ZuliShop closed, look restored\n"},
    };
    const unsigned char grey[4] = {200, 200, 200, 255};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(0, write_test_tga(texture, 2, 2, grey));
        new_local_game();
        if (row.one_colour >= 0) {
            ASSERT_EQ("", run("set_gradient_color(0, " + std::to_string(row.one_colour) + ", " +
                              std::to_string(row.one_colour) + ")"));
        }
        ASSERT_EQ(0, open_zulishop("zulishop/zulishop2.lua"));
        ASSERT_EQ(0, host->script_error);
        const std::vector<PartLook> own = part_looks();
        EXPECT_EQ(kOwnColor1, own[BODY_L_LEG].grad1);
        if (row.one_colour >= 0) {
            EXPECT_NE(std::vector<float>(3, 1.0f), own[BODY_L_LEG].tint);
        }
        EXPECT_TRUE(own[BODY_L_LEG].loaded);
        EXPECT_TRUE(own[kTexturedPart].loaded);

        EXPECT_EQ("ZuliShop: trying Dragon Gradient\n", click_row(kDragonRow));
        const std::vector<PartLook> tried = part_looks();
        for (int part = 0; part < NUM_BODIES; part++) {
            if (takes_gradient(part)) {
                EXPECT_FALSE(own[part] == tried[part]) << "body part " << part << " kept its look";
            }
        }

        if (row.file_gone)
            std::filesystem::remove(texture);
        std::string printed;
        if (row.close_row) {
            printed = click_row(kCloseRow);
        } else {
            testing::internal::CaptureStdout();
            new_local_game();
            printed = testing::internal::GetCapturedStdout();
        }
        EXPECT_EQ(row.printed, printed);
        const std::vector<PartLook> after = part_looks();
        for (int part = 0; part < NUM_BODIES; part++) {
            if (!(row.file_gone && part == kTexturedPart)) {
                EXPECT_TRUE(own[part] == after[part]) << "body part " << part << " not put back";
            }
        }
        // The shop is closed: a click there is the game's again.
        EXPECT_EQ(0, host->hook_mouse_button(1, kWidth - 240, 185, 1));
    }
}

}  // namespace
