// The scripts' texture slots on a real context: one slot per file, a full
// table, freed slots taken again, and the same ids after the renderer is made
// again (the "shaders" switch) or made only after the script loaded.

#include "script/script_textures.h"

#include <string>

#include "render/texture.h"
#include "tests/script/script_gl_fixture.h"
#include "tests/support/tga_file.h"

// A named namespace, so the suite may carry the name of the table it tests.
namespace script_textures_test {

const unsigned char kGrey[4] = {128, 128, 128, 255};

class ScriptTextures : public ScriptGlTest {
protected:
    int load(const std::string& name) { return (int)number("load_texture('" + name + "')"); }
};

TEST_F(ScriptTextures, TheSameFileKeepsItsSlot)
{
    ASSERT_EQ(0, write_test_tga("data/script/a.tga", 8, 8, kGrey));
    ASSERT_EQ(0, write_test_tga("data/script/b.tga", 16, 16, kGrey));
    EXPECT_EQ(0, load("a.tga"));
    Texture* first = textures.get(0);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1, load("b.tga"));
    EXPECT_EQ(0, load("a.tga"));
    EXPECT_EQ(first, textures.get(0));
    EXPECT_STREQ("data/script/a.tga", textures.names[0]);
    EXPECT_EQ(8, first->width);
    EXPECT_EQ(8, first->height);
    EXPECT_EQ(nullptr, textures.get(2));
    EXPECT_EQ(nullptr, textures.get(-1));
    EXPECT_EQ(nullptr, textures.get(SCRIPT_TEXTURE_SLOTS));
}

TEST_F(ScriptTextures, AFullTableAnswersZeroAndAFreedSlotIsTakenAgain)
{
    // Files that do not exist still take their slots.
    for (int i = 0; i < SCRIPT_TEXTURE_SLOTS; i++)
        ASSERT_EQ(i, load("t" + std::to_string(i) + ".tga"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, load("one_more.tga"));
    EXPECT_EQ("Texture slots full\n", testing::internal::GetCapturedStderr());
    EXPECT_STREQ("data/script/t0.tga", textures.names[0]);

    // Ids outside the table are ignored.
    ASSERT_EQ("", run("unload_texture(200) unload_texture(-1) unload_texture(5)"));
    EXPECT_EQ(nullptr, textures.get(5));
    EXPECT_EQ(0, textures.names[5][0]);
    EXPECT_NE(nullptr, textures.get(6));
    EXPECT_EQ(5, load("one_more.tga"));
    EXPECT_STREQ("data/script/one_more.tga", textures.names[5]);
}

TEST_F(ScriptTextures, IdsStayValidWhenTheRendererIsMadeAgain)
{
    ASSERT_EQ(0, write_test_tga("data/script/a.tga", 8, 8, kGrey));
    ASSERT_EQ(0, write_test_tga("data/script/b.tga", 16, 16, kGrey));
    EXPECT_EQ(0, load("a.tga"));
    EXPECT_EQ(1, load("b.tga"));
    ASSERT_EQ("", run("unload_texture(0)"));
    EXPECT_EQ(0, load("b2.tga"));

    // Both ways of the switch, whichever renderer the driver ends with.
    for (int shaders : {1, 0}) {
        SCOPED_TRACE(shaders);
        remake_renderer(shaders);
        ASSERT_NE(nullptr, renderer);
        EXPECT_STREQ("data/script/b2.tga", textures.names[0]);
        EXPECT_STREQ("data/script/b.tga", textures.names[1]);
        // The missing file takes its slot again; the one that exists is read into a new GL texture.
        ASSERT_NE(nullptr, textures.get(0));
        Texture* t = textures.get(1);
        ASSERT_NE(nullptr, t);
        EXPECT_TRUE(glIsTexture(t->id));
        EXPECT_EQ(16, t->width);
        EXPECT_EQ(16, t->height);
        EXPECT_EQ(nullptr, textures.get(2));
        EXPECT_EQ(1, load("b.tga"));
    }
}

TEST_F(ScriptTextures, ALoadBeforeAnyRendererKeepsItsNameUntilOneIsMade)
{
    ASSERT_EQ(0, write_test_tga("data/script/a.tga", 8, 8, kGrey));
    destroy_renderer();
    EXPECT_EQ(0, load("a.tga"));
    EXPECT_EQ(nullptr, textures.get(0));
    EXPECT_EQ(0, load("a.tga"));
    create_renderer();
    Texture* t = textures.get(0);
    ASSERT_NE(nullptr, t);
    EXPECT_TRUE(glIsTexture(t->id));
    EXPECT_EQ(8, t->height);
}

}  // namespace script_textures_test
