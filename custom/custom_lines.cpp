/*
 * Reads and writes the text lines that carry a PlayerCustoms record, one line per keyword, and
 * loads or saves whole files of them. The small readers custom_next_int and custom_next_number
 * each take one word of a payload. They return the position after that word, or null, so a chain
 * of calls stops at the first bad word. The per-keyword parsers built on them clamp colours and
 * flags before storing. custom_keywords ties each keyword to its writer and parser. parse_custom
 * looks up a line's first word there and hands the text after the first ";" to the parser.
 * load_customs clears the record and feeds it every line of a file. save_customs writes each
 * writer's line for player 0, in table order, to a replacement file. The writers here return
 * static buffers, so a caller must use a line before the same writer runs again.
 */
#include "custom/custom_lines.h"
#include "custom/custom_lines_local.h"

#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "custom/custom_store.h"
#include "custom/customs.h"
#include "simulation/paths.h"

// Pairs a colour line may carry; further ones are ignored.
#define COLOR_PAIRS_MAX 25
// The number of integers on an ITEM line. item_fields lists exactly this many fields in the same
// order, and both parse_item and write_item walk that list.
#define ITEM_VALUES 21

// A line ends at NUL, CR or LF, so lines from CRLF files and lines that still hold their LF parse
// alike.
int custom_line_end(char c) { return c == '\0' || c == '\r' || c == '\n'; }

static const char* skip_blanks(const char* s)
{
    while (*s == ' ' || *s == '\t')
        s++;
    return s;
}

// A word ends at a line end or a blank. The number readers accept a number only when it fills its
// whole word, so "12abc" is no number.
static int word_end(char c) { return custom_line_end(c) || c == ' ' || c == '\t'; }

// A null input gives a null result, so calls can be chained: once one word fails, every later call
// returns null without reading anything.
const char* custom_next_int(const char* s, int32_t* value)
{
    if (!s)
        return nullptr;
    s = skip_blanks(s);
    if (custom_line_end(*s))
        return nullptr;
    char* end = nullptr;
    // errno is cleared first because strtoll sets ERANGE only on overflow and otherwise leaves
    // errno as it was.
    errno = 0;
    long long v = strtoll(s, &end, 10);
    // For example, "3000000000" fits a long long but is above INT32_MAX, so it is refused rather
    // than wrapped. For "-5 x" the function stores -5 and returns the blank before "x".
    if (end == s || !word_end(*end) || errno == ERANGE || v > INT32_MAX || v < INT32_MIN)
        return nullptr;
    *value = (int32_t)v;
    return end;
}

// Lines are written with "." as the decimal point whatever locale the process runs in.
static locale_t c_locale()
{
    // Created once; stays for the whole run.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    // A failed newlocale gives (locale_t)0, which custom_next_number takes to mean parsing in the
    // thread's current locale.
    return loc;
}

static int decimal_char(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E';
}

const char* custom_next_number(const char* s, double* value)
{
    if (!s)
        return nullptr;
    s = skip_blanks(s);
    if (custom_line_end(*s))
        return nullptr;
    // strtod would also take "inf", "nan" and hexadecimal: none of them is a number of a line.
    const char* end = s;
    // Every character of the word must be a digit, a sign, a point or an exponent letter before
    // strtod runs. "1e5" passes this check; "0x1A" and "nan" stop here.
    while (!word_end(*end)) {
        if (!decimal_char(*end))
            return nullptr;
        end++;
    }
    char* stop = nullptr;
    // uselocale switches only the calling thread, and the old locale is restored right after, so
    // other threads never see the C locale.
    locale_t old = c_locale() ? uselocale(c_locale()) : (locale_t)0;
    double v = strtod(s, &stop);
    if (old)
        uselocale(old);
    // stop must land exactly on the word end. "1.2.3" passes the character check, but strtod stops
    // at the second point, so the word is refused. An overflowing "1e999" becomes infinity and is
    // refused as well.
    if (stop != end || !std::isfinite(v))
        return nullptr;
    *value = v;
    return end;
}

void custom_read_flame(const char* text, FlameParams* flame)
{
    const char* s = text;
    // Every one of the FLAME_PARAMS parameters is set, even from a short line, because once s is
    // null the remaining ones get 0. For example, "1.5 x 2" sets parameter 0 to 1.5 and every
    // other one, including the place of the "2", to 0.
    for (int k = 0; k < FLAME_PARAMS; k++) {
        double v = 0.0;
        float x = 0.0f;
        if (s)
            s = custom_next_number(s, &v);
        if (s) {
            x = (float)v;
            // The integer part is what a line keeps: a number without one in the int range is none.
            if (!(x >= -2147483648.0f && x < 2147483648.0f))
                s = nullptr;
        }
        set_flame_param(flame, k, s ? x : 0.0f);
    }
}

// Returns 0 at end of file or on a read error. Returns 1 for a whole line (its LF removed, a CR
// kept) or for a last line without LF. Returns 2 when the line did not fit into size-1 characters;
// the rest of that line is then read and dropped, so the next call starts on the following line.
int custom_read_line(FILE* f, char* line, int size)
{
    if (!fgets(line, size, f))
        return 0;
    size_t len = strlen(line);
    if (len > 0 && line[len - 1] == '\n') {
        line[len - 1] = '\0';
        return 1;
    }
    // When fgets stopped at end of file, the text is a complete last line that has no LF.
    if (feof(f))
        return 1;
    int ch;
    while ((ch = fgetc(f)) != EOF && ch != '\n') {}
    return 2;
}

// Named colour ids run from 0 to CUSTOM_COLOR_IDS-1. Parsers treat any other id as colour 0 or
// skip it.
int custom_color_ok(int32_t id) { return id >= 0 && id < CUSTOM_COLOR_IDS; }

// Copies the payload up to its line end, at most max characters, into a zeroed out of CUSTOM_TEXT_SIZE.
static void copy_text(const char* s, char* out, int max)
{
    // Zeroing the whole CUSTOM_TEXT_SIZE bytes terminates the copy and clears any longer old text.
    // The result stays terminated only while max is below CUSTOM_TEXT_SIZE.
    memset(out, 0, CUSTOM_TEXT_SIZE);
    for (int n = 0; n < max && !custom_line_end(s[n]); n++)
        out[n] = s[n];
}

// The next integer of *s, or 0 without moving *s when the next word is none.
static int32_t int_or_zero(const char** s)
{
    int32_t v = 0;
    const char* next = custom_next_int(*s, &v);
    if (!next)
        return 0;
    *s = next;
    return v;
}

// Colour pairs. A word that is no number reads as 0 and stays where it is, so
// stray text, or a blank before the line end, gives pairs "0 0" up to the
// pair limit and entry 0 takes colour 0: servers' lines rely on nothing else.
static void parse_pairs(const char* text, PlayerCustoms* c, int32_t* field, int entries)
{
    if (!text || !c)
        return;
    const char* s = text;
    // The pair limit is also what ends the loop on a word that is no number, because s then stops
    // moving. For example, "3 12 x" sets entry 3 to 12, then pairs 2 to 25 each read "0 0" and set
    // entry 0 to colour 0.
    for (int pair = 0; pair < COLOR_PAIRS_MAX && !custom_line_end(*s); pair++) {
        int32_t index = int_or_zero(&s);
        int32_t color = int_or_zero(&s);
        if (index >= 0 && index < entries && custom_color_ok(color))
            field[index] = color;
    }
    // received is set even when no pair was stored, so any colour line marks the record.
    c->received = 1;
}

static const char* write_pairs(char* buf, const char* keyword, int player, const int32_t* field, int entries)
{
    // snprintf returns the length it would have written, so at can pass CUSTOM_LINE_SIZE after a
    // cut. The loop test and the final check then stop writing, and the line is left cut and
    // without its LF.
    int at = snprintf(buf, CUSTOM_LINE_SIZE, "%s %i;", keyword, player);
    for (int i = 0; i < entries && at < CUSTOM_LINE_SIZE; i++)
        at += snprintf(buf + at, CUSTOM_LINE_SIZE - at, i ? " %i %i" : "%i %i", i, (int)field[i]);
    if (at < CUSTOM_LINE_SIZE)
        snprintf(buf + at, CUSTOM_LINE_SIZE - at, "\n");
    return buf;
}

// Each expansion defines parse_<name> and write_<name>. Every writer has its own static buffer, so
// lines of different keywords can be held at once, while a second call of the same writer
// overwrites its first line.
#define PAIR_CODEC(name, keyword, field, entries)                                                                      \
    void parse_##name(const char* text, PlayerCustoms* c)                                                              \
    {                                                                                                                  \
        if (c)                                                                                                         \
            parse_pairs(text, c, c->field, entries);                                                                   \
    }                                                                                                                  \
    const char* write_##name(int player, const PlayerCustoms* c)                                                       \
    {                                                                                                                  \
        static char buf[CUSTOM_LINE_SIZE];                                                                             \
        buf[0] = '\0';                                                                                                 \
        return c ? write_pairs(buf, keyword, player, c->field, entries) : buf;                                         \
    }

// A pair's index must be below the entry count given here: NUM_BODIES for body colours,
// CUSTOM_JOINT_COLORS for joint colours, CUSTOM_TRAILS for trails.
PAIR_CODEC(bodcol, "BODCOL", body_color, NUM_BODIES)
PAIR_CODEC(gradcol1, "GRADCOL1", grad_color1, NUM_BODIES)
PAIR_CODEC(gradcol2, "GRADCOL2", grad_color2, NUM_BODIES)
PAIR_CODEC(forcol, "FORCOL", force_color, CUSTOM_JOINT_COLORS)
PAIR_CODEC(relcol, "RELCOL", relax_color, CUSTOM_JOINT_COLORS)
PAIR_CODEC(repcol, "REPCOL", replay_color, CUSTOM_JOINT_COLORS)
PAIR_CODEC(trailcol, "TRAILCOL", trail_color, CUSTOM_TRAILS)

// Flags: they only say where textures come from, so they leave `received` alone.
static void parse_flags(const char* text, int32_t* field, int entries)
{
    // Reading stops at the first word that is not an integer, and the entries from there on keep
    // their values. For example, "1 0 7 x" sets entries 0 to 2 to 1, 0 and 0 and leaves the rest.
    const char* s = text;
    for (int i = 0; i < entries; i++) {
        int32_t v = 0;
        if (!(s = custom_next_int(s, &v)))
            return;
        field[i] = v == 0 || v == 1 ? v : 0;
    }
}

static const char* write_flags(char* buf, const char* keyword, int player, const int32_t* field, int entries)
{
    // Flag headers end in "; " with a blank, unlike the pair lines. Both forms read back, because
    // the number readers skip blanks.
    int at = snprintf(buf, CUSTOM_LINE_SIZE, "%s %i; ", keyword, player);
    for (int i = 0; i < entries && at < CUSTOM_LINE_SIZE; i++)
        at += snprintf(buf + at, CUSTOM_LINE_SIZE - at, i ? " %i" : "%i", (int)field[i]);
    if (at < CUSTOM_LINE_SIZE)
        snprintf(buf + at, CUSTOM_LINE_SIZE - at, "\n");
    return buf;
}

// field is an expression of the record c.
#define FLAG_CODEC(name, keyword, field, entries)                                                                      \
    void parse_##name(const char* text, PlayerCustoms* c)                                                              \
    {                                                                                                                  \
        if (text && c)                                                                                                 \
            parse_flags(text, field, entries);                                                                         \
    }                                                                                                                  \
    const char* write_##name(int player, const PlayerCustoms* c)                                                       \
    {                                                                                                                  \
        static char buf[CUSTOM_LINE_SIZE];                                                                             \
        buf[0] = '\0';                                                                                                 \
        return c ? write_flags(buf, keyword, player, field, entries) : buf;                                            \
    }

// field is an expression of c, so TEXGROUND can pass the address of a single int with one entry.
FLAG_CODEC(texbody, "TEXBODY", c->tex_body, NUM_BODIES)
FLAG_CODEC(bmapbody, "BMAPBODY", c->bmap_body, NUM_BODIES)
FLAG_CODEC(texjoint, "TEXJOINT", c->tex_joint, NUM_JOINTS)
FLAG_CODEC(bmapjoint, "BMAPJOINT", c->bmap_joint, NUM_JOINTS)
FLAG_CODEC(textrail, "TEXTRAIL", c->tex_trail, CUSTOM_TRAILS)
FLAG_CODEC(texground, "TEXGROUND", &c->tex_ground, 1)

// The ITEM fields in line order.
static void item_fields(PlayerCustoms* c, int32_t* f[ITEM_VALUES])
{
    // This order is the order of the numbers on an ITEM line. parse_item and write_item both use
    // it, so changing it changes the format in both directions at once.
    int32_t* fields[ITEM_VALUES] = {
        &c->blood_color, &c->force_color[0], &c->relax_color[0], &c->replay_color[0], &c->impact_color, &c->ghost_color,
        &c->item_7,      &c->timex_color,    &c->item_9,         &c->item_10,         &c->item_11,      &c->hud_color,
        &c->item_13,     &c->emote_color,    &c->grip_color,     &c->bruise_color,    &c->item_17,      &c->item_18,
        &c->item_19,     &c->hair_color,     &c->gender};
    memcpy(f, fields, sizeof fields);
}

void parse_item(const char* text, PlayerCustoms* c)
{
    if (!text || !c)
        return;
    int32_t* f[ITEM_VALUES];
    item_fields(c, f);
    const char* s = text;
    // Reading stops at the first word that is not an integer. Fields after it keep their old
    // values, which are then still checked below.
    for (int i = 0; i < ITEM_VALUES; i++) {
        int32_t v = 0;
        if (!(s = custom_next_int(s, &v)))
            break;
        *f[i] = v;
    }
    // Only these fields are colour ids and are reset to 0 outside the named colours. item_7,
    // item_11, item_17, item_18 and gender are stored as read.
    int32_t* colors[] = {&c->blood_color, &c->force_color[0], &c->relax_color[0], &c->replay_color[0], &c->impact_color,
                         &c->ghost_color, &c->timex_color,    &c->item_9,         &c->item_10,         &c->hud_color,
                         &c->item_13,     &c->emote_color,    &c->grip_color,     &c->bruise_color,    &c->hair_color};
    for (int32_t* v : colors)
        if (!custom_color_ok(*v))
            *v = 0;
    if (c->item_19 < 0 || c->item_19 > 5)
        c->item_19 = 0;
    // ITEM carries one colour for each joint colour kind, and copying entry 0 over joints 1 and up
    // overwrites any FORCOL, RELCOL or REPCOL pairs parsed earlier. The table order puts ITEM
    // before those keywords.
    for (int j = 1; j < NUM_JOINTS; j++) {
        c->force_color[j] = c->force_color[0];
        c->relax_color[j] = c->relax_color[0];
        c->replay_color[j] = c->replay_color[0];
    }
    c->received = 1;
}

const char* write_item(int player, const PlayerCustoms* c)
{
    static char buf[CUSTOM_LINE_SIZE];
    buf[0] = '\0';
    if (!c)
        return buf;
    int32_t* f[ITEM_VALUES];
    item_fields(const_cast<PlayerCustoms*>(c), f);
    // The first number follows the ";" directly and the rest are separated by blanks, which is the
    // layout parse_item reads.
    int at = snprintf(buf, sizeof buf, "ITEM %i;", player);
    for (int i = 0; i < ITEM_VALUES; i++)
        at += snprintf(buf + at, sizeof buf - at, i ? " %i" : "%i", (int)*f[i]);
    snprintf(buf + at, sizeof buf - at, "\n");
    return buf;
}

void parse_text(const char* text, PlayerCustoms* c)
{
    if (!text || !c)
        return;
    char out[CUSTOM_TEXT_SIZE];
    memset(out, 0, sizeof out);
    const char* s = text;
    // The six leading integers are read and dropped. If any of them is missing, s becomes null and
    // the text stays empty.
    for (int i = 0; i < 6 && s; i++) {
        int32_t ignored = 0;
        s = custom_next_int(s, &ignored);
    }
    if (s)
        copy_text(skip_blanks(s), out, CUSTOM_TEXT_MAX);
    // The text is copied whole from the zeroed local buffer, so a TEXT line that lacks its six
    // integers clears c->text.
    memcpy(c->text, out, sizeof out);
    c->received = 1;
}

const char* write_text(int player, const PlayerCustoms* c)
{
    static char buf[CUSTOM_LINE_SIZE];
    buf[0] = '\0';
    if (c)
        snprintf(buf, sizeof buf, "TEXT %i;0 0 0 0 0 0 %.255s\n", player, c->text);
    return buf;
}

void parse_sig(const char* text, PlayerCustoms* c)
{
    if (!text || !c)
        return;
    // SIG and TEXT write the same field, so whichever of the two lines is parsed last wins.
    copy_text(text, c->text, CUSTOM_TEXT_MAX);
    c->received = 1;
}

const char* write_sig(int player, const PlayerCustoms* c)
{
    static char buf[CUSTOM_LINE_SIZE];
    buf[0] = '\0';
    if (c)
        snprintf(buf, sizeof buf, "SIG %i;%.255s\n", player, c->text);
    return buf;
}

void parse_beltname(const char* text, PlayerCustoms* c)
{
    if (!text || !c)
        return;
    copy_text(text, c->belt_name, CUSTOM_TEXT_MAX);
    c->received = 1;
}

const char* write_beltname(int player, const PlayerCustoms* c)
{
    static char buf[CUSTOM_LINE_SIZE];
    buf[0] = '\0';
    if (c)
        snprintf(buf, sizeof buf, "BELTNAME %i;%.255s\n", player, c->belt_name);
    return buf;
}

static void parse_single(const char* text, PlayerCustoms* c, int32_t* field)
{
    *field = 0;
    // The field is zeroed first because custom_next_int writes only on success. "abc" gives 0, and
    // "7 8" gives 7.
    custom_next_int(text, field);
    c->received = 1;
}

void parse_belt(const char* text, PlayerCustoms* c)
{
    if (text && c)
        parse_single(text, c, &c->belt);
}

void parse_gender(const char* text, PlayerCustoms* c)
{
    if (text && c)
        parse_single(text, c, &c->gender);
}

const char* write_belt(int player, const PlayerCustoms* c)
{
    static char buf[CUSTOM_LINE_SIZE];
    buf[0] = '\0';
    if (c)
        snprintf(buf, sizeof buf, "BELT %i;%i\n", player, (int)c->belt);
    return buf;
}

const char* write_gender(int player, const PlayerCustoms* c)
{
    static char buf[CUSTOM_LINE_SIZE];
    buf[0] = '\0';
    if (c)
        snprintf(buf, sizeof buf, "GENDER %i;%i\n", player, (int)c->gender);
    return buf;
}

void parse_decal(const char* text, PlayerCustoms* c)
{
    if (!text || !c)
        return;
    int32_t slot = 0, value = 0, ignored = 0;
    // The reads chain through null, so a missing slot makes every later call return null and s
    // ends null. The two trailing integers are read only to reach the name.
    const char* s = custom_next_int(text, &slot);
    s = custom_next_int(s, &value);
    s = custom_next_int(s, &ignored);
    s = custom_next_int(s, &ignored);
    if (!s || slot < 0 || slot >= NUM_BODIES)
        return;
    s = skip_blanks(s);
    char name[CUSTOM_DECAL_NAME_SIZE];
    memset(name, 0, sizeof name);
    // The name ends at the first blank or line end, and longer names are cut rather than refused.
    // For example, "2 5 0 0 skull more" stores "skull" with value 5 in slot 2, provided
    // path_is_user_name accepts it.
    for (int n = 0; n < CUSTOM_DECAL_NAME_SIZE - 1 && !word_end(s[n]); n++)
        name[n] = s[n];
    // The name becomes a texture file name: it may not name any other folder.
    if (!path_is_user_name(name))
        return;
    // The slot changes only after every check has passed, so a refused line leaves the old decal
    // in place.
    c->decal_value[slot] = value;
    memcpy(c->decal_name[slot], name, sizeof name);
    c->received = 1;
}

// The row order is the order in which save_customs writes lines. parse_custom compares whole first
// words, so "BELT" and "BELTNAME" do not clash even though one is a prefix of the other.
const CustomKeyword custom_keywords[CUSTOM_KEYWORDS + 1] = {
    {"TEXT", write_text, parse_text},
    {"ITEM", write_item, parse_item},
    {"BODCOL", write_bodcol, parse_bodcol},
    {"GRADCOL1", write_gradcol1, parse_gradcol1},
    {"GRADCOL2", write_gradcol2, parse_gradcol2},
    {"FORCOL", write_forcol, parse_forcol},
    {"RELCOL", write_relcol, parse_relcol},
    {"REPCOL", write_repcol, parse_repcol},
    {"BELTNAME", write_beltname, parse_beltname},
    {"TRAILCOL", write_trailcol, parse_trailcol},
    {"TEXBODY", write_texbody, parse_texbody},
    {"BMAPBODY", write_bmapbody, parse_bmapbody},
    {"TEXJOINT", write_texjoint, parse_texjoint},
    {"BMAPJOINT", write_bmapjoint, parse_bmapjoint},
    {"TEXTRAIL", write_textrail, parse_textrail},
    {"TEXGROUND", write_texground, parse_texground},
    {"FLAME0", write_flame0, parse_flame0},
    {"FLAME1", write_flame1, parse_flame1},
    {"FLAME2", write_flame2, parse_flame2},
    {"FLAME3", write_flame3, parse_flame3},
    {"FLAME4", write_flame4, parse_flame4},
    {"HAIR0", write_hair0, parse_hair0},
    {"HAIR1", write_hair1, parse_hair1},
    {"HAIR2", write_hair2, parse_hair2},
    {"HAIR3", write_hair3, parse_hair3},
    {"HAIR4", write_hair4, parse_hair4},
    {"HAIR5", write_hair5, parse_hair5},
    {"HAIR6", write_hair6, parse_hair6},
    {"HAIR7", write_hair7, parse_hair7},
    {"HAIR8", write_hair8, parse_hair8},
    {"HAIR9", write_hair9, parse_hair9},
    {"HAIR10", write_hair10, parse_hair10},
    {"HAIR11", write_hair11, parse_hair11},
    {"HAIR12", write_hair12, parse_hair12},
    {"HAIR13", write_hair13, parse_hair13},
    {"HAIR14", write_hair14, parse_hair14},
    {"HAIR15", write_hair15, parse_hair15},
    {"OBJ0", write_obj0, parse_obj0},
    {"OBJ1", write_obj1, parse_obj1},
    {"OBJ2", write_obj2, parse_obj2},
    {"OBJ3", write_obj3, parse_obj3},
    {"OBJ4", write_obj4, parse_obj4},
    {"OBJ5", write_obj5, parse_obj5},
    {"OBJ6", write_obj6, parse_obj6},
    {"OBJ7", write_obj7, parse_obj7},
    {"OBJ8", write_obj8, parse_obj8},
    {"OBJ9", write_obj9, parse_obj9},
    {"OBJ10", write_obj10, parse_obj10},
    {"OBJ11", write_obj11, parse_obj11},
    {"OBJ12", write_obj12, parse_obj12},
    {"OBJ13", write_obj13, parse_obj13},
    {"OBJ14", write_obj14, parse_obj14},
    {"OBJ15", write_obj15, parse_obj15},
    {"OBJ16", write_obj16, parse_obj16},
    {"OBJ17", write_obj17, parse_obj17},
    {"OBJ18", write_obj18, parse_obj18},
    {"OBJ19", write_obj19, parse_obj19},
    {"OBJ20", write_obj20, parse_obj20},
    {"BELT", write_belt, parse_belt},
    {"GENDER", write_gender, parse_gender},
    {nullptr, nullptr, nullptr},
};

// The line without its end, for messages.
static const char* shown(const char* line, char* out, int size)
{
    // At most size-1 characters are copied, so long lines appear cut in messages.
    int n = 0;
    while (n < size - 1 && !custom_line_end(line[n]))
        n++;
    memcpy(out, line, n);
    out[n] = '\0';
    return out;
}

int parse_custom(const char* line, PlayerCustoms* customs)
{
    if (!line || !customs)
        return 1;
    // Only a "#" in the first column marks a comment; "  #x" goes on to the keyword lookup and
    // fails there.
    if (line[0] == '#')
        return 0;
    char text[256];
    const char* s = skip_blanks(line);
    int len = 0;
    // A ";" does not end a word, so the keyword must be followed by a blank. "BELT;5" is an
    // unknown keyword.
    while (!word_end(s[len]))
        len++;
    if (len == 0) {
        fprintf(stderr, "parse_custom wrong start %s\n", shown(line, text, sizeof text));
        return 1;
    }
    const CustomKeyword* row = custom_keywords;
    for (; row->keyword; row++)
        if ((int)strlen(row->keyword) == len && strncmp(row->keyword, s, len) == 0)
            break;
    if (!row->keyword) {
        fprintf(stderr, "parse_custom no op found %s\n", shown(line, text, sizeof text));
        return 1;
    }
    // The payload starts after the first ";" anywhere in the line, and the player number before it
    // is never read.
    const char* semi = strchr(line, ';');
    if (!semi)
        return 1;
    row->parser(semi + 1, customs);
    return 0;
}

int load_customs(const char* path, PlayerCustoms* customs)
{
    if (!customs)
        return 1;
    // The record is cleared before the file is opened, so a missing file still leaves a zeroed
    // record.
    clear_player_customs(customs);
    FILE* f = path ? fopen_regular(path, "r") : nullptr;
    if (!f)
        return 1;
    // The two extra bytes hold the LF and the terminator. A line of exactly CUSTOM_FILE_LINE_MAX
    // characters is read whole, and one character more makes custom_read_line return 2.
    char line[CUSTOM_FILE_LINE_MAX + 2];
    char text[256];
    int failed = 0;
    int got;
    // Reading goes on after a failing line, so the returned count covers the whole file.
    while ((got = custom_read_line(f, line, sizeof line)) != 0) {
        // A line longer than a line may be fails whole: its start alone would store a cut value.
        if (got == 2 || parse_custom(line, customs) != 0) {
            fprintf(stderr, "load_customs failed to parse '%s' in file %s\n", shown(line, text, sizeof text), path);
            failed++;
        }
    }
    fclose(f);
    return failed;
}

int save_customs(const char* path, const PlayerCustoms* customs)
{
    if (!customs)
        return 1;
    // Written aside and renamed over the old file: the room-list thread may be reading it.
    SafeFile sf;
    if (!path || safe_file_open(&sf, path) != 0) {
        fprintf(stderr, "save_customs failed to open %s\n", path ? path : "");
        return 1;
    }
    // Every row is written whatever the record holds, each with player 0 in its header.
    for (const CustomKeyword* row = custom_keywords; row->keyword; row++)
        fputs(row->writer(0, customs), sf.f);
    // A failing close is reported as a failed save as well.
    if (safe_file_close(&sf) != 0) {
        fprintf(stderr, "save_customs failed to write %s\n", path);
        return 1;
    }
    return 0;
}
