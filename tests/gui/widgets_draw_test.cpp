// The room list and the bout list drawn through the toolkit in a real window
// (run under xvfb-run without a display): rooms whose belt range does not
// admit the player's qi come out in the restricted font, bout rows end at the
// window's right edge. The window is saved as an artefact.

#include "render/gl.h"

#include <gtest/gtest.h>
#include <guichan/opengl/openglgraphics.hpp>
#include <guichan/widgets/container.hpp>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/options.h"
#include "base/user_list.h"
#include "gui/bout_click_list_box.h"
#include "gui/list_models.h"
#include "gui/text_gui.h"
#include "gui/truetypefont.h"
#include "gui/vk_multi_list_box.h"
#include "gui/vk_scroll_area.h"
#include "net/protocol.h"
#include "net/server_list.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "simulation/multiplayer.h"
#include "simulation/world.h"
#include "tests/gui/gui_fonts.h"
#include "tests/support/gl_window.h"

namespace {

const int W = 800;
const int H = 420;
const int QI = 500;

// The room model's part the list needs: the count and a copy of the display order.
struct Rooms : gcn::ListModel {
    int order[SERVER_LIST_SLOTS] = {};
    int getNumberOfElements() override
    {
        serverlist_try_copy_order(get_server_list(), order);
        return serverlist_visible_count(get_server_list());
    }
    std::string getElementAt(int) override { return ""; }
};

void room(const char* name, const char* desc, int players, int min_belt, int max_belt, const char* mod)
{
    char info[128];
    snprintf(info, sizeof info, "INFO %i; 8 0 %i %i 0 0 0 0 0\n", players, min_belt, max_belt);
    const std::string lines[] = {
        "VORLANIK 30\n",
        std::string("SERVER 0; gs ") + name + "\n",
        std::string("NEWGAME 0;500 10 0 0 0 0 100 0 0 ") + mod + " 0\n",
        info,
        std::string("DESC 0; ") + desc + "\n",
    };
    for (const std::string& line : lines)
        parse_cmd(CMD_LOBBY, line.c_str(), nullptr);
}

struct Ink {
    int red = 0, dark = 0, any = 0;
};

// Red and dark pixels in rows y0..y1 (from the top) and columns x0..x1 of an RGB read-back.
Ink ink_in(const std::vector<unsigned char>& px, int x0, int x1, int y0, int y1)
{
    Ink ink;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            const unsigned char* p = &px[((H - 1 - y) * W + x) * 3];
            if (p[0] < 235 || p[1] < 235 || p[2] < 235)
                ink.any++;
            if (p[0] > 180 && p[1] < 90 && p[2] < 90)
                ink.red++;
            else if (p[0] < 90 && p[1] < 90 && p[2] < 90)
                ink.dark++;
        }
    return ink;
}

class WidgetsDrawTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, gl_test_window_open(W, H)) << "needs a display (run under xvfb-run)";
        opened = true;
        ASSERT_EQ(0, fonts.open(W, H));
        list = std::make_unique<ServerList>();
        ASSERT_EQ(0, serverlist_init(list.get()));
        set_server_list(list.get());
        saved_state = *get_client_state();
        saved_flag = option_table[OPT_FLAG].value;
        set_user_lists(&users, tabs);
        clear_bouts();
    }
    void TearDown() override
    {
        for (int i = 0; i < NUM_FLAG_TEXTURES; i++) {
            delete flag_textures[i];
            flag_textures[i] = nullptr;
        }
        clear_bouts();
        set_user_lists(nullptr, nullptr);
        option_table[OPT_FLAG].value = saved_flag;
        *get_client_state() = saved_state;
        set_server_list(nullptr);
        if (list)
            serverlist_destroy(list.get());
        if (opened) {
            fonts.close();
            gl_test_window_close();
        }
    }
    bool opened = false;
    GuiFonts fonts;
    std::unique_ptr<ServerList> list;
    ClientState saved_state;
    int saved_flag = 0;
    UserList users;
    UserList tabs[NUM_TAB_USER_LISTS];
};

TEST_F(WidgetsDrawTest, RoomListAndBoutList)
{
    room("open", "everyone welcome", 3, 0, 0, "aikido");
    room("capped", "up to the player's own belt", 5, 0, QI, "jump");
    room("high", "black belts and above", 1, 1000, 0, "sumo");
    room("band", "yellow to brown belts", 7, 20, 900, "kendo");
    parse_cmd(CMD_LOBBY, "VORLANIK 30\n", nullptr);
    ASSERT_EQ(4, serverlist_visible_count(list.get()));

    gcn::OpenGLGraphics graphics(W, H);
    gcn::TextGui gui;
    gui.setGraphics(&graphics);
    gcn::Container top;
    top.setDimension(gcn::Rectangle(0, 0, W, H));
    top.setOpaque(false);
    gui.setTop(&top);

    TrueTypeFont normal(1);
    Rooms rooms;
    VKMultiListBox room_list;
    room_list.setFont(&normal);
    room_list.setNormalFont(&normal);
    TrueTypeFont* restricted = new TrueTypeFont(1);
    restricted->setColor(255, 0, 0, 255);
    room_list.setRestrictedFont(restricted);
    room_list.setPlayerQi(QI);
    room_list.setDisplayOrder(rooms.order);
    room_list.setListModel(&rooms);
    room_list.setSelected(-1);
    room_list.setWidth(760);
    const int row = (int)room_list.getRowHeight();
    room_list.setHeight(row * 4);
    VKScrollArea room_area(&room_list);
    room_area.setDimension(gcn::Rectangle(10, 10, 780, row * 4 + 4));
    top.add(&room_area);

    // Three bouts and two spectators; this client is the second bout.
    const char* nicks[] = {"alice", "bruno", "carla"};
    for (int i = 0; i < 3; i++) {
        Bout* b = bout_get(i);
        snprintf(b->nick, sizeof b->nick, "%s", nicks[i]);
        b->client_id = 10 + i;
        b->record.country_index = i == 2 ? -1 : 3 + i;  // cells in the blue half
    }
    bout_get(0)->record.flags = 0x40;
    bout_get(2)->record.tag = 1;
    snprintf(tabs[0].names[0], USER_NAME_SIZE, "dora");
    snprintf(tabs[0].names[1], USER_NAME_SIZE, "emil");
    tabs[0].flag1[0] = 1;
    tabs[0].flag2[1] = 1;
    get_client_state()->num_bouts = 3;
    get_client_state()->num_spectators = 2;
    get_client_state()->own_client_id = 11;
    option_table[OPT_FLAG].value = 1;
    const float c1[3] = {0.1f, 0.3f, 0.9f}, c2[3] = {0.9f, 0.9f, 0.2f};
    for (int i = 0; i < NUM_FLAG_TEXTURES; i++) {
        flag_textures[i] = new Texture();
        flag_textures[i]->make_two_tone(c1, c2);
    }

    TrueTypeFont bout_font(1);
    BoutListModel bouts;
    BoutClickListBox bout_list;
    bout_list.setFont(&bout_font);
    bout_list.setListModel(&bouts);
    bout_list.setSelected(1);
    const int bout_row = (int)bout_list.getRowHeight();
    bout_list.setDimension(gcn::Rectangle(0, 0, 250, bout_row * 5));
    VKScrollArea bout_area(&bout_list);
    bout_area.setScrollPolicy(gcn::ScrollArea::SHOW_NEVER, gcn::ScrollArea::SHOW_NEVER);
    bout_area.setDimension(gcn::Rectangle(W - 254, 200, 250, H - 240));
    bout_area.setBaseColor(gcn::Color(0, 0, 100, 191));
    top.add(&bout_area);

    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gui.draw();
    gl_test_save_artefact("widgets_room_and_bout_lists");
    const std::vector<unsigned char> px = gl_test_read_window();
    gui.setTop(nullptr);

    // Rows 0 and 3 admit qi 500 (normal, black), rows 1 (maximum = qi) and 2 (minimum above) do not (red).
    const int y0 = 10 + 1;  // inside the area's frame
    const bool restricted_rows[4] = {false, true, true, false};
    for (int r = 0; r < 4; r++) {
        SCOPED_TRACE(r);
        const Ink ink = ink_in(px, 12, 760, y0 + r * row, y0 + (r + 1) * row - 2);
        if (restricted_rows[r]) {
            EXPECT_GT(ink.red, 20);
            EXPECT_LT(ink.dark, ink.red / 4);
        } else {
            EXPECT_GT(ink.dark, 20);
            EXPECT_EQ(0, ink.red);
        }
    }
    EXPECT_EQ(1, bout_list_last_selected());
    // Bout names end 39 pixels from the right edge beside their flags; nothing of theirs past it
    // but the flag cells at W - 29 .. W - 6.
    const Ink names_right = ink_in(px, W - 38, W - 30, 200, 200 + bout_row * 3 - 1);
    EXPECT_EQ(0, names_right.any);
    const Ink names = ink_in(px, W - 254, W - 40, 200, 200 + bout_row * 3 - 1);
    EXPECT_GT(names.any, 20);
    unsigned char flag[3];
    gl_test_read_pixel(W - 29 + 3, 200 + 4, flag);
    EXPECT_LT(flag[0], 100) << "the first bout's flag cell is blue";
    EXPECT_GT(flag[2], 150);
}

TEST_F(WidgetsDrawTest, ScrollAreaHasFlatButtonsAndNoTrack)
{
    gcn::OpenGLGraphics graphics(W, H);
    gcn::TextGui gui;
    gui.setGraphics(&graphics);
    gcn::Container top;
    top.setDimension(gcn::Rectangle(0, 0, W, H));
    top.setOpaque(false);
    gui.setTop(&top);
    gcn::Container content;
    content.setOpaque(false);
    content.setDimension(gcn::Rectangle(0, 0, 80, 1000));
    VKScrollArea area(&content);
    area.setFrameSize(0);
    area.setDimension(gcn::Rectangle(100, 100, 100, 200));
    area.setMarkerColor(255, 0, 0, 255);
    top.add(&area);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gui.draw();
    gui.setTop(nullptr);

    // Base (0, 0, 0, 191) over the translucent white background on white: one flat grey.
    unsigned char corner[3], middle[3], marker[3], track[3];
    const int bar_x = 100 + 100 - 12;
    gl_test_read_pixel(bar_x, 100, corner);  // where a bevel would put its light edge
    gl_test_read_pixel(bar_x + 2, 100 + 10, middle);
    gl_test_read_pixel(bar_x + 6, 100 + 14, marker);  // the marker starts under the up button
    gl_test_read_pixel(bar_x + 6, 100 + 160, track);  // below the marker: no track drawn
    EXPECT_NEAR(64, corner[0], 3);
    EXPECT_EQ(corner[0], middle[0]);
    EXPECT_GT(marker[0], 200);
    EXPECT_LT(marker[1], 40);
    EXPECT_GT(track[0], 240);
    EXPECT_GT(track[1], 240);
}

}  // namespace
