/*
 * Checks that the renderer's prebuilt display lists send the expected geometry down the pipeline.
 * `capture` replays a list in feedback mode under a -2..2 orthographic view and maps the feedback
 * back to object coordinates. The tests then check triangle counts, radii, winding and edge layout
 * on the captured polygons and lines. The ring-table tests read the renderer's arrays directly and
 * compare them with the global copy. The last test draws each sphere list and a quad-strip sphere
 * under identical state and requires the two pictures to match pixel for pixel.
 */
#include "render/gl.h"
#include "render/renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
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
        // Culling still applies in feedback mode, so leaving it on would drop back faces from the
        // capture.
        glDisable(GL_CULL_FACE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-2, 2, -2, 2, -2, 2);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // 1 << 20 floats is the room for everything one list emits; overflowing it makes
        // glRenderMode return a negative count.
        std::vector<GLfloat> buf(1 << 20);
        glFeedbackBuffer((GLsizei)buf.size(), GL_3D, buf.data());
        glRenderMode(GL_FEEDBACK);
        glCallList(list);
        GLint n = glRenderMode(GL_RENDER);
        EXPECT_GE(n, 0) << "feedback buffer overflowed";
        Captured out;
        auto vertex = [&](GLint i) {
            // Window x 0..kWidth maps back to -2..2, so x = kWidth / 2 gives 0. Depth 0..1 maps to
            // z = 2..-2, because this glOrtho puts object z = 2 at depth 0; depth 0.5 gives z = 0.
            return Vertex{buf[i] / render_test::kWidth * 4.0f - 2.0f, buf[i + 1] / render_test::kHeight * 4.0f - 2.0f,
                          2.0f - 4.0f * buf[i + 2]};
        };
        for (GLint i = 0; i < n;) {
            // Parsing stops at an unknown token, because its payload length, and so the next
            // token's position, is not known.
            GLint token = (GLint)buf[i++];
            if (token == GL_POLYGON_TOKEN) {
                // A GL_3D polygon record is a count followed by that many x, y, z triples.
                GLint count = (GLint)buf[i++];
                std::vector<Vertex> poly;
                for (GLint k = 0; k < count; k++, i += 3)
                    poly.push_back(vertex(i));
                out.polygons.push_back(poly);
            } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                // A line record always carries exactly two vertices, six floats.
                out.lines.push_back({vertex(i), vertex(i + 3)});
                i += 6;
            } else if (token == GL_PASS_THROUGH_TOKEN) {
                // A pass-through token carries one value.
                i += 1;
            } else {
                ADD_FAILURE() << "unexpected feedback token " << token;
                break;
            }
        }
        return out;
    }

    // Used for the radius checks: unit-sphere vertices should come back with length 1 within the
    // feedback round-off.
    static float length(const Vertex& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
};

TEST_F(DisplayListTest, IcoSphereHas320UnitTrianglesAtDepthTwo)
{
    EXPECT_EQ(2, renderer->sphere_detail);
    Captured c = capture(renderer->ico_sphere_list);
    // 20 icosahedron faces times 4 per subdivision level, twice: 20 * 4 * 4 = 320.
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
    // The lists are deleted and the state reset so the capture sees lists made at depth 0. The
    // same pair runs again after restoring depth 2, so later tests get the default lists back.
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
            // This sum is three times the centroid; only the sign of the dot product below
            // matters, so the factor is harmless.
            centre[i] = p[0][i] + p[1][i] + p[2][i];
        }
        // e1 x e2 points outward for a counter-clockwise face by the right-hand rule, giving a
        // positive dot product with the centroid.
        float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        EXPECT_GT(n[0] * centre[0] + n[1] * centre[1] + n[2] * centre[2], 0.0f);
    }
}

TEST_F(DisplayListTest, FlatPrimitivesHaveTheirTriangleCounts)
{
    struct Case {
        const char* name;
        // A pointer to member lets one loop read each list from the fixture's renderer.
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
            // Only the first endpoint is checked; every coordinate of a cube corner is +-1.
            EXPECT_NEAR(1.0f, std::fabs(line[0][i]), 1e-3f);
            // Along the edge's axis the endpoints differ by 2, and on the other axes by about 0.
            // For example (-1, 1, 1) to (1, 1, 1) counts exactly one axis.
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
                // Body vertices lie on the radius-1 cylinder and only at its rims, |z| = 1.
                if (k.z_sign == 0) {
                    EXPECT_NEAR(1.0f, std::sqrt(v[0] * v[0] + v[1] * v[1]), 2e-3f);
                    EXPECT_NEAR(1.0f, std::fabs(v[2]), 2e-3f);
                } else {
                    EXPECT_NEAR(1.0f, length(v), 2e-3f);
                    // Cap vertices lie on the unit sphere and on their own side of z = 0, within
                    // the tolerance.
                    EXPECT_GE(v[2] * k.z_sign, -2e-3f);
                }
            }
        }
    }
}

TEST_F(DisplayListTest, RingTablesHoldTheHemisphereBands)
{
    // As these assertions read the tables, 0..2 hold a band's lower ring, 3..5 its upper ring with
    // z in 3. Each band is 13 points starting at 13 * band.
    const float(*t)[RING_TABLE_SIZE] = renderer->ring_tables;
    // Band 0, point 0: (1, 0, 0) on the lower ring, (0.8660254, 0, 0.5) on the upper one.
    EXPECT_FLOAT_EQ(1.0f, t[0][0]);
    EXPECT_FLOAT_EQ(0.0f, t[1][0]);
    EXPECT_FLOAT_EQ(0.0f, t[2][0]);
    EXPECT_NEAR(0.8660254f, t[4][0], 1e-6f);
    EXPECT_FLOAT_EQ(0.0f, t[5][0]);
    EXPECT_NEAR(0.5f, t[3][0], 1e-6f);
    // Points 26..38 are band 2; all 13 sit at (0, 0, 1).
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
            // Twelve steps of 30 degrees close the ring, so point 12 repeats point 0.
            EXPECT_NEAR(t[table][13 * band], t[table][13 * band + 12], 1e-5f);
        }
    }
    // The band's upper ring is the next band's lower ring.
    for (int k = 0; k < 13; k++) {
        // Band 0's upper ring is band 1's lower ring.
        EXPECT_FLOAT_EQ(t[3][k], t[2][13 + k]);
        EXPECT_FLOAT_EQ(t[4][k], t[0][13 + k]);
    }
    // 6.2831855f is 2 pi as a float; one step is 30 degrees.
    EXPECT_FLOAT_EQ(6.2831855f / 12.0f, renderer->ring_step);
}

TEST_F(DisplayListTest, GlobalRingTablesAreTheRenderersCopy)
{
    // Exact equality is required, and ASSERT stops at the first mismatch instead of reporting
    // thousands.
    for (int table = 0; table < RING_TABLES; table++)
        for (int i = 0; i < RING_TABLE_SIZE; i++)
            ASSERT_EQ(renderer->ring_tables[table][i], ring_tables[table][i]);
}

// The UV spheres as the GL draws them from quad strips, for the comparison below: stacks of `slices`
// quads from longitude 90 degrees clockwise seen from +z, caps as fans where `caps` is set.
void strip_sphere_point(double polar_deg, double theta_deg, float s, float t)
{
    // polar is measured from +z and theta around it. For example polar 90, theta 90 gives (0, 1,
    // 0), which serves as both normal and vertex.
    const double k = 3.14159265358979323846 / 180.0, polar = polar_deg * k, theta = theta_deg * k;
    float p[3] = {(float)(std::sin(polar) * std::cos(theta)), (float)(std::sin(polar) * std::sin(theta)),
                  (float)std::cos(polar)};
    glTexCoord2f(s, t);
    glNormal3fv(p);
    glVertex3fv(p);
}

// The coarse sphere is first 15, step 15, 10 stacks, covering 15..165 degrees, with fans closing
// 0..15 and 165..180. The fine sphere is 0, 7.5, 24 stacks, covering 0..180 with no fans.
void draw_strip_sphere(double first_polar, double stack_deg, int stacks, int slices, bool caps)
{
    if (caps) {
        // The top fan ring is at polar 15 degrees, 12 steps of 30 degrees with theta rising, and t
        // = 1 - 15/180.
        glBegin(GL_TRIANGLE_FAN);
        glTexCoord2f(0.5f, 1.0f);
        glNormal3d(0.0, 0.0, 1.0);
        glVertex3d(0.0, 0.0, 1.0);
        for (int k = 0; k <= 12; k++)
            strip_sphere_point(15.0, 90.0 + 30.0 * k, (float)k / 12.0f, (float)(1.0 - 15.0 / 180.0));
        glEnd();
    }
    for (int stack = 0; stack < stacks; stack++) {
        const double upper = first_polar + stack_deg * stack, lower = upper + stack_deg;
        glBegin(GL_QUAD_STRIP);
        for (int k = 0; k <= slices; k++) {
            // theta falls from 90 by 360/slices per column, and s falls from 1 to 0 in step with
            // it.
            const double theta = 90.0 - 360.0 * k / slices;
            const float s = 1.0f - (float)k / (float)slices;
            // t = 1 - polar/180, so the north pole has t = 1. The lower point comes before the
            // upper one in each column.
            strip_sphere_point(lower, theta, s, (float)(1.0 - lower / 180.0));
            strip_sphere_point(upper, theta, s, (float)(1.0 - upper / 180.0));
        }
        glEnd();
    }
    if (caps) {
        glBegin(GL_TRIANGLE_FAN);
        glTexCoord2f(0.5f, 0.0f);
        glNormal3d(0.0, 0.0, -1.0);
        glVertex3d(0.0, 0.0, -1.0);
        for (int k = 0; k <= 12; k++)
            strip_sphere_point(165.0, 90.0 - 30.0 * k, 1.0f - (float)k / 12.0f, (float)(1.0 - 165.0 / 180.0));
        glEnd();
    }
}

std::vector<unsigned char> read_window()
{
    std::vector<unsigned char> rgb(size_t(render_test::kWidth) * render_test::kHeight * 3);
    // glFinish makes every queued draw complete before the read.
    glFinish();
    // Alignment 1 keeps rows unpadded, matching the buffer's size of exactly width * height * 3
    // bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, render_test::kWidth, render_test::kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

// Each sphere list is drawn as one triangle list; lit, flat or smooth, textured, cut by each joint's
// clip plane and seen from a slant, it must give the very pixels of the quad strips it replaced.
TEST_F(DisplayListTest, SphereListsDrawWhatTheirQuadStripsDrew)
{
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    std::vector<unsigned char> texels(64 * 64 * 3);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            unsigned char* t = &texels[3 * (y * 64 + x)];
            // The texture has a red and green gradient plus an 8-texel checker in blue, so any
            // texture-coordinate difference shows up in the pixels.
            t[0] = (unsigned char)(x * 4);
            t[1] = (unsigned char)(y * 4);
            t[2] = ((x / 8 + y / 8) & 1) ? 255 : 40;
        }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 64, 64, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // w = 0 makes LIGHT0 directional.
    const GLfloat light[4] = {0.4f, 0.7f, 1.0f, 0.0f}, white[4] = {1, 1, 1, 1};
    struct Case {
        const char* name;
        GLuint Render::*list;
        bool fine, textured;
        int clip_row;  // -1: none
    } cases[] = {
        {"sphere, flat", &Render::sphere_list, false, false, -1},
        {"sphere, clip row 0", &Render::sphere_list, false, false, 0},
        {"sphere, clip row 1", &Render::sphere_list, false, false, 1},
        {"sphere, clip row 2", &Render::sphere_list, false, false, 2},
        {"sphere, clip row 3", &Render::sphere_list, false, false, 3},
        {"fine sphere, textured", &Render::fine_sphere_list, true, true, -1},
        {"fine sphere, textured, clip row 2", &Render::fine_sphere_list, true, true, 2},
    };
    // A plane (a, b, c, d) keeps points where ax + by + cz + d >= 0. The rows keep z >= 0, z <= 0,
    // y <= 0 and y >= 0.
    const double planes[4][4] = {{0, 0, 1, 0}, {0, 0, -1, 0}, {0, -1, 0, 0}, {0, 1, 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<unsigned char> pictures[2];
        // Pass 0 draws the list and pass 1 the strips, each with the same matrices, light,
        // material and clip setup.
        for (int reference = 0; reference < 2; reference++) {
            glViewport(0, 0, render_test::kWidth, render_test::kHeight);
            glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glFrustum(-0.4, 0.4, -0.3, 0.3, 1.0, 10.0);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glLightfv(GL_LIGHT0, GL_POSITION, light);
            glTranslatef(0.1f, -0.05f, -3.2f);
            glRotatef(37.0f, 1.0f, 0.3f, 0.2f);
            glEnable(GL_LIGHTING);
            glEnable(GL_LIGHT0);
            glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_CULL_FACE);
            // Under flat shading each primitive takes a single vertex's lit colour, which makes
            // the plain cases sensitive to vertex order. The textured cases use smooth shading.
            glShadeModel(k.textured ? GL_SMOOTH : GL_FLAT);
            if (k.textured)
                glEnable(GL_TEXTURE_2D);
            if (k.clip_row >= 0) {
                glClipPlane(GL_CLIP_PLANE0, planes[k.clip_row]);
                glEnable(GL_CLIP_PLANE0);
            }
            if (reference)
                draw_strip_sphere(k.fine ? 0.0 : 15.0, k.fine ? 7.5 : 15.0, k.fine ? 24 : 10, k.fine ? 24 : 12,
                                  !k.fine);
            else
                glCallList(renderer->*k.list);
            // Clip plane, texture and lighting are switched off so the next case starts without
            // them. Depth test and culling stay on.
            glDisable(GL_CLIP_PLANE0);
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_LIGHTING);
            pictures[reference] = read_window();
        }
        int differing = 0, drawn = 0;
        for (size_t at = 0; at < pictures[0].size(); at += 3) {
            differing += memcmp(&pictures[0][at], &pictures[1][at], 3) != 0;
            // The window's corner shows the clear colour.
            drawn += memcmp(&pictures[1][at], &pictures[1][0], 3) != 0;
        }
        // Without enough covered pixels a zero difference count would prove little.
        EXPECT_GT(drawn, 1000) << "the sphere covers too little of the window to compare";
        EXPECT_EQ(differing, 0);
    }
    // The textured cases leave smooth shading behind, so flat shading is set back here.
    glShadeModel(GL_FLAT);
    glDeleteTextures(1, &tex);
}

}  // namespace
