// The scene written for POV-Ray from the built-in world with three objects: the lines, their order
// and numbers, the colour rules, the impact rings, the animation, and Debian's povray rendering the
// files with the project's own glossy.inc.

#include "scene/povray.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_flow.h"
#include "base/camera.h"
#include "base/chatlog.h"
#include "base/colors.h"
#include "base/options.h"
#include "gui/screens.h"
#include "net/flow.h"
#include "net/game_state.h"
#include "render/renderer.h"
#include "scene/frame.h"
#include "simulation/blood_pool.h"
#include "simulation/envobj.h"
#include "simulation/ghosts.h"
#include "simulation/physics.h"
#include "tests/app/gl_game.h"
#include "tests/render/render_test_env.h"
#include "tests/support/classic_world_fixture.h"
#include "tests/support/gl_window.h"
#include "tests/support/layer_hooks.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes. A file that cannot be opened yields an empty string, so later
// line checks fail instead of crashing.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Splits on '\n' with getline, so a final newline adds no empty line and any '\r' stays in its
// line.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// A line shorter than the prefix compares unequal through compare(0, n, ...), so no bounds check
// is needed; each match adds the bool as 1.
int count_prefix(const std::vector<std::string>& lines, const std::string& prefix)
{
    int n = 0;
    for (const std::string& l : lines)
        n += l.compare(0, prefix.size(), prefix) == 0;
    return n;
}

// The numbers between the first "(" and the first ")" of a macro line.
std::vector<double> numbers_of(const std::string& line)
{
    std::vector<double> out;
    // For the empty string that find_line returns on a miss, both finds are npos and the substring
    // is empty, so the result is an empty vector and the size assertions fail cleanly.
    const size_t open = line.find('('), close = line.find(')');
    std::string inner = line.substr(open + 1, close - open - 1);
    // Commas become spaces so that >> reads each value: "Blood (1.5, -2, 3)" gives {1.5, -2, 3}.
    for (char& c : inner)
        if (c == ',')
            c = ' ';
    std::istringstream in(inner);
    for (double v; in >> v;)
        out.push_back(v);
    return out;
}

// Empty when there is no current tab or it holds no lines; otherwise the line at the tab's head
// index.
std::string last_chat_line()
{
    ChatTab* t = chatlog_get_tab(chatlog_get_current_tab());
    if (!t || t->count == 0)
        return "";
    std::string out;
    // The chat text is 16-bit; anything outside ASCII is written as '#', so the expected messages
    // must be plain ASCII.
    for (const uint16_t* c = chatlog_get_tab_line(chatlog_get_current_tab(), t->head)->text; *c; c++)
        out += *c < 128 ? (char)*c : '#';
    return out;
}

EnvObjDef object(int shape, double a, double b, double c, double x, double y, double z, float alpha)
{
    EnvObjDef d{};
    d.defined = 1;
    d.shape = (uint8_t)shape;
    d.sides[0] = a;
    d.sides[1] = b;
    d.sides[2] = c;
    d.mass = 1.0;
    d.pos[0] = x;
    d.pos[1] = y;
    d.pos[2] = z;
    d.visible = 1;
    d.color[0] = 0.2f;
    d.color[1] = 0.4f;
    d.color[2] = 0.6f;
    d.color[3] = alpha;
    d.friction = 0.5;
    return d;
}

// Runs povray in `folder` with `args`, its output into povray.log there; the exit status.
int run_povray(const std::string& folder, const std::vector<std::string>& args)
{
    // Returns -1 when fork fails or when the child ends by a signal; otherwise povray's own exit
    // status.
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        // Exit 126 marks a failed chdir and 127 a failed exec, so the caller can tell these apart
        // from povray's own codes.
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        // Stdout and stderr both go to povray.log in the folder, which the failing assertions
        // print. If the log cannot be opened, output stays on the test's streams.
        const int log = open("povray.log", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>("povray"));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // execvp searches PATH for povray, and the arguments are relative to the folder the child
        // moved into.
        execvp("povray", argv.data());
        // _exit skips the parent's atexit handlers and stream flushing, which the forked copy must
        // not run a second time.
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A binary PPM of 8-bit samples as RGB bytes, rows from the top; empty when it cannot be read.
std::vector<unsigned char> read_ppm(const std::string& path, int* width, int* height)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int header[3] = {0, 0, 0};
    in >> magic;
    // Reads width, height and maxval in turn, skipping any '#' comment line that comes before a
    // field.
    for (int k = 0; k < 3 && in;) {
        in >> std::ws;
        if (in.peek() == '#') {
            std::string comment;
            std::getline(in, comment);
            continue;
        }
        in >> header[k++];
    }
    // Consumes the single whitespace byte after maxval, which separates the header from the binary
    // samples.
    in.get();
    const int w = header[0], h = header[1], maxval = header[2];
    // A maxval above 255 would mean two bytes per sample, which this reader does not handle; width
    // and height are written only on success.
    if (magic != "P6" || w <= 0 || h <= 0 || maxval <= 0 || maxval > 255)
        return {};
    std::vector<unsigned char> data(size_t(w) * h * 3);
    in.read(reinterpret_cast<char*>(data.data()), (std::streamsize)data.size());
    if ((size_t)in.gcount() != data.size())
        return {};
    *width = w;
    *height = h;
    return data;
}

// How many different pixel values a binary PPM holds (0 when it cannot be read).
int distinct_pixels(const std::string& path)
{
    int w = 0, h = 0;
    const std::vector<unsigned char> data = read_ppm(path, &w, &h);
    std::vector<std::string> seen;
    // Stops counting at 16 distinct values. The callers only need to know that a render is more
    // than one flat colour, i.e. a count above 1.
    for (size_t i = 0; i + 3 <= data.size() && seen.size() < 16; i += 3) {
        std::string v(data.begin() + i, data.begin() + i + 3);
        if (std::find(seen.begin(), seen.end(), v) == seen.end())
            seen.push_back(v);
    }
    return (int)seen.size();
}

// Each test runs in its own folder under the current directory, so the relative "raytrace/..."
// paths the exporter writes land there and are removed afterwards.
class PovRayTest : public vk_test_support::ContactWorldTest {
protected:
    void SetUp() override
    {
        ContactWorldTest::SetUp();
        const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
        saved = fs::current_path().string();
        // The suite name, test name and process id make the folder unique across tests and across
        // concurrent runs.
        folder = saved + "/" + t->test_suite_name() + "." + t->name() + "-" + std::to_string(getpid()) + ".tmp";
        fs::create_directories(folder);
        ASSERT_EQ(0, chdir(folder.c_str()));
        // A fresh chat log lets last_chat_line see only the messages of this test.
        chatlog_init();
        // Part 3 (the stomach) as a capped cylinder of radius 0.1 and length 0.3.
        for (int p = 0; p < MAX_PLAYERS; p++) {
            // The stomach as a cylinder makes it export as a BodyCapsule line, whose sides 0.1 and
            // 0.3 the macro-order test reads back.
            tables.bodies[p][BODY_STOMACH].shape = SHAPE_CYLINDER;
            tables.bodies[p][BODY_STOMACH].sides[0] = 0.1f;
            tables.bodies[p][BODY_STOMACH].sides[1] = 0.3f;
        }
        // Slots 2, 5 and 9 give one box, one sphere and one cylinder; the tests expect them as the
        // EnvBox, EnvSphere and EnvCapsule lines named "env 2", "env 5" and "env 9".
        def.objects[2] = object(SHAPE_BOX, 1, 2, 3, 3, 0, 1.5, 1.0f);
        def.objects[5] = object(SHAPE_SPHERE, 0.5, 0, 0, -3, 0, 0.5, 0.25f);
        def.objects[9] = object(SHAPE_CYLINDER, 0.2, 1.0, 0, 0, 3, 0.5, 0.5f);
        set_world_version(11);
        ASSERT_EQ(0, build_world(&def));
        // No impact is left over, so an Impact line appears only when a test puts one.
        clear_ground_impacts();
    }

    void TearDown() override
    {
        // Closes any animation a test left recording before its folder is deleted.
        povray_close_animation();
        EXPECT_EQ(0, chdir(saved.c_str()));
        fs::remove_all(folder);
        ContactWorldTest::TearDown();
    }

    // Each call exports again, so the lines reflect any state the test changed since the last
    // call.
    std::vector<std::string> scene_lines()
    {
        EXPECT_EQ(0, povray_export("raytrace/scene.pov"));
        return lines_of(read_file("raytrace/scene.pov"));
    }

    // The first line of `lines` that starts with `prefix` and ends with `tail`.
    static std::string find_line(const std::vector<std::string>& lines, const std::string& prefix,
                                 const std::string& tail)
    {
        // The size check comes first so that l.size() - tail.size() cannot wrap around for a short
        // line. An empty result means no match, which the callers assert against.
        for (const std::string& l : lines)
            if (l.compare(0, prefix.size(), prefix) == 0 && l.size() >= tail.size() &&
                l.compare(l.size() - tail.size(), tail.size(), tail) == 0)
                return l;
        return "";
    }

    void install_glossy()
    {
        fs::create_directories("raytrace");
        // The scene's first line includes "glossy.inc", which povray resolves beside the .pov file
        // in raytrace; the copy overwrites any earlier one.
        fs::copy_file(std::string(VK_GLOSSY_INC), "raytrace/glossy.inc", fs::copy_options::overwrite_existing);
    }

    std::string saved;
    std::string folder;
};

TEST_F(PovRayTest, OnePlayerWithoutObjectsWritesCameraBlobJointsAndBodies)
{
    // Leaves out every object the world currently has, then rebuilds with none.
    for (int i = 0; i < MAX_ENV_OBJS; i++)
        if (env_obj_get(i))
            def.objects[i].defined = 0;
    ASSERT_EQ(0, build_world(&def));
    get_game_state()->num_players = 1;
    const std::vector<std::string> lines = scene_lines();
    // With one fighter and no objects: the include, the view, the camera, "blob {", one Blood line
    // per drop, the closing "}", then one Joint line per joint and one body line per part.
    ASSERT_EQ(1u + 1 + 1 + 1 + MAX_BLOOD_DROPS + 1 + NUM_JOINTS + NUM_BODIES, lines.size());
    EXPECT_EQ("#include \"glossy.inc\"", lines[0]);
    // rfind with position 0 tests only for a prefix: it returns 0 exactly when the line starts
    // with it.
    EXPECT_EQ(0u, lines[1].rfind("#declare Window_View = <", 0));
    EXPECT_EQ(0u, lines[2].rfind("Camera(", 0));
    EXPECT_EQ("blob {", lines[3]);
    EXPECT_EQ(MAX_BLOOD_DROPS, count_prefix(lines, "Blood ("));
    EXPECT_EQ("}", lines[4 + MAX_BLOOD_DROPS]);
    EXPECT_EQ(NUM_JOINTS, count_prefix(lines, "Joint ("));
    EXPECT_EQ(NUM_BODIES, count_prefix(lines, "Body (") + count_prefix(lines, "BodyCapsule (") +
                              count_prefix(lines, "BodySphere ("));
    EXPECT_EQ(0, count_prefix(lines, "Env"));
    EXPECT_EQ(0, count_prefix(lines, "Impact"));
    // Joints of the fighter in joint order, then its body parts.
    EXPECT_NE(std::string::npos, lines[5 + MAX_BLOOD_DROPS].find(")// NECK"));
    // The first line after the joints is the HEAD part, so the body parts start right where the
    // joints end.
    EXPECT_NE(std::string::npos, lines[5 + MAX_BLOOD_DROPS + NUM_JOINTS].find("//HEAD sides, pos, rot, vel, angvel"));
}

TEST_F(PovRayTest, TheViewIsTheWindowsAndOnlyShownDropsHaveASize)
{
    struct Row {
        int width, height;
        const char* line;
    } rows[] = {
        {1280, 720, "#declare Window_View = <50.000000, 1280, 720>; // vertical angle, window width, height"},
        {640, 0, "#declare Window_View = <50.000000, 640, 1>; // vertical angle, window width, height"},
    };
    // The window size options are saved here and restored after the loop, because later tests
    // share them.
    const int width = option_value(OPT_WIDTH), height = option_value(OPT_HEIGHT);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        option_get(OPT_WIDTH)->value = r.width;
        option_get(OPT_HEIGHT)->value = r.height;
        // A height of 0 is expected to be written as 1.
        EXPECT_EQ(r.line, scene_lines()[1]);
    }
    option_get(OPT_WIDTH)->value = width;
    option_get(OPT_HEIGHT)->value = height;

    // Drop 7 is flying; the others are parked, as the game shows none of them.
    BloodDrop* flying = blood_drop_get(7);
    // A positive life makes drop 7 active; it is set back to 0 at the end so later tests find
    // every drop inactive.
    flying->life = 20;
    dBodySetPosition(flying->body, 0.5, 0.25, 1.0);
    const std::vector<std::string> lines = scene_lines();
    for (int i = 0; i < MAX_BLOOD_DROPS; i++) {
        SCOPED_TRACE(i);
        // Blood lines start at index 4, right after "blob {".
        const std::vector<double> v = numbers_of(lines[4 + i]);
        ASSERT_EQ(13u, v.size());
        // The fourth number is the radius: the drop's own radius for drop 7 and 0 for every other
        // drop.
        EXPECT_NEAR(i == 7 ? blood_drop_get(i)->radius : 0.0, v[3], 1e-6);
    }
    // The second number is the drop's y, 0.25, so the position comes first on a Blood line.
    EXPECT_NEAR(0.25, numbers_of(lines[4 + 7])[1], 1e-6);
    flying->life = 0;
}

TEST_F(PovRayTest, LinesCarryTheirNumbersInMacroOrder)
{
    const std::vector<std::string> lines = scene_lines();
    // Rotation before position, whatever the trailing comment says.
    const Player* p = player_get(0);
    const std::string chest = find_line(lines, "Body (", "//CHEST sides, pos, rot, vel, angvel");
    ASSERT_FALSE(chest.empty());
    std::vector<double> v = numbers_of(chest);
    // The 24 numbers are colour (0-2), sides (3-5), rotation (6-14), position (15-17) and six
    // values after them.
    ASSERT_EQ(24u, v.size());
    const dReal* rot = dGeomGetRotation(p->body_geoms[BODY_CHEST]);
    const dReal* pos = dGeomGetPosition(p->body_geoms[BODY_CHEST]);
    // ODE keeps a rotation as three rows of four, so every fourth entry (3, 7, 11) is padding and
    // is skipped.
    const int rows[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    for (int k = 0; k < 9; k++)
        EXPECT_NEAR(rot[rows[k]], v[6 + k], 1e-6) << k;
    for (int k = 0; k < 3; k++)
        EXPECT_NEAR(pos[k], v[15 + k], 1e-6) << k;

    const std::string stomach = find_line(lines, "BodyCapsule (", "//STOMACH sides, pos, rot, vel, angvel");
    ASSERT_FALSE(stomach.empty());
    v = numbers_of(stomach);
    // A capsule has two sides, radius then length, so it is one number shorter than a box part;
    // the sphere head, with one side, is one shorter again at 22.
    ASSERT_EQ(23u, v.size());
    EXPECT_NEAR(0.1, v[3], 1e-6);
    EXPECT_NEAR(0.3, v[4], 1e-6);
    ASSERT_EQ(22u, numbers_of(find_line(lines, "BodySphere (", "//HEAD sides, pos, rot, vel, angvel")).size());

    struct Env {
        const char* prefix;
        int slot;
        size_t count;
        double see_through;
    };
    // The counts are colour (3), see-through (1), sides, position (3) and rotation (9): a box has
    // 3 sides, giving 19, a sphere has 1, giving 17, and a capsule has 2, giving 18.
    const Env envs[] = {{"EnvBox (", 2, 19, 0.0}, {"EnvSphere (", 5, 17, 0.75}, {"EnvCapsule (", 9, 18, 0.5}};
    for (const Env& e : envs) {
        SCOPED_TRACE(e.prefix);
        const std::string line = find_line(lines, e.prefix, "//env " + std::to_string(e.slot) + " sides, pos, rot");
        ASSERT_FALSE(line.empty());
        v = numbers_of(line);
        ASSERT_EQ(e.count, v.size());
        EXPECT_NEAR(0.2, v[0], 1e-6);
        // See-through is 1 minus the alpha given to object(), e.g. 0.25 gives 0.75.
        EXPECT_NEAR(e.see_through, v[3], 1e-6);
    }
    EXPECT_NE(std::string::npos,
              find_line(lines, "EnvBox (", "//env 2 sides, pos, rot").find("1.000000, 2.000000, 3.000000"));

    // Blood lines hold ten numbers with six decimals, then three with two decimals; the colour
    // checks below rely on that rounding.
    const std::regex blood(R"(^Blood \((-?\d+\.\d{6}, ){10}-?\d+\.\d{2}, -?\d+\.\d{2}, -?\d+\.\d{2}\)$)");
    // Joint lines end in three one-decimal numbers, which is why joint colours are compared within
    // 0.051.
    const std::regex joint(R"(^Joint \((-?\d+\.\d{6}, ){10}-?\d+\.\d, -?\d+\.\d, -?\d+\.\d\)// [A-Z_]+$)");
    int bloods = 0, joints = 0;
    for (const std::string& l : lines) {
        bloods += std::regex_match(l, blood);
        joints += std::regex_match(l, joint);
    }
    EXPECT_EQ(MAX_BLOOD_DROPS, bloods);
    // The fixture's world has two fighters here, so each joint appears twice.
    EXPECT_EQ(2 * NUM_JOINTS, joints);
}

TEST_F(PovRayTest, ColoursFollowReplayHoldGradientsAndBruises)
{
    Player* p = player_get(0);
    p->customs.force_color[0] = 2;  // hold: force colour
    p->customs.relax_color[1] = 0;  // no colour: white
    // Together with force_color[0], a request of 3 on joint 0 is expected to draw the NECK in
    // named colour 2.
    p->joint_request[0] = 3;
    p->customs.grad_color1[BODY_L_THIGH] = 2;
    p->customs.grad_color2[BODY_L_THIGH] = 4;
    p->customs.body_color[BODY_BREAST] = 7;  // the chest takes it
    p->customs.blood_color = 0;
    float c[3];
    const std::vector<std::string> lines = scene_lines();
    struct Row {
        const char* prefix;
        const char* tail;
        int first;  // index of r
        float expect[3];
    } rows[] = {
        {"Joint (", ")// NECK", 10, {}},
        {"Joint (", ")// SPLEX", 10, {}},
        {"BodyCapsule (", "//L_THIGH sides, pos, rot, vel, angvel", 0, {}},
        {"Body (", "//CHEST sides, pos, rot, vel, angvel", 0, {}},
        {"Body (", "//BREAST sides, pos, rot, vel, angvel", 0, {}},
        {"BodyCapsule (", "//R_THIGH sides, pos, rot, vel, angvel", 0, {}},
    };
    get_named_color_rgb(2, rows[0].expect);
    get_named_color_rgb(1, rows[1].expect);
    float a[3], b[3];
    get_named_color_rgb(2, a);
    get_named_color_rgb(4, b);
    // The left thigh is expected to show the mix of colours 2 and 4 at 0.6 along the way.
    lerp_color3(a, b, 0.6f, rows[2].expect);
    get_named_color_rgb(7, rows[3].expect);
    // The BREAST line is expected in player 0's team colour, while the CHEST takes the body colour
    // set on BREAST.
    get_named_color_rgb(team_color(0), rows[4].expect);
    get_named_color_rgb(1, rows[5].expect);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tail);
        const std::string line = find_line(lines, r.prefix, r.tail);
        ASSERT_FALSE(line.empty());
        const std::vector<double> v = numbers_of(line);
        // Joint colours (starting at index 10) are printed with one decimal, so they get a
        // tolerance of half a step plus a margin; body colours are exact.
        const double tolerance = r.first == 10 ? 0.051 : 1e-6;
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(r.expect[k], v[r.first + k], tolerance) << k;
    }
    // Blood keeps the blood colour when the fighter has none.
    get_named_color_rgb(20, c);
    // lines[4] is the first Blood line, whose colour starts at index 10; 0.006 covers the
    // two-decimal rounding.
    const std::vector<double> drop = numbers_of(lines[4]);
    EXPECT_NEAR(c[0], drop[10], 0.006);

    // A replay shows the replay colour; a bruised part is drawn towards red.
    get_client_state()->replay_mode = 1;
    p->customs.replay_color[0] = 5;
    p->bruise[BODY_R_THIGH] = 0.5f;
    const int bruise_option = option_get(OPT_BRUISE)->value;
    option_get(OPT_BRUISE)->value = 1;
    const std::vector<std::string> again = scene_lines();
    option_get(OPT_BRUISE)->value = bruise_option;
    get_named_color_rgb(5, c);
    std::vector<double> v = numbers_of(find_line(again, "Joint (", ")// NECK"));
    // With replay mode on, the NECK joint's green value is expected to be replay colour 5's green,
    // replacing the hold colour used above.
    EXPECT_NEAR(c[1], v[11], 0.051);
    v = numbers_of(find_line(again, "BodyCapsule (", "//R_THIGH sides, pos, rot, vel, angvel"));
    // A bruise of 0.5 on the right thigh, with the bruise option on, is expected as red 1.0 and
    // green 0.5.
    EXPECT_NEAR(1.0, v[0], 1e-6);
    EXPECT_NEAR(0.5, v[1], 1e-6);
    get_client_state()->replay_mode = 0;
}

TEST_F(PovRayTest, ImpactRingsFadeAndAppearOnlyInTheirFrame)
{
    struct Row {
        float t;
        int frame;
        bool written;
        double radius;
        double alpha;
    } rows[] = {
        {100.0f, 30, true, 0.0, 1.0}, {100.0f, 29, false, 0, 0}, {50.0f, 10, true, 10.0, 0.125},
        {0.0f, 30, false, 0, 0},      {-3.0f, 30, false, 0, 0},
    };
    // Every row is exported at match frame 30.
    get_game_state()->match_frame = 30;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.t);
        // Rows with a time of 0 or below are never written, and the row at frame 29 is not written
        // either, although its time is the same as the first row's.
        GroundImpact m{r.frame, {1.5, -2.0, 0.0}, 3, r.t};
        // Slot 1 is overwritten on each pass, so at most one Impact line is expected.
        put_ground_impact(1, &m);
        const std::vector<std::string> lines = scene_lines();
        ASSERT_EQ(r.written ? 1 : 0, count_prefix(lines, "Impact ("));
        if (!r.written)
            continue;
        const std::string line = find_line(lines, "Impact (", "// DQ impact, pos3, radius, time, r, g, b, a");
        const std::vector<double> v = numbers_of(line);
        ASSERT_EQ(9u, v.size());
        EXPECT_DOUBLE_EQ(1.5, v[0]);
        // The third number is z: 0.01 is expected although the impact was put at z 0.
        EXPECT_DOUBLE_EQ(0.01, v[2]);
        EXPECT_NEAR(r.radius, v[3], 1e-6);
        EXPECT_NEAR(r.alpha, v[8], 1e-6);
    }
}

TEST_F(PovRayTest, AnimationWritesOneCasePerPassAndReportsTheCount)
{
    // Calling it while not recording must add no case, so the count reported below stays at 3.
    povray_record_pass();  // not recording: nothing
    EXPECT_EQ(1, povray_toggle_recording());
    EXPECT_EQ("Saving frames to raytrace/animation.pov. Hit ctrl-F7 to stop.", last_chat_line());
    for (int i = 0; i < 3; i++)
        povray_record_pass();
    EXPECT_EQ(0, povray_toggle_recording());
    EXPECT_EQ("Wrote 3 animation frames", last_chat_line());
    EXPECT_EQ(0, povray_recording());
    const std::vector<std::string> lines = lines_of(read_file(POVRAY_ANIMATION_PATH));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ("#include \"glossy.inc\"", lines[0]);
    EXPECT_EQ("#switch (frame_number)", lines[1]);
    EXPECT_EQ("#end", lines.back());
    std::vector<std::string> marks;
    // Keeps the control lines (#switch, #case, #break, #end), leaving out includes and
    // declarations. On an empty line l[0] is the terminating null, so the line is skipped.
    for (const std::string& l : lines)
        if (l[0] == '#' && l.rfind("#include", 0) != 0 && l.rfind("#declare", 0) != 0)
            marks.push_back(l);
    const std::vector<std::string> expected = {
        "#switch (frame_number)", "#case (1)", "#break", "#case (2)", "#break", "#case (3)", "#break", "#end"};
    EXPECT_EQ(expected, marks);

    // A folder that cannot be made: reported, and recording stays off.
    fs::remove_all("raytrace");
    // A plain file named raytrace means the folder cannot be created, so opening the animation
    // fails.
    std::ofstream("raytrace") << "a file\n";
    EXPECT_EQ(0, povray_toggle_recording());
    EXPECT_EQ("Unable to open raytrace/animation.pov", last_chat_line());
    EXPECT_EQ(0, povray_recording());
    // A nonzero return reports the failed export into the same unusable folder.
    EXPECT_EQ(1, povray_export("raytrace/x.pov"));
}

TEST_F(PovRayTest, PovrayRendersTheShotAndTheAnimation)
{
    install_glossy();
    // Blood colour 4 is set before the shot.
    player_get(0)->customs.blood_color = 4;
    ASSERT_EQ(0, povray_export("raytrace/t.pov"));
    ASSERT_EQ(0, run_povray("raytrace", {"+It.pov", "+Ot.ppm", "+FP", "+W160", "+H120", "-D"}))
        << read_file("raytrace/povray.log");
    EXPECT_GT(distinct_pixels("raytrace/t.ppm"), 1);
    const std::string artefacts = gl_test_artefact_dir();
    fs::copy_file("raytrace/t.ppm", artefacts + "/povray_shot.ppm", fs::copy_options::overwrite_existing);
    fs::copy_file("raytrace/t.pov", artefacts + "/povray_shot.pov", fs::copy_options::overwrite_existing);

    ASSERT_EQ(1, povray_toggle_recording());
    for (int i = 0; i < 3; i++) {
        // Each pass moves the head 0.2 higher, so the three cases differ.
        dBodySetPosition(player_get(0)->bodies[BODY_HEAD], 0, 0, 2.0 + 0.2 * i);
        povray_record_pass();
    }
    povray_toggle_recording();
    // +KFI1 and +KFF3 render frames 1 to 3, which select the matching #case through frame_number
    // and are written as anim1.ppm to anim3.ppm.
    ASSERT_EQ(0,
              run_povray("raytrace", {"+Ianimation.pov", "+Oanim.ppm", "+FP", "+W80", "+H60", "-D", "+KFI1", "+KFF3"}))
        << read_file("raytrace/povray.log");
    for (int i = 1; i <= 3; i++) {
        SCOPED_TRACE(i);
        const std::string frame = "raytrace/anim" + std::to_string(i) + ".ppm";
        EXPECT_GT(distinct_pixels(frame), 1);
    }
}

// Where a picture differs from another of the same size (RGB bytes, rows in any order that both
// share): the box of the differing pixels as fractions of the width and height, {left, top, right,
// bottom} with rows counted from the first one given; all -1 when nothing differs.
struct Extent {
    // The edges are left, top, right and bottom in that order; the right and bottom edges are
    // exclusive.
    double edge[4];
};

Extent differing_box(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int w, int h)
{
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const size_t i = (size_t(y) * w + x) * 3;
            int d = 0;
            for (int k = 0; k < 3; k++)
                d += std::abs(int(a[i + k]) - int(b[i + k]));
            // A pixel counts as differing only when its three channel differences add up to more
            // than 24.
            if (d <= 24)
                continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    if (x1 < 0)
        return {{-1, -1, -1, -1}};
    // Adding 1 makes the far edges exclusive: differing columns 40 to 79 of 160 give left 0.25 and
    // right 0.5.
    return {{double(x0) / w, double(y0) / h, double(x1 + 1) / w, double(y1 + 1) / h}};
}

// The offline game in a 16:9 window, drawn as the window shows it, and the scene /povshot writes of
// that frame rendered by Debian's povray with the shipped glossy.inc at 160 x 90.
class PovShotFrameTest : public testing::Test {
protected:
    // Both sizes have the same 16:9 ratio, so the fractional boxes from the window and from povray
    // can be compared directly.
    static constexpr int kW = 320, kH = 180, kPovW = 160, kPovH = 90;

    void SetUp() override
    {
        // On failure, opened stays false, and TearDown then skips the chdir and the folder
        // removal.
        ASSERT_EQ(0, gl_test_window_open(kW, kH)) << "needs a display (run under xvfb-run)";
        opened = true;
        option_get(OPT_WIDTH)->value = kW;
        option_get(OPT_HEIGHT)->value = kH;
        saved = fs::current_path().string();
        folder = render_test::make_work_folder("PovShotFrameTest", true);
        ASSERT_EQ(0, chdir(folder.c_str()));
        hud = option_get(OPT_HUD)->value;
        option_get(OPT_HUD)->value = 0;
        // The HUD is saved and turned off; the shader option is turned off and not restored.
        option_get(OPT_SHADERS)->value = 0;
        // The camera takes its place at once, so that the pictures of one state are alike.
        smoothcam = option_get(OPT_SMOOTHCAM)->value;
        option_get(OPT_SMOOTHCAM)->value = 0;
        ASSERT_EQ(0, gl_game_open());
        restore_screen_state();
        new_local_game();
        // The fight start moves the camera to its place over a few frames.
        for (int i = 0; i < 30; i++) {
            // Thirty full frames let the camera settle before any picture is taken.
            renderer->begin_frame();
            app_frame_callback(0);
            renderer->end_frame();
        }
        fs::create_directories("raytrace");
        // The include as shipped, but its lights cast no shadow and the floor mirrors nothing: a
        // shadow or a reflection on the floor is not the fighter.
        std::string inc = read_file(VK_GLOSSY_INC);
        // Adds "shadowless" before the first '}' of each light_source block, so the pattern
        // assumes no braces nested inside a light.
        inc = std::regex_replace(inc, std::regex(R"((light_source \{[^}]*)\})"), "$1 shadowless }");
        // Removes each reflection finish, so the floor reflects nothing.
        inc = std::regex_replace(inc, std::regex(R"(finish \{ reflection [0-9.]+ \})"), "");
        std::ofstream("raytrace/glossy.inc") << inc;
    }

    void TearDown() override
    {
        option_get(OPT_HUD)->value = hud;
        option_get(OPT_SMOOTHCAM)->value = smoothcam;
        destroy_world();
        set_fight_hooks(nullptr);
        destroy_renderer();
        // The world, hooks and renderer are torn down even when the window never opened; only the
        // folder and window steps need it.
        if (!opened)
            return;
        EXPECT_EQ(0, chdir(saved.c_str()));
        render_test::remove_folder(folder);
        gl_test_window_close();
    }

    // The present state drawn as the window shows it, without advancing the game, saved as the
    // artefact `name`; rows from the top.
    static std::vector<unsigned char> game_picture(const char* name)
    {
        // Draws without calling the frame callback, so the game state does not advance between
        // pictures.
        renderer->begin_frame();
        display_frame(get_match_rules(), get_mp_match());
        std::vector<unsigned char> rgb = gl_test_read_window();
        renderer->end_frame();
        gl_test_save_pixels(name, rgb);
        std::vector<unsigned char> top_down(rgb.size());
        const size_t row = size_t(kW) * 3;
        // The copy reverses the row order, window row y going to row kH-1-y, so that row 0 is the
        // top as in a PPM.
        for (int y = 0; y < kH; y++)
            std::copy(rgb.begin() + y * row, rgb.begin() + (y + 1) * row, top_down.begin() + (kH - 1 - y) * row);
        return top_down;
    }

    // Both fighters' body parts and joints in one named colour: between two pictures only the
    // fighters change, not their shadows on the floor.
    static void colour_fighters(int color)
    {
        // Covers fighters 0 and 1 only, and every gradient, body, relax and force colour, so no
        // part keeps its old colour.
        for (int i = 0; i < 2; i++) {
            PlayerCustoms& c = player_get(i)->customs;
            for (int j = 0; j < NUM_BODIES; j++)
                c.grad_color1[j] = c.grad_color2[j] = c.body_color[j] = color;
            for (int j = 0; j < NUM_JOINTS; j++)
                c.relax_color[j] = c.force_color[j] = color;
        }
    }

    // Renders raytrace/<name>.pov at 160 x 90; its pixels, rows from the top.
    static std::vector<unsigned char> render(const std::string& name)
    {
        // Uses EXPECT rather than ASSERT, so a failed render still returns whatever pixels could
        // be read, possibly none.
        EXPECT_EQ(0, run_povray("raytrace", {"+I" + name + ".pov", "+O" + name + ".ppm", "+FP", "+W160", "+H90", "-D"}))
            << read_file("raytrace/povray.log");
        int w = 0, h = 0;
        std::vector<unsigned char> rgb = read_ppm("raytrace/" + name + ".ppm", &w, &h);
        EXPECT_EQ(kPovW, w);
        EXPECT_EQ(kPovH, h);
        fs::copy_file("raytrace/" + name + ".ppm", std::string(gl_test_artefact_dir()) + "/povshot_" + name + ".ppm",
                      fs::copy_options::overwrite_existing);
        return rgb;
    }

    // raytrace/shot.pov written again as raytrace/<name>.pov without the lines starting with any of
    // `prefixes`.
    static void write_without(const std::string& name, const std::vector<std::string>& prefixes)
    {
        std::ofstream out("raytrace/" + name + ".pov");
        for (const std::string& l : lines_of(read_file("raytrace/shot.pov"))) {
            bool drop = false;
            for (const std::string& p : prefixes)
                drop = drop || l.compare(0, p.size(), p) == 0;
            if (!drop)
                out << l << "\n";
        }
    }

    std::string saved, folder;
    bool opened = false;
    // 709-712: The working folder, whether the window opened, and the HUD and smooth-camera values
    // to restore; the defaults matter only when SetUp stops early.
    int hud = 1;
    int smoothcam = 1;
};

TEST_F(PovShotFrameTest, TheRenderFramesTheWindowsViewWithoutBloodWhereNoneIsShown)
{
    // No drop is active; the replay cache's playback parks them at the origin.
    for (int i = 0; i < MAX_BLOOD_DROPS; i++) {
        BloodDrop* d = blood_drop_get(i);
        ASSERT_EQ(0, d->life);
        dBodySetPosition(d->body, 0.0, 0.0, 0.0);
    }
    // No preview: the scene holds no ghost. A drawn frame places the camera for the next one.
    ghost_off();
    // This first picture only places the camera; the eye position is read after it.
    game_picture("povshot_game_warm_up");
    const float eye[3] = {get_camera_pos()[0], get_camera_pos()[1], get_camera_pos()[2]};
    const std::vector<unsigned char> shown = game_picture("povshot_game_frame");
    ASSERT_EQ(0, povray_export("raytrace/shot.pov"));
    colour_fighters(10);
    const std::vector<unsigned char> recoloured = game_picture("povshot_game_frame_recoloured");
    // The camera must not have moved, or the box found below would mix camera motion with the
    // recolouring.
    for (int k = 0; k < 3; k++)
        ASSERT_EQ(eye[k], get_camera_pos()[k]) << "the camera moved between the pictures";
    // Only the fighters changed colour, so the differing box is where the game draws them; a left
    // edge of -1 means no pixel changed.
    const Extent game = differing_box(shown, recoloured, kW, kH);
    ASSERT_GE(game.edge[0], 0.0) << "the game drew no fighter";

    // The fighters are what the Joint and Body lines draw.
    write_without("no_fighters", {"Joint (", "Body (", "BodyCapsule (", "BodySphere ("});
    // Also removes the blob with its Blood lines and closing brace, for the blood check at the
    // end.
    write_without("no_fighters_no_blood",
                  {"Joint (", "Body (", "BodyCapsule (", "BodySphere (", "blob {", "Blood (", "}"});
    const std::vector<unsigned char> shot = render("shot");
    const std::vector<unsigned char> bare = render("no_fighters");
    // Removing the fighters' lines shows where povray draws them, in the same fractional terms as
    // the game picture.
    const Extent pov = differing_box(shot, bare, kPovW, kPovH);
    const char* edges[4] = {"left", "top", "right", "bottom"};
    // 0.04 of the width is 6.4 of the 160 povray columns, and of the height 3.6 of its 90 rows.
    for (int k = 0; k < 4; k++)
        EXPECT_NEAR(game.edge[k], pov.edge[k], 0.04) << edges[k] << " edge of the fighters";

    // The blob adds nothing to the picture, at the origin where the drops lie or anywhere; the
    // fighters, who stand there, are left out so as not to hide it.
    const Extent blood = differing_box(bare, render("no_fighters_no_blood"), kPovW, kPovH);
    // An edge of -1 means the renders with and without the blob are the same after the threshold.
    EXPECT_EQ(-1.0, blood.edge[0]) << "blood drawn between " << blood.edge[0] << ", " << blood.edge[1] << " and "
                                   << blood.edge[2] << ", " << blood.edge[3];
}

}  // namespace
