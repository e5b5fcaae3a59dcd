/*
 * Turns OBJ text from a file or from memory into an ObjMesh. load_obj_mesh reads the file in 64
 * KiB blocks under a byte cap and passes the text to read_obj_mesh. read_obj_mesh first comments
 * out skin-weight lines, then has tinyobj parse and triangulate the text with a material reader
 * that opens nothing. It refuses a model over the triangle cap or with any corner index out of
 * range, then copies the attribute arrays and each shape's corners into new arrays. If any
 * allocation fails, the partly built mesh goes to free_obj_mesh and the result is nullptr.
 */
#include "render/obj_load.h"
#include "simulation/paths.h"

#include <tiny_obj_loader.h>

#include <cstdio>
#include <new>
#include <sstream>
#include <string>

namespace {

// Model files are downloaded content: a "mtllib" line may name any file. The
// renderer uses no materials, so none is ever opened.
class NoMaterials : public tinyobj::MaterialReader {
public:
    // Reports success and adds no material, so a "mtllib" line neither opens a file nor stops the
    // parse.
    bool operator()(const std::string&, std::vector<tinyobj::material_t>*, std::map<std::string, int>*, std::string*,
                    std::string*) override
    {
        return true;
    }
};

float* copy_floats(const std::vector<tinyobj::real_t>& v)
{
    // At least one float is allocated, so an empty array still gives a non-null pointer, and null
    // means only that allocation failed.
    float* out = new (std::nothrow) float[v.empty() ? 1 : v.size()];
    if (out)
        for (size_t i = 0; i < v.size(); i++)
            out[i] = (float)v[i];
    return out;
}

// Skin weights ("vw", an extension of the parser) are never used, and the parser turns their joint
// numbers into ints unchecked: such lines become comments before parsing.
void drop_skin_weights(std::string* text)
{
    size_t i = 0;
    while (i < text->size()) {
        while (i < text->size() && ((*text)[i] == ' ' || (*text)[i] == '\t'))
            i++;
        // A line counts as skin weights only when "vw" after its leading blanks is followed by a
        // space or tab. For example, "  vw 0 1" becomes "  #w 0 1", while "vwx" and a bare "vw" at
        // the very end of the text are left alone.
        if (i + 2 < text->size() && (*text)[i] == 'v' && (*text)[i + 1] == 'w' &&
            ((*text)[i + 2] == ' ' || (*text)[i + 2] == '\t'))
            (*text)[i] = '#';
        // For a CRLF ending, this first stops at '\r'; the next pass finds '\n' straight away, so
        // the following line is still checked.
        i = text->find_first_of("\r\n", i);
        if (i == std::string::npos)
            break;
        i++;
    }
}

// -1 is the parser's mark for an absent attribute and is allowed only for normals and texture
// coordinates. The bound is the number of whole entries. For example, 7 floats with 3 per entry
// give 2 entries, so index 2 is refused.
bool in_range(int index, size_t floats, int per, bool optional)
{
    if (index < 0)
        return optional && index == -1;
    return (size_t)index < floats / (size_t)per;
}

}  // namespace

ObjMesh* load_obj_mesh(const char* path)
{
    if (!path)
        return nullptr;
    FILE* f = fopen_regular(path, "rb");
    if (!f)
        return nullptr;
    std::string text;
    char block[65536];
    size_t got;
    while ((got = fread(block, 1, sizeof block, f)) > 0) {
        // The cap is checked before the block is appended, so the text never grows past
        // OBJ_FILE_MAX_BYTES.
        if (text.size() + got > OBJ_FILE_MAX_BYTES) {
            fclose(f);
            fprintf(stderr, "Refused model %s: larger than %d bytes\n", path, OBJ_FILE_MAX_BYTES);
            return nullptr;
        }
        text.append(block, got);
    }
    // ferror separates a read error from end of file; a read error returns nullptr without a
    // message.
    const bool failed = ferror(f) != 0;
    fclose(f);
    if (failed)
        return nullptr;
    return read_obj_mesh(text.data(), text.size(), path);
}

ObjMesh* read_obj_mesh(const char* data, size_t size, const char* name)
{
    if (!data || size > OBJ_FILE_MAX_BYTES)
        return nullptr;
    // drop_skin_weights edits the text in place, and the caller's data is const, so the text is
    // copied first.
    std::string text(data, size);
    drop_skin_weights(&text);
    std::istringstream in(text);
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warn, err;
    NoMaterials no_materials;
    // The final true asks for triangulation. Parser warnings and errors are not printed.
    if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, &in, &no_materials, true))
        return nullptr;
    size_t triangles = 0;
    for (const tinyobj::shape_t& s : shapes)
        triangles += s.mesh.indices.size() / 3;
    if (triangles > OBJ_MAX_TRIANGLES) {
        fprintf(stderr, "Refused model %s: %zu triangles, more than %d\n", name ? name : "(memory)", triangles,
                OBJ_MAX_TRIANGLES);
        return nullptr;
    }
    // The loader accepts indices beyond the arrays; every one is checked before anything is drawn.
    for (const tinyobj::shape_t& s : shapes) {
        // A shape whose corner count is not a multiple of three is refused.
        if (s.mesh.indices.size() % 3 != 0)
            return nullptr;
        for (const tinyobj::index_t& ix : s.mesh.indices)
            if (!in_range(ix.vertex_index, attrib.vertices.size(), 3, false) ||
                !in_range(ix.normal_index, attrib.normals.size(), 3, true) ||
                !in_range(ix.texcoord_index, attrib.texcoords.size(), 2, true))
                return nullptr;
    }
    ObjMesh* mesh = new (std::nothrow) ObjMesh();
    if (!mesh)
        return nullptr;
    mesh->positions = copy_floats(attrib.vertices);
    mesh->normals = copy_floats(attrib.normals);
    mesh->texcoords = copy_floats(attrib.texcoords);
    // The shapes are value-initialised, so any shape not yet filled holds null corners when
    // free_obj_mesh runs on a failure.
    mesh->shapes = new (std::nothrow) ObjShape[shapes.empty() ? 1 : shapes.size()]();
    if (!mesh->positions || !mesh->normals || !mesh->texcoords || !mesh->shapes) {
        free_obj_mesh(mesh);
        return nullptr;
    }
    mesh->position_floats = (int)attrib.vertices.size();
    mesh->normal_floats = (int)attrib.normals.size();
    mesh->texcoord_floats = (int)attrib.texcoords.size();
    for (const tinyobj::shape_t& s : shapes) {
        // shape_count grows as each shape is taken, so it counts the shapes handed to the mesh.
        ObjShape& out = mesh->shapes[mesh->shape_count++];
        size_t n = s.mesh.indices.size();
        out.corners = new (std::nothrow) ObjCorner[n ? n : 1];
        if (!out.corners) {
            free_obj_mesh(mesh);
            return nullptr;
        }
        out.corner_count = (int)n;
        for (size_t i = 0; i < n; i++)
            out.corners[i] = {s.mesh.indices[i].vertex_index, s.mesh.indices[i].normal_index,
                              s.mesh.indices[i].texcoord_index};
    }
    return mesh;
}
