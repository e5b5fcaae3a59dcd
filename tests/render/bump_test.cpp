#include "render/gl.h"
#include "render/bump_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/camera.h"
#include "render/render_basic.h"
#include "render/texture.h"
#include "tests/render/render_test_env.h"

namespace {

const float kIdentity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
const float kZero[3] = {0, 0, 0};

std::vector<std::string> asked;
const char* missing_extension = nullptr;

// A driver offering every extension but `missing_extension`, noting each question.
bool fake_query(const char* name)
{
    asked.push_back(name);
    return missing_extension == nullptr || std::string(name) != missing_extension;
}

float dot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

int count_of(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

// The fixed-function renderer with bump mapping on, built by its own init.
class BumpTest : public render_test::RendererSuite {
protected:
    static void SetUpTestSuite()
    {
        option_get(OPT_SHADERS)->value = 0;
        option_get(OPT_BUMPMAPPING)->value = 1;
        option_get(OPT_BODYTEXTURES)->value = 1;
        RendererSuite::SetUpTestSuite();
    }

    void SetUp() override
    {
        RendererSuite::SetUp();
        if (HasFatalFailure())
            return;
        basic = dynamic_cast<RenderBasic*>(renderer);
        ASSERT_NE(nullptr, basic);
        flat = make_texture(0.5f, 0.5f, 1.0f);
        white = make_texture(1.0f, 1.0f, 1.0f);
        renderer->init_gl_state();
        renderer->set_clear_color(0.0f, 0.0f, 0.0f);
        camera_pos[0] = 0.0f;
        camera_pos[1] = -4.0f;
        camera_pos[2] = 3.0f;
        camera_target[0] = camera_target[1] = camera_target[2] = 0.0f;
        renderer->begin_frame();
        while (glGetError() != GL_NO_ERROR) {}
    }

    void TearDown() override
    {
        EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
        for (Texture* t : {flat, white}) {
            if (t) {
                t->release();
                delete t;
            }
        }
        bump_force_allocation_failure(false);
        bump_set_extension_query(nullptr);
        option_get(OPT_BUMPMAPPING)->value = 1;
        option_get(OPT_BODYTEXTURES)->value = 1;
        // The next test starts from a fresh init whatever this one did to the meshes.
        if (basic) {
            basic->release();
            basic->init();
        }
    }

    static Texture* make_texture(float r, float g, float b)
    {
        Texture* t = new Texture();
        const float c[3] = {r, g, b};
        t->make_two_tone(c, c);
        t->loaded = true;
        return t;
    }

    RenderBasic* basic = nullptr;
    Texture* flat = nullptr;
    Texture* white = nullptr;
};

TEST_F(BumpTest, VertexIsSeventeenFloats)
{
    EXPECT_EQ(68u, sizeof(BumpVertex));
    EXPECT_EQ(56u, offsetof(BumpVertex, light));
    EXPECT_EQ(12u, offsetof(BumpVertex, uv));
}

// Mesa's software GL offers all four; init builds the map and the three meshes.
TEST_F(BumpTest, MesaSupportsBumpMappingAndInitBuildsTheMeshes)
{
    EXPECT_TRUE(bump_mapping_supported());
    EXPECT_TRUE(basic->bump_mapping);
    EXPECT_NE(0u, normalisation_cube_map);
    ASSERT_NE(nullptr, basic->bump_sphere);
    ASSERT_NE(nullptr, basic->bump_box);
    ASSERT_NE(nullptr, basic->bump_capsule);
    EXPECT_EQ(840, basic->bump_sphere->vertex_count);
    EXPECT_EQ(24, basic->bump_box->vertex_count);
    EXPECT_EQ(182, basic->bump_capsule->vertex_count);
}

// The extensions are asked in order and the first missing one ends the check.
TEST_F(BumpTest, SupportStopsAtTheFirstMissingExtension)
{
    const char* order[4] = {"GL_ARB_multitexture", "GL_ARB_texture_cube_map", "GL_ARB_texture_env_combine",
                            "GL_ARB_texture_env_dot3"};
    bump_set_extension_query(fake_query);
    for (int missing = 0; missing <= 4; missing++) {
        SCOPED_TRACE(missing < 4 ? order[missing] : "none missing");
        asked.clear();
        missing_extension = missing < 4 ? order[missing] : nullptr;
        EXPECT_EQ(missing == 4, bump_mapping_supported());
        const size_t expected = missing < 4 ? (size_t)missing + 1 : 4;
        ASSERT_EQ(expected, asked.size());
        for (size_t i = 0; i < expected; i++)
            EXPECT_EQ(order[i], asked[i]);
    }
    missing_extension = nullptr;
}

// "unsupported" is said only when the driver lacks an extension and body textures are wanted.
TEST_F(BumpTest, InitSaysUnsupportedOnlyWhenTheDriverLacksAnExtension)
{
    struct Row {
        const char* missing;
        int bumpmapping;
        int bodytextures;
        bool message;
        bool meshes;
        bool bump_mapping;
    } rows[] = {
        {"GL_ARB_texture_env_dot3", 1, 1, true, false, false},
        {"GL_ARB_texture_env_dot3", 1, 0, false, true, false},
        {nullptr, 0, 1, false, false, false},
        {nullptr, 0, 0, false, true, false},
        {nullptr, 1, 1, false, true, true},
    };
    basic->release();
    bump_set_extension_query(fake_query);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.missing ? row.missing : "all present") + " bumpmapping " +
                     std::to_string(row.bumpmapping) + " bodytextures " + std::to_string(row.bodytextures));
        missing_extension = row.missing;
        option_get(OPT_BUMPMAPPING)->value = row.bumpmapping;
        option_get(OPT_BODYTEXTURES)->value = row.bodytextures;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(basic->init());
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(row.message ? "Extensions for bump mapping unsupported\n" : "", err);
        EXPECT_EQ(row.bump_mapping, basic->bump_mapping);
        EXPECT_EQ(row.meshes, basic->bump_sphere != nullptr);
        EXPECT_EQ(row.meshes, normalisation_cube_map != 0);
        basic->release();
        EXPECT_EQ(0u, normalisation_cube_map);
    }
    missing_extension = nullptr;
}

// Every texel is its direction normalised and packed; row 0, column 0 of +x is (16, 15.5, 15.5).
TEST_F(BumpTest, CubeMapHoldsPackedDirections)
{
    ASSERT_NE(0u, normalisation_cube_map);
    glBindTexture(GL_TEXTURE_CUBE_MAP, normalisation_cube_map);
    std::vector<unsigned char> texels(32 * 32 * 3);
    const int sign[6][3][3] = {
        // Per face, x, y and z of the direction as coefficients of (16, a, b).
        {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}}, {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 1, 0}, {-1, 0, 0}, {0, 0, -1}}, {{0, 1, 0}, {0, 0, -1}, {1, 0, 0}},  {{0, -1, 0}, {0, 0, -1}, {-1, 0, 0}},
    };
    for (int face = 0; face < 6; face++) {
        SCOPED_TRACE("face " + std::to_string(face));
        glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
        int bad = 0;
        for (int t = 0; t < 32; t++) {
            for (int s = 0; s < 32; s++) {
                const double a = s + 0.5 - 16, b = t + 0.5 - 16, in[3] = {16, a, b};
                double d[3];
                for (int c = 0; c < 3; c++)
                    d[c] = sign[face][c][0] * in[0] + sign[face][c][1] * in[1] + sign[face][c][2] * in[2];
                const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                for (int c = 0; c < 3; c++) {
                    const double want = 255.0 * (0.5 * d[c] / len + 0.5);
                    if (std::fabs(texels[3 * (32 * t + s) + c] - want) > 1.0)
                        bad++;
                }
            }
        }
        EXPECT_EQ(0, bad);
        if (face == 0) {
            EXPECT_EQ(202, texels[0]);
            EXPECT_EQ(200, texels[1]);
            EXPECT_EQ(200, texels[2]);
        }
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
}

TEST_F(BumpTest, ColourTexelIsClampedAndTruncated)
{
    const float color[4] = {1.3f, 0.5f, -0.2f, 1.0f};
    unsigned char texel[4];
    bump_color_texel(color, texel);
    EXPECT_EQ(255, texel[0]);
    EXPECT_EQ(127, texel[1]);
    EXPECT_EQ(0, texel[2]);
    EXPECT_EQ(255, texel[3]);

    // The draw uploads that texel into all four of the colour texture's.
    renderer->set_color(1.3f, 0.5f, -0.2f, 1.0f);
    basic->draw_sphere(kZero, kZero, kZero, kIdentity, 0.5f, 2, white, flat, 0);
    ASSERT_NE(0u, bump_color_texture);
    unsigned char block[16];
    glBindTexture(GL_TEXTURE_2D, bump_color_texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, block);
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(texel[i % 4], block[i]) << "byte " << i;
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Unit tangent, binormal and normal, each perpendicular to the others, on every vertex.
TEST_F(BumpTest, TangentFramesAreOrthonormal)
{
    const BumpMesh* meshes[3] = {basic->bump_sphere, basic->bump_box, basic->bump_capsule};
    const int counts[3] = {840, 24, 182};
    for (int m = 0; m < 3; m++) {
        SCOPED_TRACE("mesh " + std::to_string(m));
        ASSERT_NE(nullptr, meshes[m]);
        ASSERT_EQ(counts[m], meshes[m]->vertex_count);
        int bad = 0;
        for (int i = 0; i < counts[m]; i++) {
            const BumpVertex& v = meshes[m]->vertices[i];
            const float lengths[3] = {dot3(v.tangent, v.tangent), dot3(v.binormal, v.binormal),
                                      dot3(v.normal, v.normal)};
            const float crosses[3] = {dot3(v.tangent, v.binormal), dot3(v.tangent, v.normal),
                                      dot3(v.binormal, v.normal)};
            for (int k = 0; k < 3; k++) {
                if (std::fabs(lengths[k] - 1.0f) > 1e-4f || std::fabs(crosses[k]) > 1e-4f)
                    bad++;
            }
        }
        EXPECT_EQ(0, bad);
    }
}

// The first strip ends at the pole: its 21 upper vertices coincide at (0, 0, 1), u falling from 1.
TEST_F(BumpTest, SphereFirstStripReachesThePole)
{
    const BumpMesh* sphere = basic->bump_sphere;
    ASSERT_NE(nullptr, sphere);
    for (int i = 0; i <= 20; i++) {
        const BumpVertex& v = sphere->vertices[2 * i + 1];
        EXPECT_NEAR(0.0f, v.position[0], 1e-6f);
        EXPECT_NEAR(0.0f, v.position[1], 1e-6f);
        EXPECT_FLOAT_EQ(1.0f, v.position[2]);
        EXPECT_FLOAT_EQ(1.0f - i / 20.0f, v.uv[0]);
        EXPECT_FLOAT_EQ(1.0f, v.uv[1]);
        EXPECT_FLOAT_EQ(0.98768836f, sphere->vertices[2 * i].position[2]);
    }
}

// Positions follow the size given at the draw: the box's corners, the capsule's caps.
TEST_F(BumpTest, BoxAndCapsulePositionsFollowTheirSize)
{
    BumpMesh* box = basic->bump_box;
    const float extents[3] = {2.0f, 4.0f, 6.0f};
    bump_box_positions(box, extents);
    EXPECT_FLOAT_EQ(-1.0f, box->vertices[0].position[0]);
    EXPECT_FLOAT_EQ(-2.0f, box->vertices[0].position[1]);
    EXPECT_FLOAT_EQ(3.0f, box->vertices[0].position[2]);
    for (int i = 0; i < 24; i++) {
        // Each corner lies on its face's plane.
        const float* n = box->vertices[i].normal;
        const float* p = box->vertices[i].position;
        EXPECT_FLOAT_EQ(std::fabs(dot3(n, extents)) / 2.0f, dot3(n, p)) << "vertex " << i;
    }

    BumpMesh* capsule = basic->bump_capsule;
    bump_capsule_positions(capsule, 0.5f, 2.0f);
    int bad = 0;
    for (int i = 0; i < 182; i++) {
        const float* p = capsule->vertices[i].position;
        // Distance from the axis segment z in [-1, 1] is the radius.
        const float z = std::fmax(-1.0f, std::fmin(1.0f, p[2]));
        const float d = std::sqrt(p[0] * p[0] + p[1] * p[1] + (p[2] - z) * (p[2] - z));
        if (std::fabs(d - 0.5f) > 1e-4f)
            bad++;
    }
    EXPECT_EQ(0, bad);
    EXPECT_FLOAT_EQ(1.0f, capsule->vertices[0].position[2]);
    EXPECT_FLOAT_EQ(-1.0f, capsule->vertices[1].position[2]);
}

// A vertex at the camera gets (0, 0, 0.5); a far camera straight above the pole about (0, 0, 1.5).
TEST_F(BumpTest, LightVectorsComeFromTheCameraInObjectSpace)
{
    BumpMesh* sphere = basic->bump_sphere;
    // Turned 90 degrees about z, scaled by 0.5, moved to (1, 2, 3): the pole is at (1, 2, 3.5).
    const float rot[12] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    const float pos[3] = {1, 2, 3};
    const float scale[3] = {0.5f, 0.5f, 0.5f};
    const float at_pole[3] = {1, 2, 3.5f};
    camera_pos[0] = at_pole[0];
    camera_pos[1] = at_pole[1];
    camera_pos[2] = at_pole[2];
    // The draw reads camera_pos; the mesh keeps its last draw's light vectors.
    renderer->push_transform(pos, rot);
    glScalef(0.5f, 0.5f, 0.5f);
    sphere->draw_sphere(pos, rot, scale, flat->id, white->id);
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
    const BumpVertex& pole = sphere->vertices[1];
    EXPECT_NEAR(0.0f, pole.light[0], 1e-5f);
    EXPECT_NEAR(0.0f, pole.light[1], 1e-5f);
    EXPECT_NEAR(0.5f, pole.light[2], 1e-5f);

    const float far[3] = {1, 2, 1000};
    sphere->compute_light_vectors(pos, rot, scale, far);
    EXPECT_NEAR(0.0f, pole.light[0], 1e-3f);
    EXPECT_NEAR(0.0f, pole.light[1], 1e-3f);
    EXPECT_NEAR(1.5f, pole.light[2], 1e-3f);
    // Seen from the side (+x in the world is -y in the turned sphere), the equator's
    // vertex facing the camera has its light along its normal too.
    const float side[3] = {1000, 2, 3};
    sphere->compute_light_vectors(pos, rot, scale, side);
    int facing = 0;
    for (int i = 0; i < sphere->vertex_count; i++) {
        const BumpVertex& v = sphere->vertices[i];
        if (std::fabs(v.normal[1] + 1.0f) < 1e-4f) {
            facing++;
            EXPECT_NEAR(1.5f, v.light[2], 1e-3f);
            EXPECT_NEAR(0.0f, v.light[0], 1e-3f);
        }
    }
    EXPECT_GT(facing, 0);
}

// Afterwards only unit 0 is active, with 2-D texturing left to the caller, and lighting is on.
TEST_F(BumpTest, DrawLeavesOnlyUnitZeroAndLightingOn)
{
    for (int shape = 0; shape < 4; shape++) {
        SCOPED_TRACE("shape " + std::to_string(shape));
        const float size[3] = {1, 1, 1};
        if (shape == 0)
            basic->bump_sphere->draw_sphere(kZero, kIdentity, size, flat->id, 0);
        else if (shape == 1)
            basic->bump_box->draw_box(kZero, kIdentity, size, flat->id, 0);
        else if (shape == 2)
            basic->bump_capsule->draw_capsule(kZero, kIdentity, size, flat->id, 0);
        else
            basic->draw_joint(kZero, kIdentity, 0.3f, 2, 0, white, flat);
        GLint active = 0, client = 0, mode = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &client);
        EXPECT_EQ(GL_TEXTURE0, active);
        EXPECT_EQ(GL_TEXTURE0, client);
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
        EXPECT_EQ(GL_MODULATE, mode);
        for (int unit = 1; unit < 4; unit++) {
            SCOPED_TRACE("unit " + std::to_string(unit));
            glActiveTexture(GL_TEXTURE0 + unit);
            glClientActiveTexture(GL_TEXTURE0 + unit);
            EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
            EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
            EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
        }
        glActiveTexture(GL_TEXTURE0);
        glClientActiveTexture(GL_TEXTURE0);
        glDisable(GL_TEXTURE_2D);
    }
}

// The colour texture is made once, with one "gen textures " on standard output.
TEST_F(BumpTest, ColourTextureIsGeneratedOnce)
{
    delete_bump_color_texture();
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3; i++)
        basic->draw_sphere(kZero, kZero, kZero, kIdentity, 0.5f, 2, white, flat, 0);
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(1, count_of(out, "gen textures "));
    EXPECT_NE(0u, bump_color_texture);
}

// A flat bump map lit from the camera, a white decal: the sphere's centre shows the colour.
TEST_F(BumpTest, FlatBumpMapShowsTheColourFacingTheCamera)
{
    renderer->set_color(0.8f, 0.4f, 0.2f, 1.0f);
    basic->draw_sphere(kZero, kZero, kZero, kIdentity, 0.5f, 2, white, flat, 0);
    GLdouble mv[16], pr[16], wx, wy, wz;
    GLint vp[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glGetDoublev(GL_PROJECTION_MATRIX, pr);
    glGetIntegerv(GL_VIEWPORT, vp);
    gluProject(0, 0, 0, mv, pr, vp, &wx, &wy, &wz);
    unsigned char p[3];
    glReadPixels((GLint)wx, (GLint)wy, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p);
    gl_test_save_artefact("bump_sphere_flat");
    const int want[3] = {204, 102, 51};
    for (int c = 0; c < 3; c++)
        EXPECT_NEAR(want[c], p[c], 8) << "channel " << c;
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
}

// Out of memory: the messages, empty meshes, bump mapping off, and draws that take the
// textured path instead of reading vertices that are not there.
TEST_F(BumpTest, FailedBuildsLeaveBumpMappingOffAndDrawsSafe)
{
    basic->release();
    bump_force_allocation_failure(true);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(basic->init());
    std::string err = testing::internal::GetCapturedStderr();
    bump_force_allocation_failure(false);
    EXPECT_EQ(1, count_of(err, "Unable to allocate memory for texture data for cube map\n"));
    EXPECT_EQ(1, count_of(err, "Unable to allocate memory for sphere vertices\n"));
    EXPECT_EQ(1, count_of(err, "Unable to allocate memory for box vertices\n"));
    EXPECT_EQ(1, count_of(err, "Unable to allocate memory for capped cylinder vertices\n"));
    EXPECT_FALSE(basic->bump_mapping);
    EXPECT_EQ(0u, normalisation_cube_map);
    for (BumpMesh* m : {basic->bump_sphere, basic->bump_box, basic->bump_capsule}) {
        ASSERT_NE(nullptr, m);
        EXPECT_EQ(0, m->vertex_count);
        EXPECT_EQ(nullptr, m->vertices);
    }
    // Even with the flag forced back on, the empty meshes are skipped.
    for (bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "bump mapping forced on" : "bump mapping off");
        basic->bump_mapping = forced;
        const float size[3] = {0.6f, 0.6f, 0.6f};
        renderer->set_color(1.0f, 1.0f, 1.0f, 1.0f);
        basic->draw_box(kZero, kZero, kZero, kIdentity, size, 2, white, flat, 0);
        basic->draw_capsule(kZero, kZero, kZero, kIdentity, 0.6f, 0.3f, 2, white, flat, 0);
        basic->draw_sphere(kZero, kZero, kZero, kIdentity, 0.5f, 2, white, flat, 0);
        basic->draw_joint(kZero, kIdentity, 0.3f, 2, 0, white, flat);
        basic->bump_sphere->draw_sphere(kZero, kIdentity, size, flat->id, 0);
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    }
    basic->bump_mapping = false;
    // A later init with memory to spare builds everything again.
    basic->release();
    basic->init();
    EXPECT_TRUE(basic->bump_mapping);
    EXPECT_EQ(840, basic->bump_sphere->vertex_count);
}

}  // namespace
