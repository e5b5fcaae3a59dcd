// The OBJ reader on files the test writes: what it refuses (indices outside
// the arrays, models beyond 16-bit meshes, oversized files) and what it keeps
// (relative indices, corners without normals or texture coordinates).
#include "render/obj_load.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// A file of this test, removed when the object goes.
struct TempObj {
    explicit TempObj(const std::string& text)
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        path = std::string(info->test_suite_name()) + "." + info->name() + "-" + std::to_string(getpid()) + ".obj";
        FILE* f = fopen(path.c_str(), "wb");
        if (f) {
            fwrite(text.data(), 1, text.size(), f);
            fclose(f);
        }
    }
    ~TempObj() { remove(path.c_str()); }
    std::string path;
};

const char* kTriangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";

TEST(ObjLoad, CornersOutsideTheArraysAreRefused)
{
    struct Case {
        const char* faces;
        bool loads;
    } cases[] = {
        {"f 1 2 3\n", true},
        {"f -3 -2 -1\n", true},
        {"f 1 2 4\n", false},
        {"f -4 -2 -1\n", false},
        {"vn 0 0 1\nf 1//1 2//1 3//2\n", false},
        {"vt 0 0\nf 1/1 2/1 3/2\n", false},
        {"vt 0 0\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faces);
        TempObj file(std::string(kTriangle) + c.faces);
        ObjMesh* mesh = load_obj_mesh(file.path.c_str());
        EXPECT_EQ(c.loads, mesh != nullptr);
        if (mesh) {
            ASSERT_EQ(1, mesh->shape_count);
            ASSERT_EQ(3, mesh->shapes[0].corner_count);
            for (int k = 0; k < 3; k++)
                EXPECT_EQ(k, mesh->shapes[0].corners[k].vertex);
        }
        free_obj_mesh(mesh);
    }
}

TEST(ObjLoad, CornersWithoutNormalsOrCoordinatesSayNone)
{
    TempObj file(std::string(kTriangle) + "f 1 2 3\n");
    ObjMesh* mesh = load_obj_mesh(file.path.c_str());
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(0, mesh->normal_floats);
    EXPECT_EQ(-1, mesh->shapes[0].corners[0].normal);
    EXPECT_EQ(-1, mesh->shapes[0].corners[0].texcoord);
    free_obj_mesh(mesh);
}

// n separate triangles in one grid of vertices.
std::string triangles(int n)
{
    std::string text;
    for (int i = 0; i < n; i++)
        text += "v " + std::to_string(i) + " 0 0\nv " + std::to_string(i) + " 1 0\nv " + std::to_string(i) +
                " 0 1\nf -3 -2 -1\n";
    return text;
}

TEST(ObjLoad, ModelsBeyondSixteenBitMeshesAreRefusedWithOneLine)
{
    {
        TempObj file(triangles(OBJ_MAX_TRIANGLES));
        ObjMesh* mesh = load_obj_mesh(file.path.c_str());
        ASSERT_NE(nullptr, mesh);
        EXPECT_EQ(3 * OBJ_MAX_TRIANGLES, mesh->shapes[0].corner_count);
        free_obj_mesh(mesh);
    }
    TempObj file(triangles(OBJ_MAX_TRIANGLES + 1));
    testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, load_obj_mesh(file.path.c_str()));
    EXPECT_EQ("Refused model " + file.path + ": 21846 triangles, more than 21845\n",
              testing::internal::GetCapturedStderr());
}

TEST(ObjLoad, FilesLargerThanTheCapAreNotParsed)
{
    TempObj file(std::string(kTriangle) + "f 1 2 3\n");
    // Comment bytes past the cap: a valid model, but too large a download to parse.
    ASSERT_EQ(0, truncate(file.path.c_str(), OBJ_FILE_MAX_BYTES + 1));
    testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, load_obj_mesh(file.path.c_str()));
    EXPECT_EQ("Refused model " + file.path + ": larger than 16777216 bytes\n", testing::internal::GetCapturedStderr());
    ASSERT_EQ(0, truncate(file.path.c_str(), OBJ_FILE_MAX_BYTES));
    ObjMesh* mesh = load_obj_mesh(file.path.c_str());
    EXPECT_NE(nullptr, mesh);
    free_obj_mesh(mesh);
    EXPECT_EQ(nullptr, load_obj_mesh("no-such-model.obj"));
    EXPECT_EQ(nullptr, load_obj_mesh(nullptr));
}

TEST(ObjLoad, MaterialLibrariesAreNeverOpened)
{
    // A library naming a file outside the folder: read, it would fail or leak; it is skipped.
    TempObj file(std::string("mtllib ../../../../etc/passwd\nusemtl x\n") + kTriangle + "f 1 2 3\n");
    ObjMesh* mesh = load_obj_mesh(file.path.c_str());
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(3, mesh->shapes[0].corner_count);
    free_obj_mesh(mesh);
}

TEST(ObjLoad, SkinWeightLinesAreIgnored)
{
    // The parser would turn the joint number 1e24 into an int; the reader never uses weights.
    TempObj file(std::string(kTriangle) + "vw 0 1e24 0.5\n \tvw 1 2 0.5\r\nf 1 2 3\n");
    ObjMesh* mesh = load_obj_mesh(file.path.c_str());
    ASSERT_NE(nullptr, mesh);
    EXPECT_EQ(3, mesh->shapes[0].corner_count);
    free_obj_mesh(mesh);
}

}  // namespace
