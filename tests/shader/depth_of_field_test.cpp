// Depth of field at the end of the finish pass: switched on from the command
// line it reports its support, blurs a far background while the fighters in
// focus keep their sharpness, sets its uniforms over two gaussian passes; off,
// it makes no copies and no targets. Pictures go to the artefacts folder.
#include "tests/shader/game_frame.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "shader/scene_pass.h"
#include "shader/shader_programs.h"
#include "tests/support/layer_hooks.h"

namespace {

using shader_test::kHeight;
using shader_test::kWidth;
using shader_test::Picture;

// The camera's distance at which the depth filter's focus (depth 0.97) lies.
const float kFocusDistance = 3.32f;

class DepthOfField : public shader_test::GameFrame {
protected:
    void TearDown() override
    {
        set_dof_probe(nullptr);
        if (option_value(OPT_DEPTHOFFIELD))
            restart(0);
        shader_test::GameFrame::TearDown();
    }

    // A new shader renderer with option "depthoffield" at `dof`; what its start wrote to stderr.
    std::string restart(int dof)
    {
        destroy_renderer();
        option_get(OPT_DEPTHOFFIELD)->value = dof;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        create_renderer();
        render_init_gl_state();
        testing::internal::GetCapturedStdout();
        const std::string messages = testing::internal::GetCapturedStderr();
        r = dynamic_cast<RenderShader*>(renderer);
        return messages;
    }

    // The fighters seen across from the focus distance, at their stomachs' height.
    void look_at_fighters_in_focus()
    {
        const dReal* a = dBodyGetPosition(player_get(0)->bodies[BODY_STOMACH]);
        const dReal* b = dBodyGetPosition(player_get(1)->bodies[BODY_STOMACH]);
        float across[2] = {-(float)(b[1] - a[1]), (float)(b[0] - a[0])};
        const float len = sqrtf(across[0] * across[0] + across[1] * across[1]);
        across[0] /= len, across[1] /= len;
        camera_target[0] = (float)(a[0] + b[0]) / 2;
        camera_target[1] = (float)(a[1] + b[1]) / 2;
        camera_target[2] = 1.3f;
        camera_pos[0] = camera_target[0] + across[0] * kFocusDistance;
        camera_pos[1] = camera_target[1] + across[1] * kFocusDistance;
        camera_pos[2] = 1.3f;
    }

    // A checkered wall 40 units behind the fighters, filling the picture above the horizon.
    void queue_far_wall()
    {
        float f[2] = {camera_target[0] - camera_pos[0], camera_target[1] - camera_pos[1]};
        const float len = sqrtf(f[0] * f[0] + f[1] * f[1]);
        f[0] /= len, f[1] /= len;
        const float right[2] = {f[1], -f[0]};
        const float zero[3] = {0, 0, 0}, size[3] = {2.0f, 2.0f, 2.0f};
        for (int row = 0; row < 15; row++)
            for (int col = 0; col < 18; col++) {
                const float u = -36.0f + 4.0f * col + 2.0f * (row % 2);
                const float pos[3] = {camera_pos[0] + f[0] * 40.0f + right[0] * u,
                                      camera_pos[1] + f[1] * 40.0f + right[1] * u, 1.0f + 2.0f * row};
                r->set_color((col % 3) * 0.4f, 0.2f, 1.0f - (row % 4) * 0.25f, 1.0f);
                r->draw_box(pos, zero, zero, identity_rotation, size, 0, nullptr, nullptr, 0);
            }
    }

    Picture wall_frame()
    {
        r->begin_frame();
        r->draw_scene();
        queue_far_wall();
        r->finish_scene();
        r->end_frame();
        glFinish();
        return Picture{gl_test_read_window()};
    }
};

// Mean |4-neighbour Laplacian| of red + green + blue over rows y0..y1 and columns x0..x1.
double mean_laplacian(const Picture& p, int x0, int x1, int y0, int y1)
{
    double sum = 0;
    int n = 0;
    for (int y = y0 + 1; y < y1 - 1; y++)
        for (int x = x0 + 1; x < x1 - 1; x++) {
            for (int c = 0; c < 3; c++)
                sum += abs(4 * p.at(x, y)[c] - p.at(x - 1, y)[c] - p.at(x + 1, y)[c] - p.at(x, y - 1)[c] -
                           p.at(x, y + 1)[c]);
            n++;
        }
    return n ? sum / n : 0;
}

TEST_F(DepthOfField, TheCommandLineSwitchReportsSupport)
{
    const char* argv[] = {"vorlanik", "-depthoffield"};
    option_get(OPT_DEPTHOFFIELD)->value = 0;
    parse_command_line(2, argv);
    ASSERT_EQ(1, option_value(OPT_DEPTHOFFIELD));
    const std::string messages = restart(1);
    ASSERT_NE(nullptr, r);
    EXPECT_NE(std::string::npos, messages.find("Depth of field supported!\n")) << messages;
    EXPECT_NE(0u, active_programs.depthfilter);
    EXPECT_NE(0u, active_programs.gaussian);
    EXPECT_EQ(4, r->render_target_count);
}

TEST_F(DepthOfField, TheFarBackgroundBlursTheFightersStaySharp)
{
    look_at_fighters_in_focus();
    const Picture sharp = wall_frame();
    gl_test_save_artefact("depth_of_field_off");
    ASSERT_NE(nullptr, (restart(1), r));
    ASSERT_EQ(1, option_value(OPT_DEPTHOFFIELD));
    const Picture blurred = wall_frame();
    gl_test_save_artefact("depth_of_field_on");
    EXPECT_EQ(GL_NO_ERROR, glGetError());
    EXPECT_NE(0u, r->dof_color_copy);
    EXPECT_NE(0u, r->dof_depth_copy);

    // The wall fills the top rows; the fighters stand round the middle.
    double head[3], feet[3];
    r->begin_frame();
    r->project(camera_target[0], camera_target[1], 2.1f, head);
    r->project(camera_target[0], camera_target[1], 0.4f, feet);
    const int top = (int)head[1];
    ASSERT_GT(top, 100);
    const double far_sharp = mean_laplacian(sharp, 0, kWidth, 0, top - 60);
    const double far_blurred = mean_laplacian(blurred, 0, kWidth, 0, top - 60);
    // The fighters' trunks, round their stomachs.
    double near_sharp = 0, near_blurred = 0;
    for (int i = 0; i < 2; i++) {
        const dReal* c = dBodyGetPosition(player_get(i)->bodies[BODY_STOMACH]);
        double at[3];
        r->project((float)c[0], (float)c[1], (float)c[2], at);
        const int x = (int)at[0], y = (int)at[1];
        near_sharp += mean_laplacian(sharp, x - 25, x + 25, y - 90, y + 60) / 2;
        near_blurred += mean_laplacian(blurred, x - 25, x + 25, y - 90, y + 60) / 2;
    }
    RecordProperty("far_laplacian", std::to_string(far_sharp) + " -> " + std::to_string(far_blurred));
    RecordProperty("fighter_laplacian", std::to_string(near_sharp) + " -> " + std::to_string(near_blurred));
    ASSERT_GT(far_sharp, 1.0) << "the wall's edges";
    EXPECT_LE(far_blurred, far_sharp * 0.7) << far_sharp << " -> " << far_blurred;
    EXPECT_NEAR(near_sharp, near_blurred, near_sharp * 0.1) << near_sharp << " -> " << near_blurred;
}

struct Recorded {
    std::string name;
    float x, y;
};
std::vector<Recorded> recorded;

void record(const char* name, const float* v, int n) { recorded.push_back({name, v[0], n > 1 ? v[1] : 0.0f}); }

TEST_F(DepthOfField, UniformsAndTheTwoGaussianPasses)
{
    ASSERT_NE(nullptr, (restart(1), r));
    recorded.clear();
    set_dof_probe(&record);
    frame();
    set_dof_probe(nullptr);
    const Recorded expected[] = {
        {"texture0", 0, 0}, {"depth_tex", 1, 0},           {"focus_depth", 0.97f, 0}, {"fstop", 150, 0},
        {"draw", 2, 0},     {"WinCoord", kWidth, kHeight}, {"texture0", 0, 0},        {"FilterSwitch", 0, 0},
        {"draw", 3, 0},     {"FilterSwitch", 1, 0},        {"draw", -1, 0},
    };
    ASSERT_EQ(sizeof expected / sizeof expected[0], recorded.size());
    for (size_t i = 0; i < recorded.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].name, recorded[i].name);
        EXPECT_FLOAT_EQ(expected[i].x, recorded[i].x);
        EXPECT_FLOAT_EQ(expected[i].y, recorded[i].y);
    }
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

TEST_F(DepthOfField, ItBlursOnlyWhenBothOfItsTargetsExist)
{
    ASSERT_NE(nullptr, (restart(1), r));
    const int made = r->render_target_count;
    ASSERT_EQ(4, made);
    // A renderer left without its blur target (the last one) draws nothing rather than into a
    // target that is not there.
    struct Row {
        int targets;
        int draws;
    } rows[] = {{4, 3}, {3, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.targets);
        r->render_target_count = row.targets;
        recorded.clear();
        set_dof_probe(&record);
        frame();
        set_dof_probe(nullptr);
        int draws = 0;
        for (const Recorded& c : recorded)
            draws += c.name == "draw";
        EXPECT_EQ(row.draws, draws);
        EXPECT_EQ(GL_NO_ERROR, glGetError());
    }
    r->render_target_count = made;
}

TEST_F(DepthOfField, OffMakesNoCopiesAndNoTargets)
{
    ASSERT_NE(nullptr, (restart(0), r));
    recorded.clear();
    set_dof_probe(&record);
    frame(2);
    set_dof_probe(nullptr);
    EXPECT_TRUE(recorded.empty());
    EXPECT_EQ(0u, r->dof_color_copy);
    EXPECT_EQ(0u, r->dof_depth_copy);
    EXPECT_EQ(2, r->render_target_count);
}

}  // namespace
