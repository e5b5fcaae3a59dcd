/*
 * Tests how a fighter's assets are found and loaded from folders the test creates in the working
 * directory. The assets are body-part, bump and joint textures, icons, floor textures, hair, and
 * OBJ items with their textures. Player 0 is named "bob", so his files live in custom/bob. The set
 * functions return 0 when they load something and 1 when they refuse or find nothing. Names with
 * path parts are expected to load nothing, and fighter textures over PLAYER_TEXTURE_MAX_SIDE are
 * refused. Each test empties player 0's OBJ slots afterwards.
 */
#include "render/gl.h"
#include "render/player_assets.h"
#include "render/renderer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "custom/customs.h"
#include "render/texture.h"
#include "simulation/world.h"
#include "tests/render/render_test_env.h"

namespace {

// A 2 x 2 uncompressed 32-bit TGA.
void write_tga(const std::string& path)
{
    // An 18-byte header followed by 16 bytes of pixels, four bytes for each of the 2 × 2 pixels.
    unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 8};
    FILE* f = fopen(path.c_str(), "wb");
    // ASSERT inside a void helper only returns from the helper; the failure is still recorded on
    // the test.
    ASSERT_NE(nullptr, f) << path;
    fwrite(header, 1, sizeof header, f);
    unsigned char pixels[16];
    memset(pixels, 200, sizeof pixels);
    fwrite(pixels, 1, sizeof pixels, f);
    fclose(f);
}

void write_text(const std::string& path, const char* text)
{
    FILE* f = fopen(path.c_str(), "w");
    ASSERT_NE(nullptr, f) << path;
    fputs(text, f);
    fclose(f);
}

const char* kTriangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nvt 0 0\nvt 1 0\nvt 0 1\nf 1/1/1 2/2/1 3/3/1\n";

class PlayerAssetsTest : public render_test::RendererSuite {
protected:
    void SetUp() override
    {
        RendererSuite::SetUp();
        // If the base renderer setup failed fatally, no folders are made and the test body's own
        // checks report it.
        if (HasFatalFailure())
            return;
        // mkdir fails harmlessly when the folder is already there from an earlier test.
        mkdir("custom", 0755);
        mkdir("custom/bob", 0755);
        mkdir("items", 0755);
        // The lower-case name chooses the folder custom/bob for player 0's items.
        snprintf(player_get(0)->name_lower, sizeof player_get(0)->name_lower, "bob");
    }

    void TearDown() override
    {
        // Clears every body-part item of player 0, so a mesh or texture loaded by one test is not
        // still held in the next.
        for (int part = 0; part < RENDER_BODY_PARTS; part++)
            clear_player_bodypart_obj(0, part);
    }

    // Returns a reference, so tests can preset slot fields before a load.
    static ObjItemSlot& slot(int part) { return player_get(0)->customs.obj[part]; }
};

TEST_F(PlayerAssetsTest, ABodyPartTextureIsReadOnceUntilCleared)
{
    write_tga("custom/bob/head.tga");
    EXPECT_EQ(0, set_player_bodypart_texture(0, 0, "custom/bob"));
    // The texture's name is the folder plus "head", without the extension.
    EXPECT_STREQ("custom/bob/head", bodypart_textures[0][0]->name);
    remove("custom/bob/head.tga");
    // Same key: answered without reading the (now missing) file.
    EXPECT_EQ(0, set_player_bodypart_texture(0, 0, "custom/bob"));
    EXPECT_EQ(0, clear_player_bodypart_texture(0, 0));
    // After clearing, the file is read again and, being gone, fails.
    EXPECT_EQ(1, set_player_bodypart_texture(0, 0, "custom/bob"));
    // A part index equal to RENDER_BODY_PARTS is out of range and returns 1.
    EXPECT_EQ(1, set_player_bodypart_texture(0, RENDER_BODY_PARTS, "custom/bob"));
    EXPECT_EQ(1, clear_player_bodypart_texture(2, 0));
}

TEST_F(PlayerAssetsTest, TextureNamesFollowTheTemplates)
{
    write_tga("custom/bob/breast_bump.tga");
    write_tga("custom/bob/j_neck.tga");
    write_tga("custom/bob/j_neck_bump.tga");
    // Part 1's bump map is read from breast_bump.tga and joint 0's maps from j_neck.tga and
    // j_neck_bump.tga. Joint 1 has no file, so it returns 1.
    EXPECT_EQ(0, set_player_bodypart_bump(0, 1, "custom/bob"));
    EXPECT_EQ(0, set_player_joint_texture(0, 0, "custom/bob"));
    EXPECT_EQ(0, set_player_joint_bump(0, 0, "custom/bob"));
    EXPECT_EQ(1, set_player_joint_texture(0, 1, "custom/bob"));
    EXPECT_EQ(0, clear_player_joint_bump(0, 0));
    EXPECT_EQ(0, clear_player_joint_bump(5, 0));
    const float a[3] = {1, 0, 0}, b[3] = {0, 0, 1};
    EXPECT_EQ(1, set_player_two_tone(0, a, b));
    EXPECT_EQ(0, set_player_bodypart_gradient(0, 19, a, b));
}

TEST_F(PlayerAssetsTest, IconsAndFloorTexturesTakeOnlyBareNames)
{
    mkdir("custom/bob/bob", 0755);
    mkdir("custom/bob/clanicon_", 0755);
    write_tga("custom/bob/bob/icon.tga");
    write_tga("custom/bob/clanicon_/ninjas.tga");
    write_tga("custom/bob/ground.tga");
    // The icon is read from a folder named after the player, the clan icon from
    // clanicon_/<name>.tga, and the floor texture from <name>.tga. There is no dq.tga, so that
    // call returns 1.
    EXPECT_EQ(0, set_player_icon(0, "bob", "custom/bob"));
    EXPECT_EQ(0, set_player_clan_icon(0, "ninjas", "custom/bob"));
    EXPECT_EQ(0, set_player_ground_texture(0, "custom/bob", "ground"));
    EXPECT_EQ(1, set_player_dq_texture(0, "custom/bob", "dq"));
    // Names that climb up, contain a slash, are absolute or are empty are refused by all four
    // loaders.
    const char* hostile[] = {"..", "../bob", "a/b", "/etc/passwd", ""};
    for (const char* name : hostile) {
        SCOPED_TRACE(name);
        EXPECT_EQ(1, set_player_icon(1, name, "custom/bob"));
        EXPECT_EQ(1, set_player_clan_icon(1, name, "custom/bob"));
        EXPECT_EQ(1, set_player_ground_texture(1, "custom/bob", name));
        EXPECT_EQ(1, set_player_dq_texture(1, "custom/bob", name));
    }
}

TEST_F(PlayerAssetsTest, HairTextureFromTheFightersFolderElseZulis)
{
    mkdir("custom/vav", 0755);
    mkdir("custom/zuli", 0755);
    write_tga("custom/zuli/hair.tga");
    write_tga("custom/bob/hair.tga");
    struct Row {
        const char* name;
        const char* loaded;
    } rows[] = {{"bob", "custom/bob/hair"}, {"vav", "custom/zuli/hair"}, {"../bob", "custom/zuli/hair"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        snprintf(player_get(1)->name_lower, sizeof player_get(1)->name_lower, "%s", r.name);
        // Unloading first makes each row load afresh instead of keeping the previous row's
        // texture.
        hair_textures[1]->unload();
        EXPECT_EQ(0, set_player_hair_texture(1));
        EXPECT_STREQ(r.loaded, hair_textures[1]->name);
    }
    remove("custom/zuli/hair.tga");
    hair_textures[1]->unload();
    snprintf(player_get(1)->name_lower, sizeof player_get(1)->name_lower, "vav");
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, set_player_hair_texture(1));
    // With zuli's file gone too, the fallback fails and prints the path it tried.
    EXPECT_EQ("failed to load custom/zuli/hair.tga\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ(1, set_player_hair_texture(2));
    remove("custom/bob/hair.tga");
}

TEST_F(PlayerAssetsTest, BobsHeadItemComesFromHisFolder)
{
    // The model file is HEAD.obj in upper case. Its texture, head_obj.tga, is only loaded because
    // the slot is marked textured.
    write_text("custom/bob/HEAD.obj", kTriangle);
    write_tga("custom/bob/head_obj.tga");
    slot(0).textured = 1;
    player_get(0)->customs.obj_id[0] = 7;
    EXPECT_EQ(0, set_player_bodypart_obj(0, 0));
    EXPECT_NE(nullptr, slot(0).mesh);
    // A non-zero obj_lists entry shows the renderer built GL data for the new mesh.
    EXPECT_NE(0u, renderer->obj_lists[0][0]);
    EXPECT_TRUE(obj_textures[0][0]->is_loaded());
    // The expected name is the folder, an extra slash, and the model name with "_obj".
    EXPECT_STREQ("custom/bob//HEAD_obj", obj_textures[0][0]->name);
    EXPECT_EQ(7, player_get(0)->customs.obj_id[0]);
    // No model for the breast: the slot empties and its object id drops.
    player_get(0)->customs.obj_id[1] = 1;
    EXPECT_EQ(1, set_player_bodypart_obj(0, 1));
    EXPECT_EQ(nullptr, slot(1).mesh);
    EXPECT_EQ(0, player_get(0)->customs.obj_id[1]);
    EXPECT_EQ(0, clear_player_bodypart_obj(0, 0));
    EXPECT_EQ(nullptr, slot(0).mesh);
    EXPECT_FALSE(obj_textures[0][0]->is_loaded());
    slot(0).textured = 0;
}

TEST_F(PlayerAssetsTest, HostilePlayerNamesLoadNothing)
{
    const char* names[] = {"..", "../..", "a/b", ""};
    // A model placed directly in custom, where an empty or climbing name would reach it if such
    // names were accepted.
    write_text("custom/HEAD.obj", kTriangle);
    for (const char* name : names) {
        SCOPED_TRACE(name);
        snprintf(player_get(0)->name_lower, sizeof player_get(0)->name_lower, "%s", name);
        EXPECT_EQ(1, set_player_bodypart_obj(0, 0));
        EXPECT_EQ(nullptr, slot(0).mesh);
    }
}

TEST_F(PlayerAssetsTest, ObjItemSettingsKeepWhatIsMinusOne)
{
    write_text("items/hat.obj", kTriangle);
    write_tga("items/hat_obj.tga");
    slot(2).color_id = 12;
    slot(2).alpha = 0.5f;
    struct Case {
        int color, alpha;
        int want_color;
        float want_alpha;
    } cases[] = {{200, 255, 12, 1.0f}, {-1, -1, 12, 1.0f}, {30, 51, 30, 0.2f}, {-1, -1, 30, 0.2f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.color << " " << k.alpha);
        // Each case loads the same model again into part 2 and checks it is marked textured and
        // ghosted, with object id 1.
        EXPECT_EQ(0, set_player_obj_item(0, 2, "items/hat.obj", k.color, k.alpha, 1, 0, -1, 1));
        EXPECT_EQ(k.want_color, slot(2).color_id);
        EXPECT_FLOAT_EQ(k.want_alpha, slot(2).alpha);
        EXPECT_EQ(1, slot(2).textured);
        EXPECT_EQ(1, slot(2).ghosted);
        EXPECT_EQ(1, player_get(0)->customs.obj_id[2]);
        // The texture name comes from the model path with "./" before it and "_obj" in place of
        // ".obj".
        EXPECT_STREQ("./items/hat_obj", obj_textures[0][2]->name);
    }
}

TEST_F(PlayerAssetsTest, ObjItemWithoutObjInItsPathLoadsNoTexture)
{
    write_text("items/hat.model", kTriangle);
    // A path without "obj" in it loads the mesh but looks for no texture, even though the textured
    // flag is set.
    EXPECT_EQ(0, set_player_obj_item(0, 3, "items/hat.model", -1, -1, 1, -1, -1, -1));
    EXPECT_NE(nullptr, slot(3).mesh);
    EXPECT_FALSE(obj_textures[0][3]->is_loaded());
}

TEST_F(PlayerAssetsTest, HostileModelsAreRefusedOrIgnoreTheirMaterials)
{
    write_text("items/bad_vertex.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n");
    write_text("items/bad_normal.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//4\n");
    write_text("items/bad_texcoord.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/7 3/1\n");
    // The three models index past their vertex, normal or texture-coordinate arrays. The others
    // are an absolute path, a path that climbs up, and a file that does not exist.
    const char* refused[] = {"items/bad_vertex.obj", "items/bad_normal.obj", "items/bad_texcoord.obj",
                             "/etc/passwd",          "../items/x.obj",       "items/missing.obj"};
    for (const char* path : refused) {
        SCOPED_TRACE(path);
        // The id is set before each attempt so its reset to 0 is shown for every refusal.
        player_get(0)->customs.obj_id[4] = 1;
        EXPECT_EQ(1, set_player_obj_item(0, 4, path, -1, -1, 0, -1, -1, -1));
        EXPECT_EQ(nullptr, slot(4).mesh);
        EXPECT_EQ(0, player_get(0)->customs.obj_id[4]);
    }
    // A material library line pointing outside the folder does not stop the model from loading.
    std::string with_mtl = std::string("mtllib ../../etc/passwd\nusemtl root\n") + kTriangle;
    write_text("items/mtl.obj", with_mtl.c_str());
    EXPECT_EQ(0, set_player_obj_item(0, 4, "items/mtl.obj", -1, -1, 0, -1, -1, -1));
    EXPECT_NE(nullptr, slot(4).mesh);
}

}  // namespace

namespace {

// A side x side RLE 32-bit TGA of one grey: about 5 bytes per 128 pixels on disk, 4 bytes a pixel in memory.
void write_rle_tga(const std::string& path, int side)
{
    unsigned char header[18] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 8};
    // Width and height are written low byte first: side 512 puts 0 in bytes 12 and 14 and 2 in
    // bytes 13 and 15.
    header[12] = (unsigned char)(side & 255);
    header[13] = (unsigned char)(side >> 8);
    header[14] = header[12];
    header[15] = header[13];
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, f) << path;
    fwrite(header, 1, sizeof header, f);
    const unsigned char packet[5] = {0xFF, 120, 120, 120, 255};
    // One packet for each 128 pixels. Side 512 gives 2048 packets, about 10 KB on disk, but 512 ×
    // 512 × 4 = 1 MB once decoded.
    for (long n = (long)side * side / 128; n > 0; n--)
        fwrite(packet, 1, sizeof packet, f);
    fclose(f);
}

}  // namespace

// A fighter's textures come from servers, dozens per fighter: past PLAYER_TEXTURE_MAX_SIDE they are
// refused with a line naming the file, while the game's own textures keep the GL's limit.
TEST_F(PlayerAssetsTest, FighterTexturesPastTheirCapAreRefused)
{
    const struct {
        int side;
        int loaded;
    } sizes[] = {{PLAYER_TEXTURE_MAX_SIDE, 1}, {PLAYER_TEXTURE_MAX_SIDE * 2, 0}, {4096, 0}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.side);
        // Every row overwrites the same five files at its own size.
        for (const char* name : {"head", "breast_bump", "j_neck", "j_neck_bump", "hair"})
            write_rle_tga(std::string("custom/bob/") + name + ".tga", size.side);
        // Clearing first makes each set call read the new file instead of answering from the
        // texture already loaded under the same folder.
        clear_player_bodypart_texture(0, 0);
        clear_player_bodypart_bump(0, 1);
        clear_player_joint_texture(0, 0);
        clear_player_joint_bump(0, 0);
        testing::internal::CaptureStderr();
        const int results[] = {set_player_bodypart_texture(0, 0, "custom/bob"),
                               set_player_bodypart_bump(0, 1, "custom/bob"),
                               set_player_joint_texture(0, 0, "custom/bob"), set_player_joint_bump(0, 0, "custom/bob"),
                               hair_textures[0]->load("custom/bob", "hair", false) ? 0 : 1};
        const std::string err = testing::internal::GetCapturedStderr();
        for (int r : results)
            EXPECT_EQ(size.loaded ? 0 : 1, r);
        if (!size.loaded) {
            // The refusal line names the head file and its side.
            EXPECT_NE(std::string::npos, err.find("TGA file custom/bob/head.tga is " + std::to_string(size.side)))
                << err;
        }
        hair_textures[0]->unload();
    }
    // The game's own textures are not held to the fighters' cap.
    write_rle_tga("custom/big.tga", PLAYER_TEXTURE_MAX_SIDE * 2);
    Texture own;
    // Loading a Texture directly applies no fighter cap, so twice the cap loads at full width.
    EXPECT_TRUE(own.load("custom", "big", false));
    EXPECT_EQ(PLAYER_TEXTURE_MAX_SIDE * 2, own.width);
    own.release();
}
