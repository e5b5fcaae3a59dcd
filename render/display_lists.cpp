/*
 * Compiles the renderer's shared unit primitives into GL display lists whose names live in Render,
 * and fills Render's ring tables, which the capsule lists here and the bump-mapped capsule mesh
 * both read. build_display_lists takes a name for each of the twelve lists through list_ids, then
 * compiles them one by one. build_ring_tables has to run before the capsule body and caps are
 * compiled. delete_display_lists and reset_render_state walk the same twelve names, plus the
 * per-player body-part lists, to free or forget them.
 */
#include "render/gl.h"
#include "render/renderer.h"

#include <cmath>
#include <initializer_list>

// The unit primitives every renderer draws from. The lists hold vertex data
// only (positions, normals, texture coordinates) and change no GL state; the
// callers set their own state, scale and place them.

static const double kDegree = 3.14159265358979323846 / 180.0;
// The capsule's texture runs 0..0.2 over the top cap, 0.2..0.8 along the body and
// 0.8..1 over the bottom cap; each of the three bands takes a third of a cap.
static const float kCapBandS = 0.06666667f;

// Emits one face split depth times: each level halves every edge, so a face becomes 4^depth
// triangles (depth 2: 16). Every vertex's normal is its own position.
void subdivide_sphere_triangle(const float* a, const float* b, const float* c, int depth)
{
    // A depth of zero or below ends the recursion and emits the corners in the order given,
    // keeping the caller's winding.
    if (depth < 1) {
        glNormal3fv(a);
        glVertex3fv(a);
        glNormal3fv(b);
        glVertex3fv(b);
        glNormal3fv(c);
        glVertex3fv(c);
        return;
    }
    float ab[3], bc[3], ca[3];
    const float* ends[3][2] = {{a, b}, {b, c}, {c, a}};
    float* mids[3] = {ab, bc, ca};
    for (int m = 0; m < 3; m++) {
        double p[3];
        for (int i = 0; i < 3; i++)
            p[i] = ((double)ends[m][0][i] + (double)ends[m][1][i]) * 0.5;
        // Dividing by the length moves the midpoint out onto the unit sphere; the plain mean of
        // two ends would sit inside it.
        double len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        for (int i = 0; i < 3; i++)
            mids[m][i] = (float)(p[i] / len);
    }
    // Every child keeps the parent's corner orientation, the third being the middle triangle of
    // the three midpoints, so winding survives every level.
    subdivide_sphere_triangle(a, ab, ca, depth - 1);
    subdivide_sphere_triangle(ab, b, bc, depth - 1);
    subdivide_sphere_triangle(ab, bc, ca, depth - 1);
    subdivide_sphere_triangle(ca, bc, c, depth - 1);
}

static void build_ico_sphere(Render* r)
{
    const float X = 0.525731112119133606f;
    const float Z = 0.850650808352039932f;
    static const int faces[20][3] = {{0, 4, 1}, {0, 9, 4},  {9, 5, 4},  {4, 5, 8},  {4, 8, 1},  {8, 10, 1}, {8, 3, 10},
                                     {5, 3, 8}, {5, 2, 3},  {2, 7, 3},  {7, 10, 3}, {7, 6, 10}, {7, 11, 6}, {11, 0, 6},
                                     {0, 1, 6}, {6, 1, 10}, {9, 0, 11}, {9, 11, 2}, {9, 2, 5},  {7, 2, 11}};
    const float v[12][3] = {{-X, 0, Z}, {X, 0, Z},   {-X, 0, -Z}, {X, 0, -Z}, {0, Z, X},  {0, Z, -X},
                            {0, -Z, X}, {0, -Z, -X}, {Z, X, 0},   {-Z, X, 0}, {Z, -X, 0}, {-Z, -X, 0}};
    // sphere_detail is the subdivision depth, so the list holds 20 x 4^detail triangles (detail 1:
    // 80).
    glNewList(r->ico_sphere_list, GL_COMPILE);
    glBegin(GL_TRIANGLES);
    // Reversed corners make every face counter-clockwise seen from outside.
    for (const int* f : faces)
        subdivide_sphere_triangle(v[f[2]], v[f[1]], v[f[0]], r->sphere_detail);
    glEnd();
    glEndList();
}

// Three latitude bands of the +z hemisphere by incremental rotation, so no
// point needs its own trigonometry.
static void build_ring_tables(Render* r)
{
    // ring_step is both the azimuth between neighbouring points of a ring and the elevation
    // between rings; its cosine and sine stay in Render as well.
    r->ring_step = 6.2831855f / (float)r->cylinder_slices;
    r->ring_step_cos = cosf(r->ring_step);
    r->ring_step_sin = sinf(r->ring_step);
    const float c = r->ring_step_cos;
    const float s = r->ring_step_sin;
    float cos_phi = 1.0f, sin_phi = 0.0f;
    for (int band = 0; band < 3; band++) {
        float x = cos_phi, y = 0.0f;
        // Thirteen points, each the last one turned by the cached cosine and sine, so no point
        // calls sinf or cosf; the radius stays cos of the band's elevation.
        for (int k = 0; k < 13; k++) {
            r->ring_tables[0][13 * band + k] = x;
            r->ring_tables[1][13 * band + k] = y;
            r->ring_tables[2][13 * band + k] = sin_phi;
            float nx = x * c - y * s;
            y = x * s + y * c;
            x = nx;
        }
        // The angle-sum rule gives the elevation one ring_step higher; it is this band's upper
        // ring and the next band's lower one. Band 0's lower ring lies at z 0 with radius 1, its
        // upper at z = sin(step); band 2's upper ring is three steps up.
        float next_cos = cos_phi * c - sin_phi * s;
        float next_sin = sin_phi * c + cos_phi * s;
        x = next_cos;
        y = 0.0f;
        for (int k = 0; k < 13; k++) {
            // The upper ring is stored z first, then x and y, in tables 3-5; ring_point puts it
            // back in x, y, z order.
            r->ring_tables[3][13 * band + k] = next_sin;
            r->ring_tables[4][13 * band + k] = x;
            r->ring_tables[5][13 * band + k] = y;
            float nx = x * c - y * s;
            y = x * s + y * c;
            x = nx;
        }
        cos_phi = next_cos;
        sin_phi = next_sin;
    }
}

// One point of a UV sphere: position and normal alike.
static void sphere_point(double polar_deg, double theta_deg, float s, float t)
{
    // polar is measured from +z and theta round it from +x; the point lies on the unit sphere, so
    // it serves as its own normal.
    double polar = polar_deg * kDegree, theta = theta_deg * kDegree;
    float p[3] = {(float)(std::sin(polar) * std::cos(theta)), (float)(std::sin(polar) * std::sin(theta)),
                  (float)std::cos(polar)};
    glTexCoord2f(s, t);
    glNormal3fv(p);
    glVertex3fv(p);
}

// One stack of a UV sphere, quads from longitude 90 degrees clockwise seen from +z, once around,
// inside a glBegin(GL_TRIANGLES). Each quad is the two triangles the GL makes of a quad strip's quad,
// vertices in its order with the upper ring's next point last, so the picture is the strip's; one
// triangle list for the whole sphere is one draw where the strips were one each.
static void sphere_stack(double upper_polar, double stack_deg, int slices)
{
    double lower_polar = upper_polar + stack_deg;
    // t falls from 1 at +z to 0 at -z: the stack from polar 15 to 30 spans t 0.917 to 0.833.
    const float lower_t = (float)(1.0 - lower_polar / 180.0), upper_t = (float)(1.0 - upper_polar / 180.0);
    for (int k = 0; k < slices; k++) {
        // theta runs down from 90, clockwise seen from +z, while s falls from 1 to 0; slice 3 of
        // 12 spans theta 0 to -30 and s 0.75 to 0.667.
        const double theta0 = 90.0 - 360.0 * k / slices, theta1 = 90.0 - 360.0 * (k + 1) / slices;
        const float s0 = 1.0f - (float)k / (float)slices, s1 = 1.0f - (float)(k + 1) / (float)slices;
        sphere_point(lower_polar, theta1, s1, lower_t);
        sphere_point(lower_polar, theta0, s0, lower_t);
        sphere_point(upper_polar, theta1, s1, upper_t);
        sphere_point(lower_polar, theta0, s0, lower_t);
        sphere_point(upper_polar, theta0, s0, upper_t);
        sphere_point(upper_polar, theta1, s1, upper_t);
    }
}

static void build_sphere(Render* r)
{
    glNewList(r->sphere_list, GL_COMPILE);
    // Each pole is a fan, since a quad there would collapse; the rims at polar 15 and 165 meet
    // stacks 1 and 10.
    glBegin(GL_TRIANGLE_FAN);
    glTexCoord2f(0.5f, 1.0f);
    glNormal3d(0.0, 0.0, 1.0);
    glVertex3d(0.0, 0.0, 1.0);
    // Point k sits at theta 90+30k, where stack slice 12-k starts with s = 1-(12-k)/12 = k/12, so
    // the texture matches across the seam.
    for (int k = 0; k <= 12; k++)
        sphere_point(15.0, 90.0 + 30.0 * k, (float)k / 12.0f, (float)(1.0 - 15.0 / 180.0));
    glEnd();
    glBegin(GL_TRIANGLES);
    // Ten stacks of 15 degrees cover polar 15 to 165.
    for (int stack = 1; stack <= 10; stack++)
        sphere_stack(15.0 * stack, 15.0, 12);
    glEnd();
    glBegin(GL_TRIANGLE_FAN);
    glTexCoord2f(0.5f, 0.0f);
    glNormal3d(0.0, 0.0, -1.0);
    glVertex3d(0.0, 0.0, -1.0);
    // This rim turns the other way, theta falling, so the fan faces outward along -z, with s
    // counting down.
    for (int k = 0; k <= 12; k++)
        sphere_point(165.0, 90.0 - 30.0 * k, 1.0f - (float)k / 12.0f, (float)(1.0 - 165.0 / 180.0));
    glEnd();
    glEndList();
}

static void build_fine_sphere(Render* r)
{
    glNewList(r->fine_sphere_list, GL_COMPILE);
    glBegin(GL_TRIANGLES);
    // 24 stacks of 7.5 degrees run pole to pole without fans: at each pole one ring shrinks to a
    // point and one triangle of each quad there has no area. 24 x 24 x 2 = 1152 triangles.
    for (int stack = 0; stack < 24; stack++)
        sphere_stack(7.5 * stack, 7.5, 24);
    glEnd();
    glEndList();
}

static void build_octagon(Render* r)
{
    glNewList(r->octagon_list, GL_COMPILE);
    glBegin(GL_TRIANGLE_FAN);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glTexCoord2f(0.5f, 0.5f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    // The ninth point repeats the first to close the fan; the rim starts at (0, 1) and turns
    // counter-clockwise seen from +z.
    for (int i = 0; i <= 8; i++) {
        double a = 45.0 * i * kDegree;
        float x = (float)-std::sin(a), y = (float)std::cos(a);
        glTexCoord2f(0.5f + 0.5f * x, 0.5f + 0.5f * y);
        glVertex3f(x, y, 0.0f);
    }
    glEnd();
    glEndList();
}

static void build_marker_quad(Render* r)
{
    // Two triangles sharing the diagonal from (-1, -1) to (1, 1), both counter-clockwise seen from
    // +z; texture coordinates map -1..1 to 0..1.
    static const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {1, 1}, {-1, 1}, {-1, -1}};
    glNewList(r->marker_quad_list, GL_COMPILE);
    glBegin(GL_TRIANGLES);
    glNormal3f(0.0f, 0.0f, 1.0f);
    for (const float* p : corners) {
        glTexCoord2f((p[0] + 1.0f) / 2.0f, (p[1] + 1.0f) / 2.0f);
        glVertex3f(p[0], p[1], 0.0f);
    }
    glEnd();
    glEndList();
}

static void build_wire_box(Render* r)
{
    static const float square[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    glNewList(r->wire_box_list, GL_COMPILE);
    glBegin(GL_LINES);
    // The cube's twelve edges: four round each z face, then the four verticals, 24 vertices with
    // no normal or texture coordinate.
    for (float z : {1.0f, -1.0f}) {
        for (int i = 0; i < 4; i++) {
            glVertex3f(square[i][0], square[i][1], z);
            glVertex3f(square[(i + 1) % 4][0], square[(i + 1) % 4][1], z);
        }
    }
    for (const float* p : square) {
        glVertex3f(p[0], p[1], 1.0f);
        glVertex3f(p[0], p[1], -1.0f);
    }
    glEnd();
    glEndList();
}

static void build_xz_disc(Render* r)
{
    glNewList(r->xz_disc_list, GL_COMPILE);
    glBegin(GL_TRIANGLE_FAN);
    glNormal3f(0.0f, -1.0f, 0.0f);
    glTexCoord2f(0.5f, 0.5f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    // 25 points make 24 segments of 15 degrees, the last repeating the first.
    for (int i = 0; i <= 24; i++) {
        double a = 15.0 * i * kDegree;
        float x = (float)-std::sin(a), z = (float)std::cos(a);
        glTexCoord2f(0.5f + 0.5f * x, 0.5f + 0.5f * z);
        glVertex3f(x, 0.0f, z);
    }
    glEnd();
    glEndList();
}

static void build_ring(Render* r)
{
    glNewList(r->ring_list, GL_COMPILE);
    glBegin(GL_QUAD_STRIP);
    glNormal3f(0.0f, 0.0f, 1.0f);
    // 33 pairs give 32 quads of 11.25 degrees between radius 1 and 0.8; texture coordinates follow
    // position as on a disc, so the ring shows the band of a disc texture between those radii.
    for (int i = 0; i <= 32; i++) {
        double a = 11.25 * i * kDegree;
        float sx = (float)std::sin(a), cy = (float)std::cos(a);
        for (float radius : {1.0f, 0.8f}) {
            float x = sx * radius, y = cy * radius;
            glTexCoord2f(0.5f + 0.5f * x, 0.5f + 0.5f * y);
            glVertex3f(x, y, 0.0f);
        }
    }
    glEnd();
    glEndList();
}

static void build_xz_ring(Render* r)
{
    glNewList(r->xz_ring_list, GL_COMPILE);
    glBegin(GL_QUAD_STRIP);
    glNormal3f(0.0f, -1.0f, 0.0f);
    for (int i = 0; i <= 12; i++) {
        double a = 30.0 * i * kDegree;
        float sx = (float)std::sin(a), cz = (float)std::cos(a);
        glVertex3f(sx, 0.0f, cz);
        glVertex3f(sx * 0.4f, 0.0f, cz * 0.4f);
    }
    glEnd();
    glEndList();
}

static void build_capsule_body(Render* r)
{
    const float slices = (float)r->cylinder_slices;
    glNewList(r->capsule_body_list, GL_COMPILE);
    glBegin(GL_QUAD_STRIP);
    // Only band 0's lower ring, the first 13 entries, is read: unit radius at the equator, radial
    // normals, from z 1 to -1. t = k/slices reaches 1 only with 12 slices.
    for (int k = 0; k < 13; k++) {
        double x = r->ring_tables[0][k], y = r->ring_tables[1][k];
        glNormal3d(x, y, 0.0);
        glTexCoord2f(0.2f, (float)k / slices);
        glVertex3d(x, y, 1.0);
        glTexCoord2f(0.8f, (float)k / slices);
        glVertex3d(x, y, -1.0);
    }
    glEnd();
    glEndList();
}

// Point k of band b's ring: lower (nearer the equator) or upper (nearer the pole).
static void ring_point(const Render* r, int band, int k, bool upper, double p[3])
{
    int i = 13 * band + k;
    if (upper) {
        p[0] = r->ring_tables[4][i];
        p[1] = r->ring_tables[5][i];
        p[2] = r->ring_tables[3][i];
    } else {
        p[0] = r->ring_tables[0][i];
        p[1] = r->ring_tables[1][i];
        p[2] = r->ring_tables[2][i];
    }
}

static void cap_vertex(const double p[3], double z_sign, float s, float t)
{
    // Cap points lie on a unit sphere round the end's centre, so the normal is the position;
    // z_sign mirrors both for the bottom cap.
    glNormal3d(p[0], p[1], z_sign * p[2]);
    glTexCoord2f(s, t);
    glVertex3d(p[0], p[1], z_sign * p[2]);
}

static void build_capsule_caps(Render* r)
{
    const float slices = (float)r->cylinder_slices;
    glNewList(r->capsule_top_list, GL_COMPILE);
    // s starts at the body's 0.2 and drops one band width per band: band 0 spans 0.2 to 0.133,
    // band 2 ends near 0.
    float s = 0.2f;
    for (int band = 0; band < 3; band++) {
        glBegin(GL_QUAD_STRIP);
        for (int k = 0; k < 13; k++) {
            double upper[3], lower[3];
            ring_point(r, band, k, true, upper);
            ring_point(r, band, k, false, lower);
            cap_vertex(upper, 1.0, s - kCapBandS, (float)k / slices);
            cap_vertex(lower, 1.0, s, (float)k / slices);
        }
        glEnd();
        s -= kCapBandS;
    }
    glEndList();

    glNewList(r->capsule_bottom_list, GL_COMPILE);
    s = 0.8f;
    for (int band = 0; band < 3; band++) {
        glBegin(GL_QUAD_STRIP);
        for (int k = 0; k < 13; k++) {
            double upper[3], lower[3];
            ring_point(r, band, k, true, upper);
            ring_point(r, band, k, false, lower);
            // Mirroring in z reverses each quad's winding, so the bottom cap lists the lower point
            // first, opposite to the top, to keep faces outward; s climbs from 0.8 toward 1.
            cap_vertex(lower, -1.0, s, (float)k / slices);
            cap_vertex(upper, -1.0, s + kCapBandS, (float)k / slices);
        }
        glEnd();
        s += kCapBandS;
    }
    glEndList();
}

// The twelve list ids in member order.
static void list_ids(Render* r, uint32_t* out[12])
{
    // The one table of names shared by build, delete and reset, so all three touch the same twelve
    // lists.
    uint32_t* ids[12] = {&r->ico_sphere_list, &r->sphere_list,       &r->fine_sphere_list, &r->octagon_list,
                         &r->xz_disc_list,    &r->ring_list,         &r->xz_ring_list,     &r->marker_quad_list,
                         &r->wire_box_list,   &r->capsule_body_list, &r->capsule_top_list, &r->capsule_bottom_list};
    for (int i = 0; i < 12; i++)
        out[i] = ids[i];
}

void build_display_lists(Render* r)
{
    uint32_t* lists[12];
    list_ids(r, lists);
    // Every name is taken before any list is compiled.
    for (uint32_t* id : lists)
        *id = glGenLists(1);
    build_ico_sphere(r);
    // Must precede build_capsule_body and build_capsule_caps, which read these tables.
    build_ring_tables(r);
    build_sphere(r);
    build_fine_sphere(r);
    build_octagon(r);
    build_marker_quad(r);
    build_wire_box(r);
    build_xz_disc(r);
    build_ring(r);
    build_xz_ring(r);
    build_capsule_body(r);
    build_capsule_caps(r);
}

void delete_display_lists(Render* r)
{
    uint32_t* lists[12];
    list_ids(r, lists);
    for (uint32_t* id : lists) {
        // Name 0 is skipped and every name is zeroed afterwards, so a second call deletes nothing
        // twice.
        if (*id)
            glDeleteLists(*id, 1);
        *id = 0;
    }
    for (int p = 0; p < RENDER_PLAYERS; p++) {
        for (int b = 0; b < RENDER_BODY_PARTS; b++) {
            if (r->obj_lists[p][b])
                glDeleteLists(r->obj_lists[p][b], 1);
            r->obj_lists[p][b] = 0;
        }
    }
}

void reset_render_state(Render* r)
{
    uint32_t* lists[12];
    list_ids(r, lists);
    // Names are zeroed without glDeleteLists, so no GL call touches the old lists; the body-part
    // lists are forgotten the same way, and only the twelve shared lists are built again.
    for (uint32_t* id : lists)
        *id = 0;
    for (int p = 0; p < RENDER_PLAYERS; p++)
        for (int b = 0; b < RENDER_BODY_PARTS; b++)
            r->obj_lists[p][b] = 0;
    build_display_lists(r);
}
