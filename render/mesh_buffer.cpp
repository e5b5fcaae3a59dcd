#include "render/mesh_buffer.h"
#include "render/gl.h"

#include <cstdio>
#include <cstring>
#include <new>

// Byte offsets into the interleaved layouts, as the buffer pointer arguments want them.
#define BUFFER_OFFSET(n) ((const void*)(uintptr_t)(n))

void MeshBuffer::init()
{
    vertex_buffer = 0;
    index_buffer = 0;
    vertex_count = 0;
    index_count = 0;
    unique_count = 0;
    vertex_copy = nullptr;
    index_copy = nullptr;
    build_vertices = nullptr;
    build_source = nullptr;
    build_indices = nullptr;
    copy_vertex_capacity = 0;
    copy_index_capacity = 0;
    vertex_buffer_bytes = 0;
    index_buffer_bytes = 0;
}

// Fills the buffer bound to target with size bytes of data. An empty upload
// maps nothing: some drivers refuse to map a buffer of size 0. Storage of the
// same size is overwritten in place: a hair strand re-uploads every frame.
// Returns 0, or 1 when the buffer cannot be mapped.
static int fill_bound_buffer(GLenum target, const void* data, size_t size, int* stored_bytes)
{
    if (size > 0 && (size_t)*stored_bytes == size) {
        glBufferSubData(target, 0, (GLsizeiptr)size, data);
        return 0;
    }
    *stored_bytes = 0;
    glBufferData(target, (GLsizeiptr)size, nullptr, GL_STATIC_DRAW);
    if (size == 0)
        return 0;
    void* map = glMapBuffer(target, GL_WRITE_ONLY);
    if (!map)
        return 1;
    memcpy(map, data, size);
    glUnmapBuffer(target);
    *stored_bytes = (int)size;
    return 0;
}

// The counts say what a draw may read, so every failed upload zeroes them.
static int upload_failed(MeshBuffer* mb, const char* message)
{
    fputs(message, stderr);
    mb->vertex_count = 0;
    mb->index_count = 0;
    // What the storage holds is unknown now: the next upload refills it whole.
    mb->vertex_buffer_bytes = 0;
    mb->index_buffer_bytes = 0;
    return 1;
}

int MeshBuffer::upload(const void* vertices, int stride, int vertex_count_, const uint16_t* indices, int index_count_,
                       bool keep_copy)
{
    if (vertex_count_ < 0 || vertex_count_ > MESH_MAX_VERTICES || index_count_ < 0 || stride < 0 ||
        (vertex_count_ > 0 && !vertices) || (index_count_ > 0 && !indices) ||
        (keep_copy && stride < (int)sizeof(PlainVertex))) {
        fprintf(stderr, "Refused mesh of %d vertices of %d bytes and %d indices\n", vertex_count_, stride,
                index_count_);
        vertex_count = 0;
        index_count = 0;
        return 1;
    }
    vertex_count = vertex_count_;
    index_count = index_count_;

    if (vertex_buffer == 0)
        glGenBuffers(1, &vertex_buffer);
    if (vertex_buffer == 0) {
        fputs("Failed to create vertex buffer\n", stderr);
        return upload_failed(this, "Failed to lock vertex buffer\n");
    }
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer);
    const int vertex_failed =
        fill_bound_buffer(GL_ARRAY_BUFFER, vertices, (size_t)stride * (size_t)vertex_count, &vertex_buffer_bytes);
    // Left bound, the buffer would turn later client-side vertex arrays into offsets.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (vertex_failed)
        return upload_failed(this, "Failed to lock vertex buffer\n");

    if (index_buffer == 0)
        glGenBuffers(1, &index_buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer);
    const int index_failed =
        fill_bound_buffer(GL_ELEMENT_ARRAY_BUFFER, indices, 2 * (size_t)index_count, &index_buffer_bytes);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (index_failed || index_buffer == 0)
        return upload_failed(this, "Failed to lock index buffer\n");

    if (!keep_copy) {
        free_copies();
        return 0;
    }
    if (!vertex_copy || !index_copy || copy_vertex_capacity < vertex_count || copy_index_capacity < index_count) {
        free_copies();
        index_copy = new (std::nothrow) uint16_t[index_count];
        vertex_copy = new (std::nothrow) ColoredVertex[vertex_count]();
        if (!index_copy || !vertex_copy) {
            free_copies();
            return upload_failed(this, "Unable to allocate memory for mesh copy\n");
        }
        copy_vertex_capacity = vertex_count;
        copy_index_capacity = index_count;
    }
    if (index_count > 0)
        memcpy(index_copy, indices, 2 * (size_t)index_count);
    const unsigned char* src = (const unsigned char*)vertices;
    for (int i = 0; i < vertex_count; i++)
        memcpy(&vertex_copy[i], src + (size_t)i * (size_t)stride, sizeof(PlainVertex));
    return 0;
}

// The "tangent" attribute of the current GLSL program, or -1 when there is
// no program or it has no such attribute.
static GLint current_tangent_location()
{
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    if (program == 0)
        return -1;
    return glGetAttribLocation((GLuint)program, "tangent");
}

static void bind_common(const MeshBuffer* mb, int stride)
{
    glBindBuffer(GL_ARRAY_BUFFER, mb->vertex_buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mb->index_buffer);
    glVertexPointer(3, GL_FLOAT, stride, BUFFER_OFFSET(0));
    glNormalPointer(GL_FLOAT, stride, BUFFER_OFFSET(12));
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
}

void MeshBuffer::bind_textured()
{
    bind_common(this, sizeof(TexturedVertex));
    glTexCoordPointer(2, GL_FLOAT, sizeof(TexturedVertex), BUFFER_OFFSET(24));
    const GLint tangent = current_tangent_location();
    if (tangent >= 0) {
        glVertexAttribPointer((GLuint)tangent, 3, GL_FLOAT, GL_FALSE, sizeof(TexturedVertex), BUFFER_OFFSET(32));
        glEnableVertexAttribArray((GLuint)tangent);
    }
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
}

void MeshBuffer::bind_plain()
{
    bind_common(this, sizeof(PlainVertex));
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
}

void MeshBuffer::bind_colored()
{
    bind_common(this, sizeof(ColoredVertex));
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(ColoredVertex), BUFFER_OFFSET(24));
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
}

void MeshBuffer::draw()
{
    glDrawElements(GL_TRIANGLES, index_count, GL_UNSIGNED_SHORT, BUFFER_OFFSET(0));
    const GLint tangent = current_tangent_location();
    if (tangent >= 0)
        glDisableVertexAttribArray((GLuint)tangent);
}

void MeshBuffer::draw_quarter() { glDrawElements(GL_TRIANGLES, index_count / 4, GL_UNSIGNED_SHORT, BUFFER_OFFSET(0)); }

void MeshBuffer::free_copies()
{
    delete[] vertex_copy;
    delete[] index_copy;
    vertex_copy = nullptr;
    index_copy = nullptr;
    copy_vertex_capacity = 0;
    copy_index_capacity = 0;
}

void MeshBuffer::destroy()
{
    free_copies();
    delete[] build_vertices;
    delete[] build_source;
    delete[] build_indices;
    build_vertices = nullptr;
    build_source = nullptr;
    build_indices = nullptr;
    if (vertex_buffer != 0)
        glDeleteBuffers(1, &vertex_buffer);
    if (index_buffer != 0)
        glDeleteBuffers(1, &index_buffer);
    vertex_buffer = 0;
    index_buffer = 0;
    vertex_buffer_bytes = 0;
    index_buffer_bytes = 0;
    // A draw after this must find nothing to read.
    vertex_count = 0;
    index_count = 0;
    unique_count = 0;
}
