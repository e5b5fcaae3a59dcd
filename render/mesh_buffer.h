#ifndef RENDER_MESH_BUFFER_H
#define RENDER_MESH_BUFFER_H

// One triangle mesh in OpenGL buffer objects for the shader renderers: a
// vertex buffer and a 16-bit index buffer, uploaded with static usage and
// drawn as indexed triangles in one of three interleaved vertex layouts.
// A MeshBuffer lives inside its owner's record: init once, upload (again
// whenever the mesh changes; the buffer names are reused), bind and draw each
// frame, destroy before the GL context goes. Main thread, context current.

#include <cstdint>

// 16-bit indices address at most this many vertices.
#define MESH_MAX_VERTICES 65536
// A shadow volume has three vertices per triangle, so 16-bit indices reach this many triangles.
#define MESH_MAX_SHADOW_TRIANGLES (MESH_MAX_VERTICES / 3)

// The 44-byte layout; the "tangent" attribute feeds bump-mapped programs.
struct TexturedVertex {
    float position[3];
    float normal[3];
    float uv[2];
    float tangent[3];
};

// The 24-byte layout, e.g. shadow volumes.
struct PlainVertex {
    float position[3];
    float normal[3];
};

// The 28-byte layout; also the record of a kept vertex copy (colour unset there).
struct ColoredVertex {
    float position[3];
    float normal[3];
    uint8_t color[4];  // r, g, b, a
};

// The 32-byte source vertex the shader renderers' mesh builders read.
struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
};

static_assert(sizeof(TexturedVertex) == 44, "textured vertex layout is 44 bytes");
static_assert(sizeof(PlainVertex) == 24, "plain vertex layout is 24 bytes");
static_assert(sizeof(ColoredVertex) == 28, "coloured vertex layout is 28 bytes");
static_assert(sizeof(MeshVertex) == 32, "builder source vertex is 32 bytes");

struct MeshBuffer {
    unsigned int vertex_buffer;      // GL buffer name, 0 until created
    unsigned int index_buffer;       // GL buffer name, 0 until created
    int vertex_count;                // of the last upload
    int index_count;                 // 16-bit indices of the last upload, three per triangle
    int unique_count;                // the mesh builders' merged vertex count; only cleared here
    ColoredVertex* vertex_copy;      // positions and normals of the upload, null unless kept
    uint16_t* index_copy;            // indices of the upload, null unless kept
    TexturedVertex* build_vertices;  // the builders' output, owned, freed by destroy
    MeshVertex* build_source;        // the builders' merged source vertices, owned
    uint16_t* build_indices;         // the builders' indices, owned
    int copy_vertex_capacity;        // records vertex_copy can hold, so a same-size upload reuses it
    int copy_index_capacity;         // indices index_copy can hold
    int vertex_buffer_bytes;         // storage of the GL buffers, refilled in place at the same size
    int index_buffer_bytes;

    /// Sets every field to zero or null (no GL call).
    void init();
    /// Uploads vertex_count vertices of stride bytes and index_count 16-bit
    /// indices, creating the buffer objects on first use and reusing them after.
    /// keep_copy keeps the indices and each vertex's first 24 bytes (position,
    /// normal) in vertex_copy / index_copy, reusing copies that are large enough;
    /// otherwise earlier copies are freed. An upload of the same byte sizes as the
    /// last one refills the GL storage in place and allocates nothing.
    /// Returns 0, or 1 with both counts 0 (message on standard error) when the
    /// buffers cannot be created or mapped, or the sizes are refused (more than
    /// MESH_MAX_VERTICES vertices, a negative count or stride, a null array with
    /// a non-zero count, a kept copy with a stride below 24).
    int upload(const void* vertices, int stride, int vertex_count, const uint16_t* indices, int index_count,
               bool keep_copy);
    /// Binds both buffers with the 44-byte layout; the current program's "tangent" attribute, if any, at byte 32.
    void bind_textured();
    /// Binds both buffers with the 24-byte layout.
    void bind_plain();
    /// Binds both buffers with the 28-byte layout, colour as 4 unsigned bytes at byte 24.
    void bind_colored();
    /// Draws the bound buffers as triangles, then disables the current program's "tangent" array.
    void draw();
    /// Draws the first index_count / 4 indices (the plain triangles of a closed shadow-volume mesh).
    void draw_quarter();
    /// Frees vertex_copy and index_copy.
    void free_copies();
    /// Frees the copies and the build arrays and deletes both buffer objects; safe on an empty buffer.
    void destroy();
};

#endif
