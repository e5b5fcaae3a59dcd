#include "render/gl.h"
#include "render/renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tests/render/render_test_env.h"

namespace {

using Vertex = std::array<float, 3>;

// What a list sends down the pipeline, captured in feedback mode and mapped
// back from window to object coordinates.
struct Captured {
    std::vector<std::vector<Vertex>> polygons;
    std::vector<std::array<Vertex, 2>> lines;
};

class DisplayListTest : public render_test::RendererSuite {
protected:
    // Object space -2..2 on every axis fills the viewport; nothing is clipped or culled.
    static Captured capture(GLuint list)
    {
        glViewport(0, 0, render_test::kWidth, render_test::kHeight);
        glDisable(GL_CULL_FACE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-2, 2, -2, 2, -2, 2);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        std::vector<GLfloat> buf(1 << 20);
        glFeedbackBuffer((GLsizei)buf.size(), GL_3D, buf.data());
        glRenderMode(GL_FEEDBACK);
        glCallList(list);
        GLint n = glRenderMode(GL_RENDER);
        EXPECT_GE(n, 0) << "feedback buffer overflowed";
        Captured out;
        auto vertex = [&](GLint i) {
            return Vertex{buf[i] / render_test::kWidth * 4.0f - 2.0f, buf[i + 1] / render_test::kHeight * 4.0f - 2.0f,
                          2.0f - 4.0f * buf[i + 2]};
        };
        for (GLint i = 0; i < n;) {
            GLint token = (GLint)buf[i++];
            if (token == GL_POLYGON_TOKEN) {
                GLint count = (GLint)buf[i++];
                std::vector<Vertex> poly;
                for (GLint k = 0; k < count; k++, i += 3)
                    poly.push_back(vertex(i));
                out.polygons.push_back(poly);
            } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                out.lines.push_back({vertex(i), vertex(i + 3)});
                i += 6;
            } else if (token == GL_PASS_THROUGH_TOKEN) {
                i += 1;
            } else {
                ADD_FAILURE() << "unexpected feedback token " << token;
                break;
            }
        }
        return out;
    }

    static float length(const Vertex& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
};

TEST_F(DisplayListTest, IcoSphereHas320UnitTrianglesAtDepthTwo)
{
    EXPECT_EQ(2, renderer->sphere_detail);
    Captured c = capture(renderer->ico_sphere_list);
    ASSERT_EQ(320u, c.polygons.size());
    for (const auto& poly : c.polygons) {
        ASSERT_EQ(3u, poly.size());
        for (const Vertex& v : poly)
            EXPECT_NEAR(1.0f, length(v), 2e-3f);
    }
}

TEST_F(DisplayListTest, IcoSphereAtDepthZeroIsTheIcosahedron)
{
    renderer->sphere_detail = 0;
    delete_display_lists(renderer);
    reset_render_state(renderer);
    Captured c = capture(renderer->ico_sphere_list);
    renderer->sphere_detail = 2;
    delete_display_lists(renderer);
    reset_render_state(renderer);
    ASSERT_EQ(20u, c.polygons.size());
    // Every face is counter-clockwise seen from outside: its normal points away from the centre.
    for (const auto& p : c.polygons) {
        float e1[3], e2[3], centre[3];
        for (int i = 0; i < 3; i++) {
            e1[i] = p[1][i] - p[0][i];
            e2[i] = p[2][i] - p[0][i];
            centre[i] = p[0][i] + p[1][i] + p[2][i];
        }
        float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        EXPECT_GT(n[0] * centre[0] + n[1] * centre[1] + n[2] * centre[2], 0.0f);
    }
}

TEST_F(DisplayListTest, FlatPrimitivesHaveTheirTriangleCounts)
{
    struct Case {
        const char* name;
        GLuint Render::*list;
        size_t triangles;
    } cases[] = {
        {"marker_quad_list", &Render::marker_quad_list, 2},
        {"octagon_list", &Render::octagon_list, 8},
        {"xz_disc_list", &Render::xz_disc_list, 24},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Captured c = capture(renderer->*k.list);
        EXPECT_EQ(k.triangles, c.polygons.size());
        for (const auto& poly : c.polygons)
            EXPECT_EQ(3u, poly.size());
    }
}

TEST_F(DisplayListTest, WireBoxDrawsTheTwelveEdgesOfTheCube)
{
    Captured c = capture(renderer->wire_box_list);
    EXPECT_TRUE(c.polygons.empty());
    ASSERT_EQ(12u, c.lines.size());
    for (const auto& line : c.lines) {
        // An edge runs along one axis from -1 to 1, the other two coordinates at +-1.
        int differing = 0;
        for (int i = 0; i < 3; i++) {
            EXPECT_NEAR(1.0f, std::fabs(line[0][i]), 1e-3f);
            if (std::fabs(line[0][i] - line[1][i]) > 1.0f)
                differing++;
        }
        EXPECT_EQ(1, differing);
    }
}

TEST_F(DisplayListTest, CapsulePiecesLieOnTheUnitCapsule)
{
    struct Case {
        const char* name;
        GLuint Render::*list;
        int z_sign;  // the cap's side; 0 for the body
    } cases[] = {
        {"capsule_top_list", &Render::capsule_top_list, 1},
        {"capsule_bottom_list", &Render::capsule_bottom_list, -1},
        {"capsule_body_list", &Render::capsule_body_list, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Captured c = capture(renderer->*k.list);
        ASSERT_FALSE(c.polygons.empty());
        for (const auto& poly : c.polygons) {
            for (const Vertex& v : poly) {
                if (k.z_sign == 0) {
                    EXPECT_NEAR(1.0f, std::sqrt(v[0] * v[0] + v[1] * v[1]), 2e-3f);
                    EXPECT_NEAR(1.0f, std::fabs(v[2]), 2e-3f);
                } else {
                    EXPECT_NEAR(1.0f, length(v), 2e-3f);
                    EXPECT_GE(v[2] * k.z_sign, -2e-3f);
                }
            }
        }
    }
}

TEST_F(DisplayListTest, RingTablesHoldTheHemisphereBands)
{
    const float(*t)[RING_TABLE_SIZE] = renderer->ring_tables;
    // Band 0, point 0: (1, 0, 0) on the lower ring, (0.8660254, 0, 0.5) on the upper one.
    EXPECT_FLOAT_EQ(1.0f, t[0][0]);
    EXPECT_FLOAT_EQ(0.0f, t[1][0]);
    EXPECT_FLOAT_EQ(0.0f, t[2][0]);
    EXPECT_NEAR(0.8660254f, t[4][0], 1e-6f);
    EXPECT_FLOAT_EQ(0.0f, t[5][0]);
    EXPECT_NEAR(0.5f, t[3][0], 1e-6f);
    for (int k = 0; k < 13; k++) {
        SCOPED_TRACE(k);
        // The upper ring of band 2 is the pole.
        EXPECT_NEAR(1.0f, t[3][26 + k], 1e-6f);
        EXPECT_NEAR(0.0f, t[4][26 + k], 1e-6f);
        EXPECT_NEAR(0.0f, t[5][26 + k], 1e-6f);
    }
    for (int table = 0; table < RING_TABLES; table++) {
        for (int band = 0; band < 3; band++) {
            SCOPED_TRACE(testing::Message() << "table " << table << " band " << band);
            EXPECT_NEAR(t[table][13 * band], t[table][13 * band + 12], 1e-5f);
        }
    }
    // The band's upper ring is the next band's lower ring.
    for (int k = 0; k < 13; k++) {
        EXPECT_FLOAT_EQ(t[3][k], t[2][13 + k]);
        EXPECT_FLOAT_EQ(t[4][k], t[0][13 + k]);
    }
    EXPECT_FLOAT_EQ(6.2831855f / 12.0f, renderer->ring_step);
}

TEST_F(DisplayListTest, GlobalRingTablesAreTheRenderersCopy)
{
    for (int table = 0; table < RING_TABLES; table++)
        for (int i = 0; i < RING_TABLE_SIZE; i++)
            ASSERT_EQ(renderer->ring_tables[table][i], ring_tables[table][i]);
}

}  // namespace
