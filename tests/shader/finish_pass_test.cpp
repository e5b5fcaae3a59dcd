// The finish pass after the queued records: the ghost preview drawn upright
// and mirrored in the floor, and the GL state the frame ends with. Pictures go
// to the artefacts folder.
#include "tests/shader/game_frame.h"

#include <cstdlib>
#include <vector>

#include "scene/fight_scene.h"
#include "shader/scene_pass.h"
#include "simulation/ghosts.h"
#include "simulation/motors.h"
#include "simulation/world.h"
#include "tests/support/layer_hooks.h"

namespace {

using shader_test::kHeight;
using shader_test::kWidth;
using shader_test::Picture;

class FinishPass : public shader_test::GameFrame {
protected:
    // A frame as the game draws it with the ghost preview: the ghosts queued after the scene pass.
    Picture ghost_frame()
    {
        r->begin_frame();
        r->draw_scene();
        draw_ghosts_and_transparent(get_game_state());
        r->finish_scene();
        r->end_frame();
        glFinish();
        return Picture{gl_test_read_window()};
    }
};

// Pixels differing by more than 6 levels in some channel, above and below window row `split`.
void count_changes(const Picture& a, const Picture& b, int split, int* above, int* below)
{
    *above = *below = 0;
    for (int y = 0; y < kHeight; y++)
        for (int x = 0; x < kWidth; x++) {
            const unsigned char *p = a.at(x, y), *q = b.at(x, y);
            if (abs(p[0] - q[0]) > 6 || abs(p[1] - q[1]) > 6 || abs(p[2] - q[2]) > 6)
                (y < split ? *above : *below) += 1;
        }
}

TEST_F(FinishPass, TheGhostPreviewIsDrawnUprightAndInTheFloor)
{
    // The fighters' feet stand on this row; their mirror images lie below it.
    double feet[3];
    r->begin_frame();
    r->project(camera_target[0], camera_target[1], 0.0f, feet);
    const int floor_row = (int)feet[1];
    ASSERT_GT(floor_row, kHeight / 3);
    ASSERT_LT(floor_row, kHeight - 40);

    struct Row {
        int reflection;
        const char* artefact;
    } rows[] = {{1, "finish_pass_ghosts"}, {0, "finish_pass_ghosts_no_reflection"}};
    int below[2] = {0, 0};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reflection);
        option_get(OPT_REFLECTION)->value = row.reflection;
        ghost_off();
        const Picture without = ghost_frame();
        ghost_all();
        for (int i = 0; i < 30; i++)
            step_ghost_frame();
        // Fully shown: the preview has not started fading.
        get_game_state()->ghost_counter = -1;
        const Picture with = ghost_frame();
        EXPECT_GT(r->transparent_objects_end - r->transparent_objects, 20) << "the ghosts are see-through records";
        gl_test_save_artefact(row.artefact);
        int above = 0;
        count_changes(without, with, floor_row, &above, &below[row.reflection]);
        EXPECT_GT(above, 2000) << "the ghosts upright";
    }
    EXPECT_GT(below[1], below[0] + 1000) << "their floor image with the mirror on";
    ghost_off();
}

// At a turn's start the ghosts lie exactly on their fighters (joints held, so drawn at their full
// radius like their ghosts): the fighters must show as without the preview, not tinted or speckled.
TEST_F(FinishPass, GhostsLyingOnTheirFightersLeaveThemClean)
{
    option_get(OPT_REFLECTION)->value = 0;
    for (int p = 0; p < 2; p++)
        ASSERT_EQ(0, joint_state_set_all(p, MOTOR_HOLD));
    ghost_off();
    const Picture without = ghost_frame();
    ghost_all();
    ASSERT_EQ(0, ghost_store_frame(0));
    ASSERT_EQ(0, ghost_store_frame(1));
    get_game_state()->ghost_counter = 0;
    const Picture with = ghost_frame();
    gl_test_save_artefact("finish_pass_ghosts_on_fighters");
    int above = 0, below = 0;
    count_changes(without, with, kHeight, &above, &below);
    EXPECT_LT(above, 100) << "pixels of the fighters changed by their own ghosts";
    ghost_off();
}

// The hair each call of draw_hair_and_objs was asked for, in order.
std::vector<int> hair_requests;

void record_hair_request(int, int want_hair) { hair_requests.push_back(want_hair); }

// Hair is drawn once a frame: queued by the scene pass where its mirror image and shadow are
// drawn too (the mirror on and hair quality above 0), else directly by the finish pass.
TEST_F(FinishPass, HairIsDrawnOnceWhateverTheMirrorAndHairQuality)
{
    ShaderHooks hooks = saved_hooks;
    hooks.draw_hair_and_objs = record_hair_request;
    set_shader_hooks(&hooks);
    struct Row {
        int reflection, quality;
        int queued, direct;
    } rows[] = {{1, 1, 1, 0}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 0, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "reflection " << row.reflection << ", hair quality " << row.quality);
        option_get(OPT_REFLECTION)->value = row.reflection;
        option_get(OPT_HAIRQUALITY)->value = row.quality;
        hair_requests.clear();
        frame();
        // The scene pass asks first, the finish pass second.
        ASSERT_EQ(2u, hair_requests.size());
        EXPECT_EQ(row.queued, hair_requests[0]);
        EXPECT_EQ(row.direct, hair_requests[1]);
    }
    set_shader_hooks(&saved_hooks);
}

TEST_F(FinishPass, TheFrameEndsInTheClosingState)
{
    option_get(OPT_FLUID)->value = 1;
    frame();
    EXPECT_EQ(GL_NO_ERROR, glGetError());
    GLint program = -1, front = 0, mode = 0, src = 0, dst = 0;
    GLboolean depth_writes = GL_FALSE;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_FRONT_FACE, &front);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depth_writes);
    EXPECT_EQ(0, program);
    EXPECT_EQ(GL_CCW, front);
    EXPECT_EQ(GL_MODELVIEW, mode);
    EXPECT_EQ(GL_SRC_ALPHA, src);
    EXPECT_EQ(GL_ONE_MINUS_SRC_ALPHA, dst);
    EXPECT_TRUE(depth_writes);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

}  // namespace
