// What the shader renderer draws at once instead of queueing: the avatar
// heads of the interface, 3-D lines, the dojo's square frame and ring, the sun
// billboard and the floor plane. Each draw leaves GL as the next one expects.
#include "shader/direct_draws.h"
#include "render/gl.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "render/render_basic.h"
#include "render/texture.h"
#include "shader/render_shader.h"
#include "shader/world_shader.h"

// Zeroes the whole vertex before setting the position, so normal and texture coordinates stay zero
// unless the caller writes them afterwards.
static void set_xyz(MeshVertex* v, float x, float y, float z)
{
    memset(v, 0, sizeof *v);
    v->position[0] = x, v->position[1] = y, v->position[2] = z;
}

void square_frame_vertices(float x, float y, float z, float width, float size, MeshVertex out[SQUARE_FRAME_VERTICES])
{
    // h is half the side and t the band thickness; for size 10 and width 2, h = 5 and t = 0.1, so
    // the bottom band spans y - 5 to y - 4.9.
    const float h = size * 0.5f, t = width * 0.05f;
    const float corners[SQUARE_FRAME_VERTICES][2] = {
        {x - h, y - h}, {x + h, y - h}, {x + h, y - h + t}, {x - h, y - h + t},  // bottom
        {x + h, y - h}, {x + h, y + h}, {x + h - t, y + h}, {x + h - t, y - h},  // right
        {x + h, y + h}, {x - h, y + h}, {x - h, y + h - t}, {x + h, y + h - t},  // top
        {x - h, y + h}, {x - h, y - h}, {x - h + t, y - h}, {x - h + t, y + h},  // left
    };
    // Every vertex shares the plane z; the four corners of each band make one quad for the
    // GL_QUADS draw in draw_square.
    for (int k = 0; k < SQUARE_FRAME_VERTICES; k++)
        set_xyz(&out[k], corners[k][0], corners[k][1], z);
}

int disk_ring_vertices(int slices, float first_radius, float second_radius, MeshVertex* out)
{
    // The clamp keeps the output within the 2 x (DISK_MAX_SLICES + 1) vertices callers size their
    // arrays for.
    if (slices > DISK_MAX_SLICES)
        slices = DISK_MAX_SLICES;
    // The fixed-function renderer's walk: the angle summed in float steps of 2 pi / slices.
    DiskStrip strip = disk_3d_strip(slices);
    DiskPair p;
    int n = 0;
    // Each step of the strip writes two vertices, the outer point with v = 1 and the inner with v
    // = 0, so the returned count is always even.
    while (disk_3d_next(&strip, first_radius, second_radius, &p)) {
        set_xyz(&out[n], p.outer[0], p.outer[1], 0.0f);
        out[n].uv[0] = p.u, out[n].uv[1] = 1.0f;
        n++;
        set_xyz(&out[n], p.inner[0], p.inner[1], 0.0f);
        out[n].uv[0] = p.u, out[n].uv[1] = 0.0f;
        n++;
    }
    return n;
}

// Returns v rescaled to the given length; a zero vector gives a zero result rather than dividing
// by zero.
static void scaled(const float v[3], float length, float out[3])
{
    const float len = sqrtf(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int k = 0; k < 3; k++)
        out[k] = len > 0.0f ? v[k] / len * length : 0.0f;
}

void sun_sprite_vertices(const float d[3], MeshVertex out[SUN_SPRITE_VERTICES])
{
    float u[3], v[3];
    const float across[3] = {d[1], -d[0], 0.0f};  // d x (0, 0, 1)
    // u lies across the sun direction in the horizontal plane. When d has no x or y part, across
    // is zero, u and v both come out zero, and all six vertices fall on the centre.
    scaled(across, SUN_SPRITE_HALF, u);
    // up is d x u, perpendicular to both, so u and v span the plane facing the sun direction.
    const float up[3] = {d[1] * u[2] - d[2] * u[1], d[2] * u[0] - d[0] * u[2], d[0] * u[1] - d[1] * u[0]};
    scaled(up, SUN_SPRITE_HALF, v);
    // The centre is d scaled by SUN_SPRITE_DISTANCE, so it sits 550 units out only when d has unit
    // length.
    const float c[3] = {SUN_SPRITE_DISTANCE * d[0], SUN_SPRITE_DISTANCE * d[1], SUN_SPRITE_DISTANCE * d[2]};
    // Signs of u and v and the texture corner of each vertex.
    const float rows[SUN_SPRITE_VERTICES][4] = {{1, 1, 0, 0},   {-1, 1, 1, 0}, {-1, -1, 1, 1},
                                                {-1, -1, 1, 1}, {1, -1, 0, 1}, {1, 1, 0, 0}};
    // The rows make two triangles, (+u+v, -u+v, -u-v) and (-u-v, +u-v, +u+v), with texture corner
    // (0, 0) at +u+v.
    for (int k = 0; k < SUN_SPRITE_VERTICES; k++) {
        const float* r = rows[k];
        set_xyz(&out[k], c[0] + r[0] * u[0] + r[1] * v[0], c[1] + r[0] * u[1] + r[1] * v[1],
                c[2] + r[0] * u[2] + r[1] * v[2]);
        out[k].uv[0] = r[2], out[k].uv[1] = r[3];
    }
}

void floor_plane_vertices(const float centre[3], MeshVertex out[FLOOR_PLANE_VERTICES])
{
    // a is the inner square's half side and b the outer edge; each band is a trapezoid split into
    // two triangles, giving the ten triangles in all.
    const float a = 100.0f, b = 20000.0f;
    const float offsets[FLOOR_PLANE_VERTICES][2] = {
        {-a, -a}, {a, -a},  {a, a},   {a, a},   {-a, a},  {-a, -a},  // inner square
        {-a, -a}, {-b, -b}, {b, -b},  {b, -b},  {a, -a},  {-a, -a},  // bottom band
        {a, -a},  {b, -b},  {b, b},   {b, b},   {a, a},   {a, -a},   // right band
        {a, a},   {b, b},   {-b, b},  {-b, b},  {-a, a},  {a, a},    // top band
        {-a, a},  {-b, b},  {-b, -b}, {-b, -b}, {-a, -a}, {-a, a},   // left band
    };
    for (int k = 0; k < FLOOR_PLANE_VERTICES; k++) {
        set_xyz(&out[k], centre[0] + offsets[k][0], centre[1] + offsets[k][1], centre[2]);
        // The normal is set after set_xyz, which would otherwise leave it zero.
        out[k].normal[2] = 1.0f;
    }
}

static void unbind_buffers()
{
    // With no buffer bound, the array pointers set after this are read as addresses in client
    // memory, which the static vertex arrays below rely on.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Sets the pointers only; each caller enables the client states it wants.
static void point_arrays(const MeshVertex* v)
{
    const GLsizei stride = sizeof(MeshVertex);
    glVertexPointer(3, GL_FLOAT, stride, v->position);
    glNormalPointer(GL_FLOAT, stride, v->normal);
    glTexCoordPointer(2, GL_FLOAT, stride, v->uv);
}

// The direct primitives share everything but the size per axis, the stretch and the mesh.
static void draw_direct(RenderShader* r, const float* pos, const float* rot, const float size[3], float k,
                        MeshPair* pair, int pass, Texture* tex, Texture* bump)
{
    // Nothing is drawn in the shadow pass.
    if (pass == PASS_SHADOW)
        return;
    // The uniforms are set only when a program was bound; with none, the mesh is drawn with the
    // state as it stands.
    const GLuint program = bind_lit_program(r, pass, tex, bump);
    if (program) {
        // The first konstant component carries the stretch k from the caller.
        glUniform4f(glGetUniformLocation(program, "konstant"), k, 0.0f, -0.0f, 0.0f);
        const float* ambient = get_world_shader()->ambient_color;
        // The current colour is scaled by the world ambient colour; its alpha passes through
        // unscaled.
        glUniform4f(glGetUniformLocation(program, "globalcolor"), current_color[0] * ambient[0],
                    current_color[1] * ambient[1], current_color[2] * ambient[2], current_color[3]);
        glUniform3f(glGetUniformLocation(program, "lightdir"), 0.0f, -1.0f, 0.8f);
    }
    float m[16];
    // rot is read four floats per row; column c of the column-major matrix takes rot's column c
    // times size[c], and pos fills the last column. For box sides (2, 4, 6) the scales are (1, 2,
    // 3).
    for (int c = 0; c < 3; c++) {
        for (int row = 0; row < 3; row++)
            m[4 * c + row] = rot[4 * row + c] * size[c];
        m[4 * c + 3] = 0.0f;
    }
    m[12] = pos[0], m[13] = pos[1], m[14] = pos[2], m[15] = 1.0f;
    // The transform goes into texture unit 0's matrix, not the modelview, where the lit programs
    // read it.
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(m);
    glMatrixMode(GL_MODELVIEW);
    pair->mesh.bind_textured();
    pair->mesh.draw();
    // The textured pass leaves unit 1 enabled, so it is switched off here before unit 0 is
    // reselected.
    if (pass == PASS_TEXTURED) {
        glActiveTexture(GL_TEXTURE1);
        glDisable(GL_TEXTURE_2D);
        glActiveTexture(GL_TEXTURE0);
    }
    // The texture matrix goes back to identity so later draws are not moved by this record's
    // transform.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    glUseProgram(0);
    unbind_buffers();
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void RenderShader::draw_capsule_direct(const float* pos, const float*, const float*, const float* rot, float length,
                                       float radius, int pass, Texture* tex, Texture* bump, int)
{
    const float size[3] = {radius, radius, radius};
    // k = length / radius x 0.5 - 1; length 4 and radius 1 give k = 1, and length 2 with radius 1
    // gives 0.
    draw_direct(this, pos, rot, size, length / radius * 0.5f - 1.0f, &capsule_meshes[2], pass, tex, bump);
}

void RenderShader::draw_box_direct(const float* pos, const float*, const float*, const float* rot, const float* sides,
                                   int pass, Texture* tex, Texture* bump, int)
{
    const float size[3] = {sides[0] * 0.5f, sides[1] * 0.5f, sides[2] * 0.5f};
    draw_direct(this, pos, rot, size, 0.0f, &box_meshes[1], pass, tex, bump);
}

void RenderShader::draw_sphere_direct(const float* pos, const float*, const float*, const float* rot, float radius,
                                      int pass, Texture* tex, Texture* bump, int)
{
    const float size[3] = {radius, radius, radius};
    draw_direct(this, pos, rot, size, 0.0f, &sphere_meshes[3], pass, tex, bump);
}

void RenderShader::draw_line_3d(const float* a, const float* b, float width)
{
    // Lighting and face culling are enabled again afterwards whatever their state before the call.
    set_material(current_color[0], current_color[1], current_color[2], current_color[3]);
    texture_unbind();
    glLineWidth(width);
    glBegin(GL_LINES);
    glVertex3fv(a);
    glVertex3fv(b);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
}

void RenderShader::draw_square(float x, float y, float z, float, float width, float size)
{
    // The arrays stay pointed at these after the call, so they outlive it.
    static MeshVertex v[SQUARE_FRAME_VERTICES];
    square_frame_vertices(x, y, z, width, size, v);
    unbind_buffers();
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(MeshVertex), v[0].position);
    // Drawn with no program and no lighting, so the frame takes the current colour; lighting is
    // switched back on afterwards.
    glUseProgram(0);
    glDisable(GL_LIGHTING);
    glDrawArrays(GL_QUADS, 0, SQUARE_FRAME_VERTICES);
    glEnable(GL_LIGHTING);
}

void RenderShader::draw_disk_3d(const float* pos, float outer_radius, float inner_radius, int segments, int, float,
                                float, int additive, Texture* tex)
{
    static MeshVertex v[2 * (DISK_MAX_SLICES + 1)];
    // Culling is off so the ring shows from both sides.
    glDisable(GL_CULL_FACE);
    push_transform(pos, identity_rotation);
    set_material(current_color[0], current_color[1], current_color[2], current_color[3]);
    // additive selects GL_ONE as destination factor, otherwise ordinary alpha blending.
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
    if (tex) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, tex->id);
    } else {
        texture_unbind();
    }
    // The ring is built after the 90-degree turn about z, so its vertices take that rotation on
    // top of pos.
    const int n = disk_ring_vertices(segments, outer_radius, inner_radius, v);
    // An empty strip (zero slices) skips the array setup and draw; the matrix is still popped.
    if (n > 0) {
        unbind_buffers();
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        // Client states act on the client-active unit, so unit 0 is chosen before its texture
        // coordinate array is enabled.
        glClientActiveTexture(GL_TEXTURE0);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        point_arrays(v);
        glDrawArrays(GL_QUAD_STRIP, 0, n);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
}

void RenderShader::draw_sun_sprite()
{
    static MeshVertex v[SUN_SPRITE_VERTICES];
    // The billboard follows the world shader's sun direction each call; its normals are zero.
    sun_sprite_vertices(get_world_shader()->sun_light_dir, v);
    unbind_buffers();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    point_arrays(v);
    glDrawArrays(GL_TRIANGLES, 0, SUN_SPRITE_VERTICES);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
}

void RenderShader::draw_floor_plane(const float* centre)
{
    // The arrays stay enabled and pointed at these after the call.
    static MeshVertex v[FLOOR_PLANE_VERTICES];
    floor_plane_vertices(centre, v);
    unbind_buffers();
    // All four arrays are disabled first so pointers left by earlier draws are not read; only
    // positions and normals are enabled again.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(MeshVertex), v[0].position);
    glNormalPointer(GL_FLOAT, sizeof(MeshVertex), v[0].normal);
    // No program or colour is set here: the floor takes the caller's program and glColor, as the
    // occlusion and floor draws of the finish pass arrange.
    glDrawArrays(GL_TRIANGLES, 0, FLOOR_PLANE_VERTICES);
}
