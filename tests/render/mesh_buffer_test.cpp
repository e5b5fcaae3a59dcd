/*
 * Tests MeshBuffer against a real GL context: it uploads coloured or textured vertices with 16-bit
 * indices into two buffer objects, binds them for one of three layouts, and draws all of them or a
 * quarter. A hidden window is opened once per suite, and each test starts from a fresh `init()`
 * and ends with `destroy()` plus a reset of GL bindings. Triangle counts come from a
 * GL_PRIMITIVES_GENERATED query and pixel colours from read-back. Helpers build vertex fans,
 * wrapping index lists and byte read-backs. Strides of 28 and 44 bytes are passed as the sizes of
 * ColoredVertex and TexturedVertex.
 */
#include "render/gl.h"
#include "render/mesh_buffer.h"
#include "tests/support/gl_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class MeshBufferTest : public testing::Test {
protected:
    // The window is opened once for the whole suite, and 0 means it opened; every test then shares
    // that context.
    static void SetUpTestSuite() { window_result = gl_test_window_open(64, 64); }
    static void TearDownTestSuite()
    {
        // Only a window that actually opened is closed.
        if (window_result == 0)
            gl_test_window_close();
    }
    void SetUp() override
    {
        // Failing here, rather than in the suite setup, reports the missing display on every test
        // instead of letting GL calls run without a context.
        ASSERT_EQ(0, window_result) << "needs a display (run under xvfb-run)";
        mb.init();
    }
    void TearDown() override
    {
        // The bindings and program are reset after destroy so that state one test leaves behind
        // cannot change the next. The error check then catches any GL error the test raised but
        // never looked at.
        mb.destroy();
        glUseProgram(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
    }

    // Triangles the GL assembles while f runs.
    template <class F>
    GLuint triangles_drawn(F f)
    {
        // GL_QUERY_RESULT blocks until the GL has finished the draws inside f, so the count is
        // complete when it is read.
        GLuint query = 0, count = 0;
        glGenQueries(1, &query);
        glBeginQuery(GL_PRIMITIVES_GENERATED, query);
        f();
        glEndQuery(GL_PRIMITIVES_GENERATED);
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &count);
        glDeleteQueries(1, &query);
        return count;
    }

    static int window_result;
    MeshBuffer mb;
};

// Starts non-zero, so SetUp fails unless SetUpTestSuite really opened the window.
int MeshBufferTest::window_result = 1;

// n vertices in a fan of small triangles around the origin, each with its own colour.
std::vector<ColoredVertex> colored_vertices(int n, float scale)
{
    // Positions cycle through i % 7 and i % 5, times scale. For example, i = 8 with scale 0.1
    // gives (0.1, 0.3, 0). Every vertex gets the same normal and colour.
    std::vector<ColoredVertex> v(n);
    for (int i = 0; i < n; i++) {
        v[i] = ColoredVertex{{scale * (float)(i % 7), scale * (float)(i % 5), 0}, {0, 0, 1}, {255, 0, 0, 255}};
    }
    return v;
}

std::vector<uint16_t> sequential_indices(int n, int vertex_count)
{
    // Indices wrap around the vertex count: n = 10 over 8 vertices gives 0..7, 0, 1.
    std::vector<uint16_t> idx(n);
    for (int i = 0; i < n; i++)
        idx[i] = (uint16_t)(i % vertex_count);
    return idx;
}

std::vector<unsigned char> buffer_bytes(GLenum target, GLuint name, size_t size)
{
    std::vector<unsigned char> bytes(size);
    // Binds the target, copies the first size bytes back from the buffer, then unbinds it so the
    // read leaves no binding behind.
    glBindBuffer(target, name);
    glGetBufferSubData(target, 0, (GLsizeiptr)size, bytes.data());
    glBindBuffer(target, 0);
    return bytes;
}

TEST_F(MeshBufferTest, SecondUploadKeepsTheNamesAndReplacesTheData)
{
    std::vector<ColoredVertex> first = colored_vertices(6, 1.0f);
    std::vector<uint16_t> first_idx = sequential_indices(6, 6);
    // The arguments are vertices, stride, vertex count, indices, index count and whether to keep
    // CPU copies; 0 means accepted.
    ASSERT_EQ(0, mb.upload(first.data(), 28, 6, first_idx.data(), 6, false));
    // The names are kept so the second upload can be shown to reuse both buffers rather than
    // generating new ones.
    const GLuint vb = mb.vertex_buffer, ib = mb.index_buffer;
    EXPECT_NE(0u, vb);
    EXPECT_NE(0u, ib);
    EXPECT_NE(vb, ib);

    std::vector<ColoredVertex> second = colored_vertices(3, 2.0f);
    const uint16_t second_idx[3] = {2, 1, 0};
    ASSERT_EQ(0, mb.upload(second.data(), 28, 3, second_idx, 3, false));
    EXPECT_EQ(vb, mb.vertex_buffer);
    EXPECT_EQ(ib, mb.index_buffer);
    EXPECT_EQ(3, mb.vertex_count);
    EXPECT_EQ(3, mb.index_count);
    GLint size = 0;
    glBindBuffer(GL_ARRAY_BUFFER, vb);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The store shrinks to exactly 3 × 28 = 84 bytes, so the second upload resizes the buffer
    // instead of writing into the old 168 bytes.
    EXPECT_EQ(3 * 28, size);
    EXPECT_EQ(0, memcmp(second.data(), buffer_bytes(GL_ARRAY_BUFFER, vb, 3 * 28).data(), 3 * 28));
    // Six bytes are the three 16-bit indices in the order 2, 1, 0.
    EXPECT_EQ(0, memcmp(second_idx, buffer_bytes(GL_ELEMENT_ARRAY_BUFFER, ib, 6).data(), 6));
    // Nothing of the upload is left bound for later client-side arrays.
    GLint bound = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(0, bound);
}

TEST_F(MeshBufferTest, KeptCopiesHoldPositionsNormalsAndIndices)
{
    TexturedVertex v[3];
    for (int i = 0; i < 3; i++) {
        const float f = (float)i;
        v[i] = TexturedVertex{{f, f + 1, f + 2}, {0, 1, 0}, {0.25f, 0.75f}, {1, 0, 0}};
    }
    const uint16_t idx[3] = {0, 2, 1};
    // 44 is the TexturedVertex stride; true asks for CPU copies of positions, normals and indices.
    ASSERT_EQ(0, mb.upload(v, 44, 3, idx, 3, true));
    ASSERT_NE(nullptr, mb.vertex_copy);
    ASSERT_NE(nullptr, mb.index_copy);
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        // Twelve bytes are three floats, so each copied position and normal must match the source
        // bit for bit.
        EXPECT_EQ(0, memcmp(v[i].position, mb.vertex_copy[i].position, 12));
        EXPECT_EQ(0, memcmp(v[i].normal, mb.vertex_copy[i].normal, 12));
        EXPECT_EQ(idx[i], mb.index_copy[i]);
    }
    // Uploading again without a kept copy frees the earlier copies and nulls both pointers.
    ASSERT_EQ(0, mb.upload(v, 44, 3, idx, 3, false));
    EXPECT_EQ(nullptr, mb.vertex_copy);
    EXPECT_EQ(nullptr, mb.index_copy);
}

TEST_F(MeshBufferTest, DrawAndDrawQuarterCountTriangles)
{
    struct Row {
        int indices, drawn, quarter;
    } rows[] = {{12, 4, 1}, {10, 3, 0}, {24, 8, 2}, {0, 0, 0}};
    std::vector<ColoredVertex> v = colored_vertices(8, 0.1f);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.indices);
        std::vector<uint16_t> idx = sequential_indices(r.indices, 8);
        ASSERT_EQ(0, mb.upload(v.data(), 28, 8, idx.data(), r.indices, false));
        // The layout must be bound before draw; each row re-binds because each upload refills the
        // buffers.
        mb.bind_plain();
        EXPECT_EQ((GLuint)r.drawn, triangles_drawn([&] { mb.draw(); }));
        EXPECT_EQ((GLuint)r.quarter, triangles_drawn([&] { mb.draw_quarter(); }));
    }
    // The client arrays that the plain layout leaves on are switched off so later tests start
    // without them.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
}

TEST_F(MeshBufferTest, ColoredLayoutDrawsItsVertexColours)
{
    // A green square over the middle of the window, in clip coordinates.
    const float p[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    ColoredVertex v[4];
    for (int i = 0; i < 4; i++)
        v[i] = ColoredVertex{{p[i][0], p[i][1], 0}, {0, 0, 1}, {0, 255, 0, 255}};
    const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_EQ(0, mb.upload(v, 28, 4, idx, 6, false));
    // Identity matrices make the vertex positions clip coordinates. The square from -0.5 to 0.5
    // then covers pixels 16 to 48 of the 64-pixel window, so (32, 32) lies inside it and (2, 2)
    // outside.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    mb.bind_colored();
    mb.draw();
    // Saves the frame under this name so a failing run can be inspected.
    gl_test_save_artefact("mesh_buffer_green_square");
    unsigned char centre[3], corner[3];
    gl_test_read_pixel(32, 32, centre);
    gl_test_read_pixel(2, 2, corner);
    // Pure green at the centre shows the colour came from the per-vertex colour array. The corner
    // keeps the black clear colour.
    EXPECT_EQ(0, centre[0]);
    EXPECT_EQ(255, centre[1]);
    EXPECT_EQ(0, corner[1]);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
}

GLuint link_program(const char* vertex_source)
{
    // Only a vertex shader is compiled. The link result is checked with EXPECT so the caller still
    // gets the program name to delete.
    GLuint shader = glCreateShader(GL_VERTEX_SHADER);
    glShaderSource(shader, 1, &vertex_source, nullptr);
    glCompileShader(shader);
    GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    glLinkProgram(program);
    // The shader can be deleted once attached; the linked program keeps working.
    glDeleteShader(shader);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(GL_TRUE, linked);
    return program;
}

GLint attrib_enabled(GLint location)
{
    // Starts at -1 so a query that wrote nothing is told apart from GL_FALSE.
    GLint enabled = -1;
    glGetVertexAttribiv((GLuint)location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    return enabled;
}

TEST_F(MeshBufferTest, TangentAttributeFollowsTheCurrentProgram)
{
    // The shader writes tangent into the colour, so the linker keeps the attribute active and
    // glGetAttribLocation returns a location for it.
    const GLuint with_tangent =
        link_program("#version 120\nattribute vec3 tangent;\n"
                     "void main() { gl_FrontColor = vec4(tangent, 1.0); gl_Position = gl_Vertex; }\n");
    const GLuint without = link_program("#version 120\nvoid main() { gl_Position = gl_Vertex; }\n");
    TexturedVertex v[3] = {};
    const uint16_t idx[3] = {0, 1, 2};
    // All-zero vertices are enough here, since only array state is checked.
    ASSERT_EQ(0, mb.upload(v, 44, 3, idx, 3, false));

    glUseProgram(with_tangent);
    const GLint tangent = glGetAttribLocation(with_tangent, "tangent");
    ASSERT_GE(tangent, 0);
    mb.bind_textured();
    EXPECT_EQ(GL_TRUE, attrib_enabled(tangent));
    GLint stride = 0;
    void* offset = nullptr;
    glGetVertexAttribiv((GLuint)tangent, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
    glGetVertexAttribPointerv((GLuint)tangent, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
    // A stride of 44 is the whole TexturedVertex. The pointer holds byte offset 32 into the bound
    // buffer, past a 12-byte position, a 12-byte normal and 8 bytes of texture coordinates.
    EXPECT_EQ(44, stride);
    EXPECT_EQ((void*)32, offset);
    EXPECT_EQ(GL_TRUE, glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_EQ(GL_FALSE, glIsEnabled(GL_COLOR_ARRAY));
    mb.draw();
    // After drawing, the tangent array is switched off again.
    EXPECT_EQ(GL_FALSE, attrib_enabled(tangent));

    // Without a "tangent" (or without any program) no attribute array is touched.
    const GLuint programs[] = {without, 0};
    for (GLuint program : programs) {
        SCOPED_TRACE(program);
        glUseProgram(program);
        // The test enables the array itself, so it staying enabled proves that bind_textured and
        // draw left it alone.
        glEnableVertexAttribArray((GLuint)tangent);
        mb.bind_textured();
        mb.draw();
        EXPECT_EQ(GL_TRUE, attrib_enabled(tangent));
        glDisableVertexAttribArray((GLuint)tangent);
        // Also shows that looking up the attribute with program 0 raised no GL error.
        EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
    }
    glUseProgram(0);
    glDeleteProgram(with_tangent);
    glDeleteProgram(without);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

TEST_F(MeshBufferTest, DestroyReleasesEverything)
{
    std::vector<ColoredVertex> v = colored_vertices(3, 1.0f);
    const uint16_t idx[3] = {0, 1, 2};
    ASSERT_EQ(0, mb.upload(v.data(), 28, 3, idx, 3, true));
    // The build arrays are filled by hand with new[], so destroy is expected to free and null them
    // too.
    mb.build_vertices = new TexturedVertex[3];
    mb.build_source = new MeshVertex[3];
    mb.build_indices = new uint16_t[3];
    mb.unique_count = 3;
    const GLuint vb = mb.vertex_buffer, ib = mb.index_buffer;
    mb.destroy();
    // glIsBuffer returning false shows both names were deleted, not only forgotten.
    EXPECT_EQ(GL_FALSE, glIsBuffer(vb));
    EXPECT_EQ(GL_FALSE, glIsBuffer(ib));
    EXPECT_EQ(0u, mb.vertex_buffer);
    EXPECT_EQ(0u, mb.index_buffer);
    EXPECT_EQ(nullptr, mb.vertex_copy);
    EXPECT_EQ(nullptr, mb.index_copy);
    EXPECT_EQ(nullptr, mb.build_vertices);
    EXPECT_EQ(nullptr, mb.build_source);
    EXPECT_EQ(nullptr, mb.build_indices);
    EXPECT_EQ(0, mb.index_count);
    // Destroying twice, or an empty buffer, is harmless.
    mb.destroy();
    MeshBuffer empty;
    empty.init();
    empty.destroy();
    EXPECT_EQ(0u, empty.vertex_buffer);
}

TEST_F(MeshBufferTest, RefusedSizesLeaveTheBufferEmpty)
{
    // One vertex past the limit; the tiny scale keeps positions small.
    std::vector<ColoredVertex> v = colored_vertices(MESH_MAX_VERTICES + 1, 0.001f);
    std::vector<uint16_t> idx = sequential_indices(6, 6);
    struct Row {
        const char* what;
        const void* vertices;
        int stride, vertex_count;
        const uint16_t* indices;
        int index_count;
        bool keep_copy;
    } rows[] = {
        {"more vertices than 16-bit indices reach", v.data(), 28, MESH_MAX_VERTICES + 1, idx.data(), 6, false},
        {"kept copy with a 12-byte stride", v.data(), 12, 6, idx.data(), 6, true},
        {"negative vertex count", v.data(), 28, -1, idx.data(), 6, false},
        {"negative index count", v.data(), 28, 6, idx.data(), -3, false},
        {"negative stride", v.data(), -28, 6, idx.data(), 6, false},
        {"null vertices", nullptr, 28, 6, idx.data(), 6, false},
        {"null indices", v.data(), 28, 6, nullptr, 6, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row starts from a good upload, so zero counts afterwards show a refusal empties the
        // buffer rather than keeping the old mesh.
        ASSERT_EQ(0, mb.upload(v.data(), 28, 6, idx.data(), 6, false));
        testing::internal::CaptureStderr();
        // Each row breaks one argument; the refusal returns 1 and writes a line containing
        // "Refused mesh" to stderr.
        EXPECT_EQ(1, mb.upload(r.vertices, r.stride, r.vertex_count, r.indices, r.index_count, r.keep_copy));
        EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("Refused mesh"));
        EXPECT_EQ(0, mb.vertex_count);
        EXPECT_EQ(0, mb.index_count);
        mb.bind_plain();
        // Drawing a refused buffer must produce no triangles.
        EXPECT_EQ(0u, triangles_drawn([&] { mb.draw(); }));
    }
    // The largest mesh 16-bit indices reach is taken.
    EXPECT_EQ(0, mb.upload(v.data(), 28, MESH_MAX_VERTICES, idx.data(), 6, true));
    EXPECT_EQ(MESH_MAX_VERTICES, mb.vertex_count);
    // An empty mesh uploads and draws nothing.
    EXPECT_EQ(0, mb.upload(nullptr, 28, 0, nullptr, 0, false));
    mb.bind_plain();
    EXPECT_EQ(0u, triangles_drawn([&] { mb.draw(); }));
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
}

}  // namespace
