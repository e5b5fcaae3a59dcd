#include "custom/custom_lines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "custom/custom_store.h"
#include "custom/customs.h"
#include "custom/flame_params.h"
#include "custom/hair_params.h"
#include "custom/obj_mesh.h"

namespace {

// Records are large; tests keep them on the heap, zeroed as a cleared record is.
std::unique_ptr<PlayerCustoms> fresh() {
  std::unique_ptr<PlayerCustoms> c(new PlayerCustoms);
  memset(c.get(), 0, sizeof *c);
  return c;
}

// Feeds "KEYWORD n;payload" through the codec table, as item.dat lines are read.
void line(PlayerCustoms* c, const std::string& l) {
  ASSERT_EQ(0, parse_custom(l.c_str(), c)) << l;
}

TEST(CustomLines, ItemFillsTheJointsAndChecksColours) {
  auto c = fresh();
  c->hud_color = 9;
  c->force_color[20] = 4;
  line(c.get(), "ITEM 0;200 5 6 7\n");
  EXPECT_EQ(0, c->blood_color);
  for (int j = 0; j < NUM_JOINTS; j++) {
    SCOPED_TRACE(j);
    EXPECT_EQ(5, c->force_color[j]);
    EXPECT_EQ(6, c->relax_color[j]);
    EXPECT_EQ(7, c->replay_color[j]);
  }
  EXPECT_EQ(4, c->force_color[20]);
  EXPECT_EQ(9, c->hud_color);
  EXPECT_EQ(1, c->received);

  // Negative colours and an item_19 above 5 become 0; the plain values stay as given.
  line(c.get(), "ITEM 0;1 2 3 4 -5 6 -77 8 9 10 11 12 13 14 15 16 17 18 6 20 1\n");
  EXPECT_EQ(0, c->impact_color);
  EXPECT_EQ(-77, c->item_7);
  EXPECT_EQ(0, c->item_19);
  EXPECT_EQ(18, c->item_18);
  EXPECT_EQ(1, c->gender);
  EXPECT_EQ(20, c->hair_color);
}

TEST(CustomLines, ColourPairsStoreOnlyValidPairs) {
  struct Case {
    const char* line;
    int entry;  // the one entry that changes
    int color;
  };
  const Case cases[] = {
      {"BODCOL 1;3 12 25 7 30 200\n", 3, 12},
      {"GRADCOL2 0;20 129 21 5\n", 20, 129},
      {"TRAILCOL 0;2 9 7 9\n", 2, 9},
      // A blank before the line end or stray text ends the pairs; entry 0 keeps its colour.
      {"BODCOL 0;4 11 \n", 4, 11},
      {"BODCOL 0;4 11 x 7 1 2\n", 4, 11},
      {"FORCOL 0;-1 5 6 130 7 8\r\n", 7, 8},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    auto c = fresh();
    auto before = fresh();
    for (int i = 0; i < NUM_BODIES; i++) c->body_color[i] = c->grad_color2[i] = c->force_color[i] = 33;
    for (int i = 0; i < 4; i++) c->trail_color[i] = 33;
    memcpy(before.get(), c.get(), sizeof *c);
    line(c.get(), k.line);
    const int32_t* fields[] = {c->body_color, c->grad_color2, c->force_color, c->trail_color};
    const int32_t* old[] = {before->body_color, before->grad_color2, before->force_color, before->trail_color};
    int changed = 0;
    for (int f = 0; f < 4; f++)
      for (int i = 0; i < (f == 3 ? 4 : NUM_BODIES); i++)
        if (fields[f][i] != old[f][i]) {
          changed++;
          EXPECT_EQ(k.entry, i);
          EXPECT_EQ(k.color, fields[f][i]);
        }
    EXPECT_EQ(1, changed);
    EXPECT_EQ(1, c->received);
  }
}

TEST(CustomLines, FlagsKeepWhatTheLineDoesNotReach) {
  auto c = fresh();
  for (int i = 0; i < NUM_BODIES; i++) c->tex_body[i] = 1;
  line(c.get(), "TEXBODY 0; 1 2 1\n");
  EXPECT_EQ(1, c->tex_body[0]);
  EXPECT_EQ(0, c->tex_body[1]);
  EXPECT_EQ(1, c->tex_body[2]);
  for (int i = 3; i < NUM_BODIES; i++) EXPECT_EQ(1, c->tex_body[i]);
  EXPECT_EQ(0, c->received);
  line(c.get(), "TEXGROUND 0; 1\n");
  EXPECT_EQ(1, c->tex_ground);
  EXPECT_STREQ("TEXGROUND 0; 1\n", write_texground(0, c.get()));
}

TEST(CustomLines, TextsAreCutAndEmptied) {
  auto c = fresh();
  line(c.get(), "TEXT 0;1 2 3 4 5 6 hello world\n");
  EXPECT_STREQ("hello world", c->text);
  line(c.get(), "TEXT 0;hello\n");
  EXPECT_STREQ("", c->text);
  // SIG has no row of its own in the file table: the protocol reaches it directly.
  parse_sig("signed\r\n", c.get());
  EXPECT_STREQ("signed", c->text);
  line(c.get(), "BELTNAME 0;0123456789012345678901234567890123456789\n");
  EXPECT_STREQ("01234567890123456789012345678901", c->belt_name);
  line(c.get(), "BELT 0;x\n");
  EXPECT_EQ(0, c->belt);
  line(c.get(), "BELT 0;2500\n");
  EXPECT_EQ(2500, c->belt);
}

TEST(CustomLines, ObjLineAndItsWriter) {
  auto c = fresh();
  // A model already loaded into the slot is released when the line empties it (the leak checker
  // sees it otherwise).
  c->obj[4].mesh = new ObjMesh();
  line(c.get(), "OBJ4 0; 17 200 255 1 0 5 0\n");
  EXPECT_EQ(nullptr, c->obj[4].mesh);
  EXPECT_EQ(17, c->obj_id[4]);
  EXPECT_EQ(0, c->obj[4].color_id);
  EXPECT_EQ(1.0f, c->obj[4].alpha);
  EXPECT_EQ(1, c->obj[4].textured);
  EXPECT_EQ(0, c->obj[4].dynamic);
  EXPECT_EQ(1, c->obj[4].partless);
  EXPECT_EQ(0, c->obj[4].ghosted);
  EXPECT_STREQ("OBJ4 0; 17 0 255 1 0 1 0\n", write_obj4(0, c.get()));
  line(c.get(), "OBJ20 1; 3 5 -2147483648\n");
  EXPECT_EQ(5, c->obj[20].color_id);
  EXPECT_STREQ("OBJ20 1; 3 5 2147483647 0 0 0 0\n", write_obj20(1, c.get()));
}

TEST(CustomLines, HairAndFlameSlots) {
  auto c = fresh();
  c->hair[2].params[9] = 44;
  line(c.get(), "HAIR2 0; 1\n");
  EXPECT_EQ(1, c->hair[2].enabled);
  EXPECT_EQ(1, c->hair[2].params[0]);
  for (int i = 1; i < HAIR_PARAMS; i++) EXPECT_EQ(0, c->hair[2].params[i]);
  EXPECT_STREQ("HAIR2 0; 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n", write_hair2(0, c.get()));

  std::string flame = "FLAME3 0;";
  for (int k = 0; k < FLAME_PARAMS; k++) flame += k == 17 ? " 12.7" : " 1";
  line(c.get(), flame + "\n");
  EXPECT_EQ(12, c->flames[3].raw[17]);
  EXPECT_FLOAT_EQ(12.7f, c->flames[3].value[17]);
  // Missing numbers count as 0; values with no number (nan, inf, beyond int) keep theirs.
  line(c.get(), "FLAME3 0; 5 nan inf 1e12\n");
  EXPECT_EQ(5, c->flames[3].raw[0]);
  EXPECT_EQ(1, c->flames[3].raw[1]);
  EXPECT_EQ(1, c->flames[3].raw[2]);
  EXPECT_EQ(1, c->flames[3].raw[3]);
  EXPECT_EQ(0, c->flames[3].raw[4]);
  EXPECT_EQ(0, c->flames[3].raw[17]);
  for (int k = 0; k < FLAME_PARAMS; k++) EXPECT_TRUE(std::isfinite(c->flames[3].value[k])) << k;
}

TEST(CustomLines, ParameterSetters) {
  HairSlot h;
  memset(&h, 0, sizeof h);
  set_hair_param(&h, 2, 90);
  EXPECT_EQ(1.5707964f, h.position_x);
  set_hair_param(&h, 7, 200);
  EXPECT_FLOAT_EQ(4.0f, h.radius_start);
  set_hair_param(&h, 14, 99);
  EXPECT_EQ(0, h.blender);
  set_hair_param(&h, 14, 100);
  EXPECT_EQ(1, h.blender);
  set_hair_param(&h, 16, 5);
  set_hair_param(&h, -1, 5);
  EXPECT_EQ(0, h.unused[0]);

  FlameParams f;
  memset(&f, 0, sizeof f);
  struct Case {
    int k;
    float x;
    float value;
  };
  const Case cases[] = {{1, 100, 1.0f}, {1, 50, 0.25f}, {19, 0, 1.0f}, {33, -100, -0.1f}, {33, 30, 0.0027f},
                        {8, 255.9f, 255.9f / 255.0f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.k);
    EXPECT_EQ(k.k, set_flame_param(&f, k.k, k.x));
    EXPECT_FLOAT_EQ(k.value, f.value[k.k]);
  }
  EXPECT_EQ(255, f.raw[8]);
  EXPECT_EQ(-1, set_flame_param(&f, 52, 1.0f));
  EXPECT_EQ(-1, set_flame_param(&f, 0, NAN));
  EXPECT_EQ(-1, set_flame_param(&f, 0, 3e9f));
}

TEST(CustomLines, DecalsTakeOnlyPlainNames) {
  auto c = fresh();
  parse_decal("3 7 0 0 skull_long_name\n", c.get());
  EXPECT_EQ(7, c->decal_value[3]);
  EXPECT_STREQ("skull_lon", c->decal_name[3]);
  const char* refused[] = {"-1 5 0 0 x", "21 5 0 0 x", "3 5 0 0 ../x", "3 5 0 0 a/b", "3 5 0 0 a\\b",
                           "3 5 0 0 .x", "3 5 0 0", "3 5"};
  for (const char* payload : refused) {
    SCOPED_TRACE(payload);
    auto d = fresh();
    parse_decal(payload, d.get());
    EXPECT_EQ(0, memcmp(d.get(), fresh().get(), sizeof *d));
  }
}

// A record that uses every keyword, as parsers would fill it.
void fill_all(PlayerCustoms* c) {
  line(c, "TEXT 0;0 0 0 0 0 0 round trip\n");
  line(c, "ITEM 0;1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 5 20 1\n");
  line(c, "BODCOL 0;0 1 5 6 20 129\n");
  line(c, "GRADCOL1 0;1 2\n");
  line(c, "GRADCOL2 0;2 3\n");
  line(c, "FORCOL 0;19 40 20 41\n");
  line(c, "RELCOL 0;0 50\n");
  line(c, "REPCOL 0;20 60\n");
  line(c, "BELTNAME 0;Grand ^05master\n");
  line(c, "TRAILCOL 0;3 99\n");
  line(c, "TEXBODY 0; 1 0 1\n");
  line(c, "BMAPBODY 0; 0 1\n");
  line(c, "TEXJOINT 0; 1 1 1\n");
  line(c, "BMAPJOINT 0; 0 0 1\n");
  line(c, "TEXTRAIL 0; 1 0 0 1\n");
  line(c, "TEXGROUND 0; 1\n");
  for (int slot = 0; slot < FLAME_LINES; slot++) {
    std::string l = "FLAME" + std::to_string(slot) + " 0;";
    for (int k = 0; k < FLAME_PARAMS; k++) l += " " + std::to_string((k * 7 + slot) % 200 - 100);
    line(c, l + "\n");
  }
  for (int slot = 0; slot < HAIR_SLOTS; slot += 5) {
    std::string l = "HAIR" + std::to_string(slot) + " 0;";
    for (int id = 0; id < HAIR_PARAMS; id++) l += " " + std::to_string(id * 3 + slot);
    line(c, l + "\n");
  }
  line(c, "OBJ0 0; 1 7 128 1 1 0 1\n");
  line(c, "OBJ13 0; 9 0 40 0 0 1 0\n");
  line(c, "BELT 0;12345\n");
  line(c, "GENDER 0;1\n");
}

TEST(CustomLines, SavedLinesReadBackToTheSameRecord) {
  auto a = fresh();
  fill_all(a.get());
  std::string saved;
  int rows = 0;
  for (const CustomKeyword* row = custom_keywords; row->keyword; row++, rows++) {
    std::string l = row->writer(0, a.get());
    EXPECT_EQ(0u, l.find(row->keyword)) << l;
    saved += l;
  }
  EXPECT_EQ(CUSTOM_KEYWORDS, rows);

  const std::string path = "custom_lines_test-" + std::to_string(getpid()) + ".dat";
  FILE* f = fopen(path.c_str(), "w");
  ASSERT_NE(nullptr, f);
  fputs(saved.c_str(), f);
  fclose(f);
  auto b = fresh();
  b->belt = 77;
  EXPECT_EQ(0, load_customs(path.c_str(), b.get()));
  remove(path.c_str());
  // FORCOL, RELCOL and REPCOL come after ITEM and put back the entries its fill overwrote.
  EXPECT_EQ(0, memcmp(a.get(), b.get(), sizeof *a));
  std::string again;
  for (const CustomKeyword* row = custom_keywords; row->keyword; row++) again += row->writer(0, b.get());
  EXPECT_EQ(saved, again);
}

TEST(CustomLines, FilesCountTheirBadLines) {
  const std::string path = "custom_lines_bad-" + std::to_string(getpid()) + ".dat";
  FILE* f = fopen(path.c_str(), "w");
  ASSERT_NE(nullptr, f);
  fputs("# comment\nBELT 0;10\nNOPE 0;1\nBELT 0\n\nGENDER 0;1\n", f);
  fputs(("TEXT 0;" + std::string(3000, 'x') + "\nBELT 0;20\n").c_str(), f);
  fclose(f);
  auto c = fresh();
  c->blood_color = 3;
  testing::internal::CaptureStderr();
  EXPECT_EQ(4, load_customs(path.c_str(), c.get()));
  std::string err = testing::internal::GetCapturedStderr();
  remove(path.c_str());
  EXPECT_NE(std::string::npos, err.find("parse_custom no op found NOPE 0;1"));
  EXPECT_EQ(20, c->belt);
  EXPECT_EQ(1, c->gender);
  EXPECT_EQ(0, c->blood_color);
  EXPECT_STREQ("", c->text);

  c->belt = 5;
  EXPECT_EQ(1, load_customs("no/such/item.dat", c.get()));
  EXPECT_EQ(0, c->belt);
}

TEST(CustomLines, StoreHasTwoEntries) {
  EXPECT_NE(nullptr, get_custom_store(0));
  EXPECT_NE(nullptr, get_custom_store(1));
  EXPECT_EQ(nullptr, get_custom_store(2));
  EXPECT_EQ(nullptr, get_custom_store(-1));
  get_custom_store(1)->belt = 3;
  clear_custom_store();
  EXPECT_EQ(0, get_custom_store(1)->belt);
}

}  // namespace
