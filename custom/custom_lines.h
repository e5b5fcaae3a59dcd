#ifndef CUSTOM_CUSTOM_LINES_H
#define CUSTOM_CUSTOM_LINES_H

// The customisation line codec: one text line per part of a PlayerCustoms
// record, as item.dat files, servers and replays carry it ("KEYWORD n;payload").
// A parser takes the text after the ";" and stores what it can use: colour ids
// outside the named colours become 0 or are skipped, flags other than 0 and 1
// become 0; "inf", "nan" and hexadecimal are no numbers. Parsers never fail and ignore null
// arguments. A writer returns its line, LF-ended, in a static buffer of
// CUSTOM_LINE_SIZE bytes that the same writer overwrites (the FLAME writers
// share one, the HAIR writers another); a null record gives "".

struct PlayerCustoms;

#define CUSTOM_LINE_SIZE 1024
// Rows of custom_keywords, the order of the lines of item.dat.
#define CUSTOM_KEYWORDS 60
// Longest line load_customs reads, without its end.
#define CUSTOM_FILE_LINE_MAX 2047

typedef const char* (*CustomWriter)(int player, const PlayerCustoms* customs);
typedef void (*CustomParser)(const char* text, PlayerCustoms* customs);

struct CustomKeyword {
    const char* keyword;  // nullptr on the end row
    CustomWriter writer;
    CustomParser parser;
};

/// The CUSTOM_KEYWORDS rows, then an all-null end row.
extern const CustomKeyword custom_keywords[CUSTOM_KEYWORDS + 1];

/// Stores one customisation line ("KEYWORD n;payload", the number not read) into the record. Returns 0
/// stored or a "#" comment, 1 failed (no first word, an unknown keyword, no ";"; a line on stderr for
/// the first two).
int parse_custom(const char* line, PlayerCustoms* customs);
/// Zero-fills the record, then stores every line of the file at path. Returns 1 when it cannot be
/// opened, else the number of lines that failed ("load_customs failed to parse '%s' in file %s").
int load_customs(const char* path, PlayerCustoms* customs);
/// Writes the CUSTOM_KEYWORDS lines of the record to path in table order, each for player 0; a record
/// with nothing set still gives every line. The file is replaced whole or not at all. Returns 0, or 1
/// when it cannot be written ("save_customs failed to open %s").
int save_customs(const char* path, const PlayerCustoms* customs);

// Colour pairs "index colour": up to 25 pairs, stored when the index names an entry and the colour
// is a named colour (TRAILCOL: entries 0..3). A word that is no number reads as 0 and is not passed,
// so stray text or a blank before the line end gives pairs "0 0" up to the limit.
void parse_bodcol(const char* text, PlayerCustoms* customs);
const char* write_bodcol(int player, const PlayerCustoms* customs);
void parse_gradcol1(const char* text, PlayerCustoms* customs);
const char* write_gradcol1(int player, const PlayerCustoms* customs);
void parse_gradcol2(const char* text, PlayerCustoms* customs);
const char* write_gradcol2(int player, const PlayerCustoms* customs);
void parse_forcol(const char* text, PlayerCustoms* customs);
const char* write_forcol(int player, const PlayerCustoms* customs);
void parse_relcol(const char* text, PlayerCustoms* customs);
const char* write_relcol(int player, const PlayerCustoms* customs);
void parse_repcol(const char* text, PlayerCustoms* customs);
const char* write_repcol(int player, const PlayerCustoms* customs);
void parse_trailcol(const char* text, PlayerCustoms* customs);
const char* write_trailcol(int player, const PlayerCustoms* customs);

// Flags, one integer each in entry order: 0 or 1 (others become 0); entries without an integer keep
// theirs; `received` stays.
void parse_texbody(const char* text, PlayerCustoms* customs);
const char* write_texbody(int player, const PlayerCustoms* customs);
void parse_bmapbody(const char* text, PlayerCustoms* customs);
const char* write_bmapbody(int player, const PlayerCustoms* customs);
void parse_texjoint(const char* text, PlayerCustoms* customs);
const char* write_texjoint(int player, const PlayerCustoms* customs);
void parse_bmapjoint(const char* text, PlayerCustoms* customs);
const char* write_bmapjoint(int player, const PlayerCustoms* customs);
void parse_textrail(const char* text, PlayerCustoms* customs);
const char* write_textrail(int player, const PlayerCustoms* customs);
void parse_texground(const char* text, PlayerCustoms* customs);
const char* write_texground(int player, const PlayerCustoms* customs);

// Up to 21 integers into the ITEM fields; entry 0 of each joint colour then fills joints 1..19.
void parse_item(const char* text, PlayerCustoms* customs);
const char* write_item(int player, const PlayerCustoms* customs);

// Six integers (ignored) and the text, at most 32 characters; without the six integers the text is
// emptied.
void parse_text(const char* text, PlayerCustoms* customs);
const char* write_text(int player, const PlayerCustoms* customs);
// The whole text, at most 32 characters, into the same field as TEXT.
void parse_sig(const char* text, PlayerCustoms* customs);
const char* write_sig(int player, const PlayerCustoms* customs);
// The belt name, at most 32 characters.
void parse_beltname(const char* text, PlayerCustoms* customs);
const char* write_beltname(int player, const PlayerCustoms* customs);
// One integer; the field is 0 when there is none.
void parse_belt(const char* text, PlayerCustoms* customs);
const char* write_belt(int player, const PlayerCustoms* customs);
void parse_gender(const char* text, PlayerCustoms* customs);
const char* write_gender(int player, const PlayerCustoms* customs);
/// "slot value x y name": the decal of body part slot (0..20). A slot outside, a missing field or a
/// name that is not a user name (path_is_user_name) leaves the record; names are cut to 9 characters.
void parse_decal(const char* text, PlayerCustoms* customs);

// Flame slots 0..4: the first 52 numbers (fractions allowed) through set_flame_param; reading stops
// at the first word that is no number (or has no integer part in the int range), the rest count as 0.
void parse_flame0(const char* text, PlayerCustoms* customs);
const char* write_flame0(int player, const PlayerCustoms* customs);
void parse_flame1(const char* text, PlayerCustoms* customs);
const char* write_flame1(int player, const PlayerCustoms* customs);
void parse_flame2(const char* text, PlayerCustoms* customs);
const char* write_flame2(int player, const PlayerCustoms* customs);
void parse_flame3(const char* text, PlayerCustoms* customs);
const char* write_flame3(int player, const PlayerCustoms* customs);
void parse_flame4(const char* text, PlayerCustoms* customs);
const char* write_flame4(int player, const PlayerCustoms* customs);

// Hair slots 0..15: the slot is emptied, then the first 16 integers go through set_hair_param;
// missing ones count as 0.
void parse_hair0(const char* text, PlayerCustoms* customs);
const char* write_hair0(int player, const PlayerCustoms* customs);
void parse_hair1(const char* text, PlayerCustoms* customs);
const char* write_hair1(int player, const PlayerCustoms* customs);
void parse_hair2(const char* text, PlayerCustoms* customs);
const char* write_hair2(int player, const PlayerCustoms* customs);
void parse_hair3(const char* text, PlayerCustoms* customs);
const char* write_hair3(int player, const PlayerCustoms* customs);
void parse_hair4(const char* text, PlayerCustoms* customs);
const char* write_hair4(int player, const PlayerCustoms* customs);
void parse_hair5(const char* text, PlayerCustoms* customs);
const char* write_hair5(int player, const PlayerCustoms* customs);
void parse_hair6(const char* text, PlayerCustoms* customs);
const char* write_hair6(int player, const PlayerCustoms* customs);
void parse_hair7(const char* text, PlayerCustoms* customs);
const char* write_hair7(int player, const PlayerCustoms* customs);
void parse_hair8(const char* text, PlayerCustoms* customs);
const char* write_hair8(int player, const PlayerCustoms* customs);
void parse_hair9(const char* text, PlayerCustoms* customs);
const char* write_hair9(int player, const PlayerCustoms* customs);
void parse_hair10(const char* text, PlayerCustoms* customs);
const char* write_hair10(int player, const PlayerCustoms* customs);
void parse_hair11(const char* text, PlayerCustoms* customs);
const char* write_hair11(int player, const PlayerCustoms* customs);
void parse_hair12(const char* text, PlayerCustoms* customs);
const char* write_hair12(int player, const PlayerCustoms* customs);
void parse_hair13(const char* text, PlayerCustoms* customs);
const char* write_hair13(int player, const PlayerCustoms* customs);
void parse_hair14(const char* text, PlayerCustoms* customs);
const char* write_hair14(int player, const PlayerCustoms* customs);
void parse_hair15(const char* text, PlayerCustoms* customs);
const char* write_hair15(int player, const PlayerCustoms* customs);

// Model slots 0..20: the slot is emptied (its model released), then model id, colour, alpha x 255 and
// the four flags textured, dynamic, partless, ghosted; missing integers count as 0.
void parse_obj0(const char* text, PlayerCustoms* customs);
const char* write_obj0(int player, const PlayerCustoms* customs);
void parse_obj1(const char* text, PlayerCustoms* customs);
const char* write_obj1(int player, const PlayerCustoms* customs);
void parse_obj2(const char* text, PlayerCustoms* customs);
const char* write_obj2(int player, const PlayerCustoms* customs);
void parse_obj3(const char* text, PlayerCustoms* customs);
const char* write_obj3(int player, const PlayerCustoms* customs);
void parse_obj4(const char* text, PlayerCustoms* customs);
const char* write_obj4(int player, const PlayerCustoms* customs);
void parse_obj5(const char* text, PlayerCustoms* customs);
const char* write_obj5(int player, const PlayerCustoms* customs);
void parse_obj6(const char* text, PlayerCustoms* customs);
const char* write_obj6(int player, const PlayerCustoms* customs);
void parse_obj7(const char* text, PlayerCustoms* customs);
const char* write_obj7(int player, const PlayerCustoms* customs);
void parse_obj8(const char* text, PlayerCustoms* customs);
const char* write_obj8(int player, const PlayerCustoms* customs);
void parse_obj9(const char* text, PlayerCustoms* customs);
const char* write_obj9(int player, const PlayerCustoms* customs);
void parse_obj10(const char* text, PlayerCustoms* customs);
const char* write_obj10(int player, const PlayerCustoms* customs);
void parse_obj11(const char* text, PlayerCustoms* customs);
const char* write_obj11(int player, const PlayerCustoms* customs);
void parse_obj12(const char* text, PlayerCustoms* customs);
const char* write_obj12(int player, const PlayerCustoms* customs);
void parse_obj13(const char* text, PlayerCustoms* customs);
const char* write_obj13(int player, const PlayerCustoms* customs);
void parse_obj14(const char* text, PlayerCustoms* customs);
const char* write_obj14(int player, const PlayerCustoms* customs);
void parse_obj15(const char* text, PlayerCustoms* customs);
const char* write_obj15(int player, const PlayerCustoms* customs);
void parse_obj16(const char* text, PlayerCustoms* customs);
const char* write_obj16(int player, const PlayerCustoms* customs);
void parse_obj17(const char* text, PlayerCustoms* customs);
const char* write_obj17(int player, const PlayerCustoms* customs);
void parse_obj18(const char* text, PlayerCustoms* customs);
const char* write_obj18(int player, const PlayerCustoms* customs);
void parse_obj19(const char* text, PlayerCustoms* customs);
const char* write_obj19(int player, const PlayerCustoms* customs);
void parse_obj20(const char* text, PlayerCustoms* customs);
const char* write_obj20(int player, const PlayerCustoms* customs);

#endif
