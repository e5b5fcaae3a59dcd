/*
 * Checks how bloodstains land on the floor. A stain's world position picks the 0.24-unit floor
 * patches it covers, and each patch gets a slot, keyed by colour and grid cell, that owns a 1/128
 * × 1/128 cell of the stain atlas. The stain adds six vertices per covered patch to stain_queue,
 * and each new slot adds a six-vertex square to floor_patch_vertices. The FloorPatches fixture
 * clears the stains before and after each test so slot numbering starts afresh. StainTargets then
 * paints the queue into the stain render target and draws the patches, checking the pixels and the
 * GL state.
 */
#include "tests/shader/shader_suite.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "base/colors.h"
#include "tests/support/gl_window.h"

namespace {

// Half-intensity red; its red byte comes out as 127 in the patch mesh.
const float kRed[3] = {0.5f, 0.0f, 0.0f};
const float kBrown[3] = {0.4f, 0.2f, 0.0f};
// A zero direction gives a round stain.
const float kNoDir[3] = {0.0f, 0.0f, 0.0f};

class FloorPatches : public shader_test::ShaderSuite {
protected:
    // A fatal failure in the base setup may leave r unusable, so the clear is skipped then;
    // TearDown checks r for the same reason.
    void SetUp() override
    {
        ShaderSuite::SetUp();
        if (HasFatalFailure())
            return;
        r->clear_bloodstains();
    }
    void TearDown() override
    {
        if (r)
            r->clear_bloodstains();
    }
    // A stain of radius `radius` (R = 1.3 x size) at (x, y).
    void paint(float x, float y, float radius, const float* colour = kRed)
    {
        const float pos[2] = {x, y};
        paint_stain(r, pos, kNoDir, radius / 1.3f, colour);
    }
    // Map keys are unique, so count is 0 or 1.
    bool has_patch(uint32_t colour, int ix, int iy) const
    {
        return r->floor_patch_map.count(floor_patch_key(colour, ix, iy)) == 1;
    }
};

// Slot k's cell starts at u = (k % 128) / 128 and v = (k / 128) / 128: slot 129 is at (1/128,
// 1/128) and slot 16383 at (127/128, 127/128). Setting the slots up must print nothing.
TEST_F(FloorPatches, SlotsTileTheAtlasRowByRow)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, init_floor_patches(r));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    for (int k : {0, 1, 127, 128, 129, 8191, 16383}) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ((float)(k % 128) / 128.0f, r->floor_patch_slots[k].u);
        EXPECT_FLOAT_EQ((float)(k / 128) / 128.0f, r->floor_patch_slots[k].v);
    }
}

// Each key keeps the colour in its high 32 bits and the cell in the low bits, and must decode back
// to the same ix and iy even at the ends of the 16-bit range.
TEST_F(FloorPatches, KeysOrderColourThenRowThenColumnAndDecode)
{
    struct Case {
        int ix, iy;
    } cases[] = {{0, 0}, {-1, 0}, {0, -1}, {32767, -32768}, {-32768, 32767}, {-5, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ix << ", " << c.iy);
        const uint64_t key = floor_patch_key(0x0000007Fu, c.ix, c.iy);
        EXPECT_EQ(0x7Fu, key >> 32) << "the colour stays in the high word";
        int ix = 0, iy = 0;
        floor_patch_from_key(key, &ix, &iy);
        EXPECT_EQ(c.ix, ix);
        EXPECT_EQ(c.iy, iy);
    }
    EXPECT_LT(floor_patch_key(1, 5000, 5000), floor_patch_key(2, -5000, -5000)) << "colour first";
    EXPECT_LT(floor_patch_key(1, 100, 3), floor_patch_key(1, 0, 4)) << "then row";
    EXPECT_LT(floor_patch_key(1, 3, 4), floor_patch_key(1, 4, 4)) << "then column";
    // Worked key: (3, 4) with colour 0 gives ((4 + 16384) << 16) + (3 + 16384), the row above the
    // column.
    EXPECT_EQ((uint64_t)(((4 + 16384) << 16) + (3 + 16384)), floor_patch_key(0, 3, 4));
    // Far out the key is still defined and keeps its colour (a signed shift would not be).
    for (int far : {1000000, -1000000}) {
        SCOPED_TRACE(far);
        EXPECT_EQ(0xABCDEFu, floor_patch_key(0xABCDEFu, far, far) >> 32);
    }
}

// A patch is 32 texels of 0.0075, so 0.24 units, and its index is the floor of the position over
// 0.24. A stain at 0.12 with radius 0.05 spans 0.07..0.17 inside patch (0, 0). At 0.24 it crosses
// both borders and takes four patches. At x 0 with radius 0.1 it spans -0.1..0.1 and takes patches
// -1 and 0.
TEST_F(FloorPatches, StainsTakeSlotsForThePatchesTheyCover)
{
    struct Case {
        const char* what;
        float x, y, radius;
        size_t slots, vertices;
        int low_ix, low_iy;  // a patch that must have a slot
    } cases[] = {
        {"inside one patch", 0.12f, 0.12f, 0.05f, 1, 6, 0, 0},
        {"over a patch corner", 0.24f, 0.24f, 0.05f, 4, 24, 0, 0},
        {"negative x takes the lower patch", 0.0f, 0.12f, 0.1f, 2, 12, -1, 0},
        {"negative both", -0.12f, -0.12f, 0.05f, 1, 6, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r->clear_bloodstains();
        paint(c.x, c.y, c.radius);
        EXPECT_EQ(c.slots, r->floor_patch_map.size());
        EXPECT_EQ((int)c.slots, r->floor_patch_count);
        EXPECT_EQ(c.vertices, r->stain_queue.size());
        EXPECT_TRUE(has_patch((uint32_t)color3_to_int(kRed), c.low_ix, c.low_iy));
        EXPECT_EQ(6 * c.slots, r->floor_patch_vertices.size()) << "one square per slot";
    }
}

// Stain vertices are in the atlas's -1..1 coordinates. The patch is 16 texels into slot 1's
// 32-texel cell, so the centre is atlas texel 48 of 4096 across and 16 up. The half side is 0.05 /
// 0.0075, about 6.7 texels, doubled for the -1..1 scale.
TEST_F(FloorPatches, StainVerticesSpanTheStainWithinItsCell)
{
    paint(0.12f, 0.12f, 0.05f);
    ASSERT_EQ(6u, r->stain_queue.size());
    const int slot = r->floor_patch_map.begin()->second;
    ASSERT_EQ(1, slot);
    // Slot 1 is the cell at u = 1/128, v = 0; the centre of the patch is the centre of the cell.
    const float xc = 2.0f * (1.0f / 128.0f + 0.12f / 0.0075f / 4096.0f) - 1.0f;
    const float yc = 2.0f * (0.12f / 0.0075f / 4096.0f) - 1.0f;
    const float half = 2.0f * 0.05f / 0.0075f / 4096.0f;
    const StainVertex* v = r->stain_queue.data();
    const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {1, 1}, {-1, 1}, {-1, -1}};
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(xc + corners[i][0] * half, v[i].x, 1e-5f);
        EXPECT_NEAR(yc + corners[i][1] * half, v[i].y, 1e-5f);
        EXPECT_EQ(0.5f, v[i].z);
        EXPECT_EQ(0.03f, v[i].offset);
        // 15.36 world units per target unit: the corner lies one radius out.
        EXPECT_NEAR(corners[i][0] * half / 0.05f * 15.36f, v[i].s, 1e-3f);
        EXPECT_NEAR(corners[i][1] * half / 0.05f * 15.36f, v[i].t, 1e-3f);
    }
}

TEST_F(FloorPatches, APatchTouchedAlongAnEdgeGetsASlotButNoTriangles)
{
    // Find a right edge that lands exactly on the next patch's border.
    const float radius = 0.05f;
    // The search starts with the right edge at 0.24 and moves x one float step at a time, at most
    // 64 steps. It stops when the edge rounds into patch 1 yet still compares no greater than
    // 0.24.
    float x = 0.24f - radius;
    bool found = false;
    for (int step = 0; step < 64 && !found; step++) {
        // Repeats paint()'s divide and multiply so the rounding matches the radius paint_stain
        // receives.
        const float right = x + 1.3f * (radius / 1.3f);
        if (std::floor(right / 0.0075f * 0.03125f) >= 1.0f && right - 0.24f <= 0.0f)
            found = true;
        else
            x = std::nextafter(x, right < 0.24f ? 1.0f : 0.0f);
    }
    ASSERT_TRUE(found);
    paint(x, 0.12f, radius);
    // The touched patch (1, 0) still takes a slot beside patch (0, 0), but only one six-vertex
    // square is queued.
    EXPECT_EQ(2u, r->floor_patch_map.size());
    EXPECT_EQ(6u, r->stain_queue.size()) << "only the patch the stain lies in";
}

TEST_F(FloorPatches, RepeatedColourReusesTheSlotAnotherColourTakesAnother)
{
    paint(0.12f, 0.12f, 0.05f);
    // Clearing the mesh shows whether the next paint rebuilds it.
    r->floor_patch_vertices.clear();
    // An overlapping stain of the same colour in the same patch reuses slot 1, so only the queue
    // grows, to 12.
    paint(0.10f, 0.10f, 0.05f);
    EXPECT_EQ(1, r->floor_patch_count);
    EXPECT_EQ(12u, r->stain_queue.size());
    EXPECT_TRUE(r->floor_patch_vertices.empty()) << "no slot handed out, no rebuild";
    // A new colour in the same cell is a new key and takes slot 2. The mesh is rebuilt for both
    // slots, giving 12 vertices although it was cleared.
    paint(0.12f, 0.12f, 0.05f, kBrown);
    EXPECT_EQ(2, r->floor_patch_count);
    EXPECT_EQ(12u, r->floor_patch_vertices.size()) << "a second square";
    EXPECT_EQ((uint32_t)color3_to_int(kBrown), r->floor_patch_slots[2].colour);
}

TEST_F(FloorPatches, TheMeshMapsEachPatchOntoItsCellInsetByATexel)
{
    // -0.12 / 0.24 floors to -1 and 0.60 / 0.24 = 2.5 floors to 2. The square's corner is at
    // (-0.24, 0.48) and it is 0.24 wide.
    paint(-0.12f, 0.60f, 0.05f);  // patch (-1, 2)
    ASSERT_EQ(6u, r->floor_patch_vertices.size());
    const FloorPatchVertex* v = r->floor_patch_vertices.data();
    // The first slot handed out is 1, at u = 1/128, v = 0. The texture coordinates are drawn in by
    // one texel, 1/4096, on every side, so u runs from 1/128 + 1/4096 to 2/128 - 1/4096.
    const float q = 1.0f / 4096.0f, c = 1.0f / 128.0f, u = 1.0f / 128.0f, vv = 0.0f;
    const float x = (float)(32 * -1) * 0.0075f, y = (float)(32 * 2) * 0.0075f;
    const float expect[6][4] = {{x, y, u + q, vv + q},
                                {x + 0.24f, y, u + c - q, vv + q},
                                {x + 0.24f, y + 0.24f, u + c - q, vv + c - q},
                                {x + 0.24f, y + 0.24f, u + c - q, vv + c - q},
                                {x, y + 0.24f, u + q, vv + c - q},
                                {x, y, u + q, vv + q}};
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(expect[i][0], v[i].x);
        EXPECT_FLOAT_EQ(expect[i][1], v[i].y);
        EXPECT_EQ(0.0f, v[i].z);
        EXPECT_FLOAT_EQ(expect[i][2], v[i].u);
        EXPECT_FLOAT_EQ(expect[i][3], v[i].v);
        EXPECT_EQ(127, v[i].r);
        EXPECT_EQ(0, v[i].g);
        EXPECT_EQ(0, v[i].b);
        EXPECT_EQ(0, v[i].a);
    }
}

TEST_F(FloorPatches, TheLastSlotWrapsToSlotOneOnce)
{
    // Starting the count two short of the end makes the first paint take the last slot. The next
    // patch, at x 1.12, wraps to slot 1 with a single overflow message. The one after, at x 2.3,
    // takes slot 2 without another message.
    r->floor_patch_count = FLOOR_PATCH_SLOTS - 2;
    testing::internal::CaptureStderr();
    paint(0.12f, 0.12f, 0.05f);
    EXPECT_EQ(FLOOR_PATCH_SLOTS - 1, r->floor_patch_count);
    paint(1.12f, 0.12f, 0.05f);
    EXPECT_EQ(1, r->floor_patch_count);
    paint(2.3f, 0.12f, 0.05f);
    EXPECT_EQ(2, r->floor_patch_count);
    EXPECT_EQ("Floor patch buffer overflow\n", testing::internal::GetCapturedStderr());
}

TEST_F(FloorPatches, ASplashIsAMainStainAndEightSatellites)
{
    // shape[i] = i / 16, so each satellite's offset is known. Entries 0..7 give x and 8..15 give
    // y.
    float shape[16];
    for (int i = 0; i < 16; i++)
        shape[i] = (float)i / 16.0f;
    struct Case {
        const char* what;
        float vel[3];
        float spread;  // S / size
        float w[2];
    } cases[] = {
        {"still", {0, 0, 0}, 1.0f, {0, 0}},
        {"|0.2 vel| = 3 is capped at 2", {15, 0, 0}, 2.0f, {2, 0}},
        {"slow", {0, 5, 0}, 1.5f, {0, 1}},
    };
    // The splash is rebuilt by hand from paint_stain calls. There is a main stain of size 1.2 S
    // along w, with S the spread times size. Eight satellites of size 0.4 S sit 2.5 S × d from the
    // centre, with d = shape - 0.5 + w, pointing along 2d. The rows give S / size of 1, 1.5 and 2
    // for |w| of 0, 1 and 2.
    const float pos[3] = {0.5f, -0.3f, 0.0f}, size = 0.02f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r->clear_bloodstains();
        splat_bloodstain(r, pos, c.vel, size, kRed, shape);
        const std::vector<StainVertex> splash = r->stain_queue;
        const std::map<uint64_t, int> slots = r->floor_patch_map;
        r->clear_bloodstains();
        const float s = c.spread * size;
        const float main_dir[3] = {c.w[0], c.w[1], 0};
        paint_stain(r, pos, main_dir, 1.2f * s, kRed);
        for (int i = 0; i < 8; i++) {
            const float d[2] = {shape[i] - 0.5f + c.w[0], shape[8 + i] - 0.5f + c.w[1]};
            const float at[2] = {pos[0] + 2.5f * s * d[0], pos[1] + 2.5f * s * d[1]};
            const float dir[3] = {2 * d[0], 2 * d[1], 0};
            paint_stain(r, at, dir, 0.4f * s, kRed);
        }
        // Only the vertex x positions, the slot map and the main stain's direction are compared
        // against the hand-built splash.
        ASSERT_EQ(r->stain_queue.size(), splash.size());
        for (size_t i = 0; i < splash.size(); i++)
            EXPECT_NEAR(r->stain_queue[i].x, splash[i].x, 1e-5f) << i;
        EXPECT_EQ(slots, r->floor_patch_map);
        EXPECT_EQ(c.w[0], splash[0].dir_x);
        EXPECT_EQ(c.w[1], splash[0].dir_y);
    }
}

// Two splashes from the same inputs on freshly cleared maps must match byte for byte, vertices and
// slots alike.
TEST_F(FloorPatches, EqualSplashesOnEqualMapsGiveEqualStains)
{
    float shape[16];
    r->get_stain_shape(shape);
    const float pos[3] = {1.1f, 2.2f, 0.0f}, vel[3] = {1, -2, -3};
    splat_bloodstain(r, pos, vel, 0.03f, kRed, shape);
    const std::vector<StainVertex> first = r->stain_queue;
    const std::map<uint64_t, int> slots = r->floor_patch_map;
    r->clear_bloodstains();
    splat_bloodstain(r, pos, vel, 0.03f, kRed, shape);
    ASSERT_EQ(first.size(), r->stain_queue.size());
    EXPECT_EQ(0, memcmp(first.data(), r->stain_queue.data(), first.size() * sizeof(StainVertex)));
    EXPECT_EQ(slots, r->floor_patch_map);
}

TEST_F(FloorPatches, UnpaintableDropsLeaveNoStain)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    float shape[16] = {};
    struct Case {
        const char* what;
        float pos[3], vel[3], size;
    } cases[] = {
        {"NaN position", {nan, 0, 0}, {0, 0, 0}, 0.03f},      {"infinite position", {0, -inf, 0}, {0, 0, 0}, 0.03f},
        {"NaN velocity", {0, 0, 0}, {0, nan, 0}, 0.03f},      {"NaN size", {0, 0, 0}, {0, 0, 0}, nan},
        {"infinite size", {0, 0, 0}, {0, 0, 0}, inf},         {"far out at +1e6", {1e6f, 1e6f, 0}, {0, 0, 0}, 0.03f},
        {"far out at -1e6", {-1e6f, 0, 0}, {0, 0, 0}, 0.03f}, {"larger than the atlas", {0, 0, 0}, {0, 0, 0}, 1e6f},
    };
    // Each bad drop must leave the queue, the slot map and the slot count untouched at empty and
    // 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        splat_bloodstain(r, c.pos, c.vel, c.size, kRed, shape);
        EXPECT_TRUE(r->stain_queue.empty());
        EXPECT_TRUE(r->floor_patch_map.empty());
        EXPECT_EQ(0, r->floor_patch_count);
    }
}

// The stain target on the GPU: a painted stain shows in its cell and on the floor.
class StainTargets : public FloorPatches {
protected:
    // Reads one RGBA texel of the stain target, then binds target -1 again, as the other reads
    // here do.
    void read_stain(int x, int y, unsigned char* rgba)
    {
        bind_render_target(r, r->stain_target);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        bind_render_target(r, -1);
    }
    // A red stain at (0.12, 0.12) with its satellites at its centre: slot 1's cell.
    void queue_centre_stain()
    {
        const float pos[3] = {0.12f, 0.12f, 0.0f}, vel[3] = {0, 0, 0};
        float shape[16];
        for (float& s : shape)
            s = 0.5f;
        r->add_bloodstain(pos, vel, 0.03f, kRed, shape);
    }
};

TEST_F(StainTargets, AQueuedStainIsPaintedIntoItsCellAndClearedBySlot30)
{
    // The stain target is render target 1, and the texel reads below assume its cell layout.
    ASSERT_EQ(1, r->stain_target);
    ASSERT_EQ(STAIN_TARGET_SIZE, r->render_targets[r->stain_target].width);
    queue_centre_stain();
    ASSERT_FALSE(r->stain_queue.empty());
    unsigned char before[4] = {9, 9, 9, 9};
    // Before painting, the stain's centre texel is still clear.
    read_stain(48, 16, before);
    EXPECT_EQ(0, before[0]);
    r->draw_bloodstains();
    EXPECT_TRUE(r->stain_queue.empty());
    EXPECT_EQ(GL_NO_ERROR, glGetError());
    unsigned char centre[4] = {0, 0, 0, 0}, other_cell[4] = {9, 9, 9, 9};
    read_stain(48, 16, centre);  // slot 1's cell: texels 32..63 x 0..31
    // Texel 112 lies in the cell two to the right of slot 1's, which no stain covers.
    read_stain(48 + 64, 16, other_cell);
    EXPECT_GT(centre[0], 0);
    EXPECT_EQ(0, other_cell[0]) << "nothing outside the stain's cell";
    // Clearing the stains must also wipe the painted texel, not just the CPU-side map.
    r->clear_bloodstains();
    unsigned char after[4] = {9, 9, 9, 9};
    read_stain(48, 16, after);
    EXPECT_EQ(0, after[0]);
    EXPECT_TRUE(r->floor_patch_map.empty());
}

// The scene pass paints the stains queued since the last frame before anything else and leaves the
// GL as it found it: what it binds, enables and sets for the painting is put back.
TEST_F(StainTargets, NewStainsArePaintedAheadWithTheStateKept)
{
    queue_centre_stain();
    ASSERT_FALSE(r->stain_queue.empty());
    // Each piece of state set here differs from what the painting needs: a bound texture, lighting
    // on, culling off, blend ONE/ZERO, a small viewport and the texture matrix mode. Each is then
    // checked to be unchanged.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_ONE, GL_ZERO);
    glViewport(3, 4, 50, 60);
    glMatrixMode(GL_TEXTURE);
    r->paint_new_bloodstains();
    EXPECT_TRUE(r->stain_queue.empty());
    GLint bound = 0, mode = 0, src = 0, dst = 0, program = -1, viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ((GLint)texture, bound);
    EXPECT_EQ(GL_TEXTURE, mode);
    EXPECT_EQ(GL_ONE, src);
    EXPECT_EQ(GL_ZERO, dst);
    EXPECT_EQ(0, program);
    EXPECT_EQ(3, viewport[0]);
    EXPECT_EQ(60, viewport[3]);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_EQ(GL_NO_ERROR, glGetError());
    // The test puts back the defaults by hand so later tests start from the usual state.
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_CULL_FACE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, option_value(OPT_WIDTH), option_value(OPT_HEIGHT));
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
    unsigned char centre[4] = {0, 0, 0, 0};
    read_stain(48, 16, centre);
    EXPECT_GT(centre[0], 0) << "the stain is in its cell";
}

TEST_F(StainTargets, StainedPatchesCoverTheFloorAnEmptyQueueLeavesTheTarget)
{
    queue_centre_stain();
    r->draw_bloodstains();
    unsigned char painted[4] = {0, 0, 0, 0};
    read_stain(48, 16, painted);
    // The floor patch (0 .. 0.24 world units) drawn straight into device coordinates.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // With identity matrices the patch mesh lands in device coordinates. The first draw has
    // emptied the queue, so this one only draws the patches.
    r->draw_bloodstains();
    glUseProgram(0);
    const int w = option_value(OPT_WIDTH), h = option_value(OPT_HEIGHT);
    unsigned char floor[4] = {0, 0, 0, 0}, beside[4] = {9, 9, 9, 9};
    // 0.56 of the window is device coordinate 2 × 0.56 - 1 = 0.12, inside the 0..0.24 patch. 0.40
    // is -0.2, outside it.
    glReadPixels((int)(w * 0.56f), (int)(h * 0.56f), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, floor);
    glReadPixels((int)(w * 0.40f), (int)(h * 0.56f), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, beside);
    EXPECT_GT(floor[0], 0) << "the stain shows in the patch's colour";
    EXPECT_EQ(0, floor[1]);
    EXPECT_EQ(0, beside[0]) << "outside the patch nothing is drawn";
    unsigned char again[4] = {0, 0, 0, 0};
    read_stain(48, 16, again);
    EXPECT_EQ(0, memcmp(painted, again, 4)) << "an empty queue paints nothing more";
    glEnable(GL_DEPTH_TEST);
}

TEST_F(StainTargets, BloodstainsOffPaintsAndDrawsNothing)
{
    // With bloodstains switched off, add_bloodstain neither queues vertices nor takes a slot. The
    // option is reset afterwards for later tests.
    option_get(OPT_BLOODSTAINS)->value = 0;
    const float pos[3] = {0.12f, 0.12f, 0.0f}, vel[3] = {0, 0, 0};
    float shape[16] = {};
    r->add_bloodstain(pos, vel, 0.03f, kRed, shape);
    EXPECT_TRUE(r->stain_queue.empty());
    EXPECT_TRUE(r->floor_patch_map.empty());
    option_get(OPT_BLOODSTAINS)->value = 1;
}

// A drop's stain reaches further along its flight than across it, by sqrt(1 + |dir|^2) for a
// direction dir: a fast drop (direction 2 long, as a splash of one caps it) paints a streak, a
// still one a round stain.
TEST_F(StainTargets, AFastDropsStainIsLongerAlongItsVelocity)
{
    struct Row {
        const char* what;
        float dir[3];
        float min_ratio, max_ratio;  // the stain's extent along x over its extent along y
    } rows[] = {
        {"still: round", {0.0f, 0.0f, 0.0f}, 0.9f, 1.12f},
        {"fast along x", {2.0f, 0.0f, 0.0f}, 1.8f, 2.8f},
        {"fast along y", {0.0f, 2.0f, 0.0f}, 1.0f / 2.8f, 1.0f / 1.8f},
        {"slower along x", {1.0f, 0.0f, 0.0f}, 1.25f, 1.6f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        r->clear_bloodstains();
        const float pos[2] = {0.12f, 0.12f};
        // A radius of 0.1 is about 13 texels of 0.0075, so a round stain spans roughly 27 of the
        // cell's 32 texels across row 16 and column 16.
        paint_stain(r, pos, row.dir, 0.1f / 1.3f, kRed);
        ASSERT_EQ(6u, r->stain_queue.size());
        r->draw_bloodstains();
        // Slot 1's cell: texels 32..63 x 0..31, the stain's centre at (48, 16).
        std::vector<unsigned char> cell(32 * 32 * 4);
        bind_render_target(r, r->stain_target);
        glReadPixels(32, 0, 32, 32, GL_RGBA, GL_UNSIGNED_BYTE, cell.data());
        bind_render_target(r, -1);
        int along_x = 0, along_y = 0;
        // Counts red texels along row 16 for the x extent and down column 16 for the y extent.
        // Each index is (row × 32 + column) × 4, the red byte of an RGBA texel.
        for (int k = 0; k < 32; k++) {
            along_x += cell[(16 * 32 + k) * 4] > 0;
            along_y += cell[(k * 32 + 16) * 4] > 0;
        }
        // At least three texels across y keeps the ratio meaningful and avoids dividing by zero.
        ASSERT_GT(along_y, 2);
        const float ratio = (float)along_x / (float)along_y;
        EXPECT_GE(ratio, row.min_ratio) << along_x << " x " << along_y;
        EXPECT_LE(ratio, row.max_ratio) << along_x << " x " << along_y;
    }
}

// The streak as a player sees it: a fast drop's stain and a still one side by side on a floor
// coloured patch, seen from above.
TEST_F(StainTargets, AStreakedStainOnTheFloorArtefact)
{
    const float fast[3] = {2.0f, 0.8f, 0.0f};
    const float at_fast[2] = {0.07f, 0.12f}, at_still[2] = {0.18f, 0.12f};
    // The fast stain, sized 0.05 with direction (2, 0.8), sits left of a still one sized 0.03,
    // both in patch (0, 0).
    paint_stain(r, at_fast, fast, 0.05f, kRed);
    paint_stain(r, at_still, kNoDir, 0.03f, kRed);
    r->draw_bloodstains();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The view spans the patch's 0.24 units across the window and keeps the window's aspect ratio
    // upward. Depth testing is off, and a floor-like clear colour with alpha blending shows the
    // stains as they look on the ground.
    glOrtho(0.0, 0.24, 0.0, 0.24 * option_value(OPT_HEIGHT) / option_value(OPT_WIDTH), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glClearColor(0.8f, 0.75f, 0.7f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    r->draw_bloodstains();
    glUseProgram(0);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    EXPECT_EQ(0, gl_test_save_artefact("stain_streaked"));
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

}  // namespace
