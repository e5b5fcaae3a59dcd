// The string library's searching and repeating functions with their work counted: one call of
// the stock ones never reaches the instruction hook, so a pattern that backtracks for hours, a
// plain search that compares for hours or a repetition of gigabytes would hold the game inside
// one call. These follow Lua 5.1's pattern rules, so scripts get the same results, and look at the
// call's budget every MATCH_CHECK_STEPS steps of work.

#include <cctype>
#include <cstddef>
#include <cstring>

#include "script/lua_local.h"

// Steps of matching between two looks at the budget: a step costs nanoseconds, a look tens of them.
#define MATCH_CHECK_STEPS 4096
// Nested matcher calls one pattern may make, as later Lua versions allow: a longer chain of
// optional items or captures would overflow the C stack instead.
#define MATCH_MAX_DEPTH 200
// Captures in one pattern, as in the stock library.
#define MATCH_MAX_CAPTURES 32
// Length marks: -1 is a capture whose ')' has not matched yet, and -2 is a position capture "()"
// that yields an index. Real lengths are never negative, so the marks cannot clash with them.
#define CAP_UNFINISHED (-1)
#define CAP_POSITION (-2)
// A find pattern containing none of these characters cannot match anything but itself, so it goes
// to the plain search.
#define PATTERN_SPECIALS "^$*+?.([%-"

// Where a capture starts in the subject, and its length or one of the marks above.
struct MatchCapture {
    const char* init;
    ptrdiff_t len;
};

// One call's state. level counts the captures opened so far, depth the nesting still allowed, and
// steps_left the work until the next budget look.
struct MatchState {
    const char* src_init;
    const char* src_end;
    lua_State* L;
    int level;
    int depth;
    int steps_left;
    MatchCapture capture[MATCH_MAX_CAPTURES];
};

// Captures are not cleared; level 0 means none is read. Each new starting point resets level.
static void match_init(MatchState* ms, lua_State* L, const char* s, size_t len)
{
    ms->L = L;
    ms->src_init = s;
    ms->src_end = s + len;
    ms->level = 0;
    ms->depth = MATCH_MAX_DEPTH;
    ms->steps_left = MATCH_CHECK_STEPS;
}

// Counts work; past the budget the call ends with the overrun error.
static void count_steps(MatchState* ms, int steps)
{
    // The counter is refilled before the budget look, so after the look counting resumes from a
    // full count. With one step each, the 4096th step triggers a look.
    ms->steps_left -= steps;
    if (ms->steps_left <= 0) {
        ms->steps_left = MATCH_CHECK_STEPS;
        lua_budget_check(ms->L);
    }
}

static int check_capture(MatchState* ms, int l)
{
    // l arrives as the digit character, so '1' becomes capture 0. It must name a capture already
    // opened (below level) and closed: "%2" with one capture is an error.
    l -= '1';
    if (l < 0 || l >= ms->level || ms->capture[l].len == CAP_UNFINISHED)
        return luaL_error(ms->L, "invalid capture index");
    return l;
}

static int capture_to_close(MatchState* ms)
{
    // Searching from the last opened capture makes a ')' close the innermost open one: in "((a)b)"
    // the first ')' closes the second capture.
    for (int level = ms->level - 1; level >= 0; level--)
        if (ms->capture[level].len == CAP_UNFINISHED)
            return level;
    return luaL_error(ms->L, "invalid pattern capture");
}

static const char* class_end(MatchState* ms, const char* p)
{
    // Returns the position just past one single-character item. "%x" spans two characters, and a
    // set spans up to and past its ']'. Inside a set, '%' skips the next character, so "%]" does
    // not end it. The do-while takes the first member before testing for ']', so "[]]" is a set
    // holding ']'.
    switch (*p++) {
    case '%':
        if (*p == '\0')
            luaL_error(ms->L, "malformed pattern (ends with '%%')");
        return p + 1;
    case '[':
        if (*p == '^')
            p++;
        do {
            if (*p == '\0')
                luaL_error(ms->L, "malformed pattern (missing ']')");
            if (*(p++) == '%' && *p != '\0')
                p++;
        } while (*p != ']');
        return p + 1;
    default:
        return p;
    }
}

static int match_class(int c, int cl)
{
    int res;
    // An upper-case class letter negates the class: %D matches non-digits. Any other character
    // matches only itself, so "%." matches '.' and "%%" matches '%'.
    switch (tolower(cl)) {
    case 'a':
        res = isalpha(c);
        break;
    case 'c':
        res = iscntrl(c);
        break;
    case 'd':
        res = isdigit(c);
        break;
    case 'l':
        res = islower(c);
        break;
    case 'p':
        res = ispunct(c);
        break;
    case 's':
        res = isspace(c);
        break;
    case 'u':
        res = isupper(c);
        break;
    case 'w':
        res = isalnum(c);
        break;
    case 'x':
        res = isxdigit(c);
        break;
    case 'z':
        res = (c == 0);
        break;
    default:
        return cl == c;
    }
    return islower(cl) ? res : !res;
}

// p points at the '[' of a set, ec at its ']'.
static int match_bracket_class(int c, const char* p, const char* ec)
{
    // A '^' right after '[' inverts the set. A range needs a character after '-' before the ']',
    // so "[a-]" holds 'a' and '-'.
    int sig = 1;
    if (*(p + 1) == '^') {
        sig = 0;
        p++;
    }
    while (++p < ec) {
        if (*p == '%') {
            p++;
            if (match_class(c, (unsigned char)*p))
                return sig;
        } else if (*(p + 1) == '-' && p + 2 < ec) {
            p += 2;
            if ((unsigned char)*(p - 2) <= c && c <= (unsigned char)*p)
                return sig;
        } else if ((unsigned char)*p == c) {
            return sig;
        }
    }
    return !sig;
}

static int single_match(int c, const char* p, const char* ep)
{
    // ep points just past the item; a set is handed its ']' at ep - 1.
    switch (*p) {
    case '.':
        return 1;
    case '%':
        return match_class(c, (unsigned char)*(p + 1));
    case '[':
        return match_bracket_class(c, p, ep - 1);
    default:
        return (unsigned char)*p == c;
    }
}

static const char* match(MatchState* ms, const char* s, const char* p);

static const char* match_balance(MatchState* ms, const char* s, const char* p)
{
    // %b needs two characters after it, the opener and the closer.
    if (*p == '\0' || *(p + 1) == '\0')
        luaL_error(ms->L, "unbalanced pattern");
    if (*s != *p)
        return nullptr;
    // The subject must start with the opener; nesting is counted until it returns to zero. %b() on
    // "(a(b))c" ends after the second ')'. An unclosed run gives no match, and each character
    // costs a step.
    const int b = *p;
    const int e = *(p + 1);
    int cont = 1;
    while (++s < ms->src_end) {
        count_steps(ms, 1);
        if (*s == e) {
            if (--cont == 0)
                return s + 1;
        } else if (*s == b) {
            cont++;
        }
    }
    return nullptr;
}

static const char* max_expand(MatchState* ms, const char* s, const char* p, const char* ep)
{
    // Each repeated character costs a step; the attempts below are charged through match_items.
    ptrdiff_t i = 0;
    while (s + i < ms->src_end && single_match((unsigned char)*(s + i), p, ep)) {
        count_steps(ms, 1);
        i++;
    }
    // The longest run first, then one repetition fewer at a time.
    while (i >= 0) {
        const char* res = match(ms, s + i, ep + 1);
        if (res)
            return res;
        i--;
    }
    return nullptr;
}

static const char* min_expand(MatchState* ms, const char* s, const char* p, const char* ep)
{
    // The shortest run first: the rest of the pattern is tried before each extra character is
    // taken.
    for (;;) {
        const char* res = match(ms, s, ep + 1);
        if (res)
            return res;
        if (s < ms->src_end && single_match((unsigned char)*s, p, ep))
            s++;
        else
            return nullptr;
    }
}

static const char* start_capture(MatchState* ms, const char* s, const char* p, int what)
{
    // The capture is opened before the rest of the pattern is matched. On failure level is
    // restored, so the next attempt reuses the slot.
    const int level = ms->level;
    if (level >= MATCH_MAX_CAPTURES)
        luaL_error(ms->L, "too many captures");
    ms->capture[level].init = s;
    ms->capture[level].len = what;
    ms->level = level + 1;
    const char* res = match(ms, s, p);
    if (!res)
        ms->level--;
    return res;
}

static const char* end_capture(MatchState* ms, const char* s, const char* p)
{
    const int l = capture_to_close(ms);
    // The length is fixed before the rest is matched, so back-references later in the pattern see
    // it; failure reopens the capture.
    ms->capture[l].len = s - ms->capture[l].init;
    const char* res = match(ms, s, p);
    if (!res)
        ms->capture[l].len = CAP_UNFINISHED;
    return res;
}

static const char* match_capture(MatchState* ms, const char* s, int l)
{
    l = check_capture(ms, l);
    const size_t len = (size_t)ms->capture[l].len;
    // A back-reference compares as many bytes as its capture holds.
    count_steps(ms, (int)(len / 64) + 1);
    // It matches only when enough subject remains for the whole capture.
    if ((size_t)(ms->src_end - s) >= len && memcmp(ms->capture[l].init, s, len) == 0)
        return s + len;
    return nullptr;
}

static const char* match_items(MatchState* ms, const char* s, const char* p)
{
    for (;;) {
        // Every item costs a step, so a long pattern tried at many positions is charged as well.
        count_steps(ms, 1);
        switch (*p) {
        case '(':
            // "()" records the position instead of text.
            if (*(p + 1) == ')')
                return start_capture(ms, s, p + 2, CAP_POSITION);
            return start_capture(ms, s, p + 1, CAP_UNFINISHED);
        case ')':
            return end_capture(ms, s, p + 1);
        case '\0':
            return s;
        case '$':
            // '$' anchors only as the pattern's last character; anywhere else it falls through and
            // matches a literal '$'.
            if (*(p + 1) == '\0')
                return s == ms->src_end ? s : nullptr;
            break;
        case '%':
            if (*(p + 1) == 'b') {
                s = match_balance(ms, s, p + 2);
                if (!s)
                    return nullptr;
                // Skips "%b" and its opener and closer.
                p += 4;
                continue;
            }
            if (*(p + 1) == 'f') {
                p += 2;
                if (*p != '[')
                    luaL_error(ms->L, "missing '[' after '%%f' in pattern");
                const char* ep = class_end(ms, p);
                // A frontier matches the empty string where the previous character is outside the
                // set and the current one is in it; at the subject's start the previous character
                // counts as '\0'. %f[%w] on "a b" matches before 'a' and before 'b'.
                const char previous = s == ms->src_init ? '\0' : *(s - 1);
                if (match_bracket_class((unsigned char)previous, p, ep - 1) ||
                    !match_bracket_class((unsigned char)*s, p, ep - 1))
                    return nullptr;
                p = ep;
                continue;
            }
            // %1..%9 are back-references; "%0" reaches check_capture as index -1 and is rejected.
            if (isdigit((unsigned char)*(p + 1))) {
                s = match_capture(ms, s, (unsigned char)*(p + 1));
                if (!s)
                    return nullptr;
                p += 2;
                continue;
            }
            break;
        default:
            break;
        }
        // A single-character item with its repetition suffix, if any.
        const char* ep = class_end(ms, p);
        // At the subject's end m is 0, so no item reads past src_end.
        const int m = s < ms->src_end && single_match((unsigned char)*s, p, ep);
        switch (*ep) {
        case '?': {
            // '?' first tries the rest after taking one character, then the rest without it.
            const char* res = m ? match(ms, s + 1, ep + 1) : nullptr;
            if (res)
                return res;
            p = ep + 1;
            continue;
        }
        case '*':
            return max_expand(ms, s, p, ep);
        case '+':
            // '+' needs one match, then repeats greedily like '*'.
            return m ? max_expand(ms, s + 1, p, ep) : nullptr;
        case '-':
            return min_expand(ms, s, p, ep);
        default:
            if (!m)
                return nullptr;
            s++;
            p = ep;
            continue;
        }
    }
}

static const char* match(MatchState* ms, const char* s, const char* p)
{
    // depth counts down from MATCH_MAX_DEPTH and is restored on return, so only the current chain
    // of nested calls counts.
    if (ms->depth-- == 0)
        luaL_error(ms->L, "pattern too complex");
    const char* res = match_items(ms, s, p);
    ms->depth++;
    return res;
}

static void push_one_capture(MatchState* ms, int i, const char* s, const char* e)
{
    // With no captures, index 0 stands for the whole match s..e; any other index is an error.
    if (i >= ms->level) {
        if (i == 0)
            lua_pushlstring(ms->L, s, (size_t)(e - s));
        else
            luaL_error(ms->L, "invalid capture index");
        return;
    }
    const ptrdiff_t l = ms->capture[i].len;
    if (l == CAP_UNFINISHED)
        luaL_error(ms->L, "unfinished capture");
    if (l == CAP_POSITION)
        lua_pushinteger(ms->L, ms->capture[i].init - ms->src_init + 1);
    else
        lua_pushlstring(ms->L, ms->capture[i].init, (size_t)l);
}

static int push_captures(MatchState* ms, const char* s, const char* e)
{
    // find passes no span, so a pattern without captures pushes nothing beyond the two indices;
    // match and gmatch push the whole match.
    const int levels = (ms->level == 0 && s) ? 1 : ms->level;
    luaL_checkstack(ms->L, levels, "too many captures");
    for (int i = 0; i < levels; i++)
        push_one_capture(ms, i, s, e);
    return levels;
}

// A negative position counts back from the end.
static ptrdiff_t relative_position(ptrdiff_t pos, size_t len)
{
    // With length 5, -2 gives 4, and -10 gives -4, then 0.
    if (pos < 0)
        pos += (ptrdiff_t)len + 1;
    return pos >= 0 ? pos : 0;
}

static int find_aux(lua_State* L, int find)
{
    size_t ls, lp;
    const char* s = luaL_checklstring(L, 1, &ls);
    const char* p = luaL_checklstring(L, 2, &lp);
    // The 1-based start becomes 0-based and is clamped to [0, ls]. Start 10 on a 5-byte subject
    // begins at the end, where only an empty pattern can be found.
    ptrdiff_t init = relative_position(luaL_optinteger(L, 3, 1), ls) - 1;
    if (init < 0)
        init = 0;
    else if ((size_t)init > ls)
        init = (ptrdiff_t)ls;
    // A true fourth argument, or a pattern with no special characters, takes the plain search. An
    // empty pattern is found at the start: ("abc"):find("", 2) gives 2, 1.
    if (find && (lua_toboolean(L, 4) || !strpbrk(p, PATTERN_SPECIALS))) {
        // memmem runs in time linear in the text, where a naive search could compare for hours.
        const char* at = lp == 0 ? s + init : (const char*)memmem(s + init, ls - (size_t)init, p, lp);
        if (at) {
            lua_pushinteger(L, at - s + 1);
            // The end index is 1-based and inclusive: "b" in "abc" gives 2, 2.
            lua_pushinteger(L, at - s + (ptrdiff_t)lp);
            return 2;
        }
    } else {
        MatchState ms;
        match_init(&ms, L, s, ls);
        // A leading '^' limits the search to one starting point.
        const int anchor = *p == '^';
        if (anchor)
            p++;
        const char* s1 = s + init;
        // Starting points run up to and including the end, so an empty match at the end is found.
        do {
            ms.level = 0;
            const char* res = match(&ms, s1, p);
            if (res) {
                if (find) {
                    lua_pushinteger(L, s1 - s + 1);
                    lua_pushinteger(L, res - s);
                    return push_captures(&ms, nullptr, nullptr) + 2;
                }
                return push_captures(&ms, s1, res);
            }
        } while (s1++ < ms.src_end && !anchor);
    }
    lua_pushnil(L);
    return 1;
}

static int str_find(lua_State* L) { return find_aux(L, 1); }

static int str_match(lua_State* L) { return find_aux(L, 0); }

static int gmatch_next(lua_State* L)
{
    size_t ls;
    // Upvalues: the subject, the pattern and the 0-based offset where the next search starts.
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &ls);
    const char* p = lua_tostring(L, lua_upvalueindex(2));
    MatchState ms;
    match_init(&ms, L, s, ls);
    // The pattern goes to the matcher as it is, so a leading '^' is not an anchor here and matches
    // a literal '^'.
    for (const char* src = s + (size_t)lua_tointeger(L, lua_upvalueindex(3)); src <= ms.src_end; src++) {
        ms.level = 0;
        const char* e = match(&ms, src, p);
        if (e) {
            lua_Integer next = e - s;
            // An empty match moves on by one, or the loop would never end.
            if (e == src)
                next++;
            // "%a*" over "ab" yields "ab" and stores offset 2; there it yields an empty match and
            // stores 3, past the end, so the next call returns nothing.
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(3));
            return push_captures(&ms, src, e);
        }
    }
    return 0;
}

static int str_gmatch(lua_State* L)
{
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    // Drops any extra arguments, so the closure gets exactly the subject, the pattern and a start
    // offset of 0.
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, gmatch_next, 3);
    return 1;
}

static void add_replacement_text(MatchState* ms, luaL_Buffer* b, const char* s, const char* e)
{
    size_t l;
    // A number replacement is read as its string form. The text's length is charged once for each
    // match.
    const char* text = lua_tolstring(ms->L, 3, &l);
    count_steps(ms, (int)(l / 16) + 1);
    for (size_t i = 0; i < l; i++) {
        if (text[i] != '%') {
            luaL_addchar(b, text[i]);
            continue;
        }
        i++;
        // '%' followed by a non-digit copies that character, so "%%" gives '%'. "%0" is the whole
        // match, and "%1" is the first capture or, with none, the whole match.
        if (!isdigit((unsigned char)text[i])) {
            luaL_addchar(b, text[i]);
        } else if (text[i] == '0') {
            luaL_addlstring(b, s, (size_t)(e - s));
        } else {
            push_one_capture(ms, text[i] - '1', s, e);
            luaL_addvalue(b);
        }
    }
}

static void add_replacement(MatchState* ms, luaL_Buffer* b, const char* s, const char* e)
{
    lua_State* L = ms->L;
    switch (lua_type(L, 3)) {
    case LUA_TNUMBER:
    case LUA_TSTRING:
        add_replacement_text(ms, b, s, e);
        return;
    case LUA_TFUNCTION: {
        lua_pushvalue(L, 3);
        const int n = push_captures(ms, s, e);
        lua_call(L, n, 1);
        break;
    }
    case LUA_TTABLE:
        // A table is indexed by the first capture, or by the whole match when there is none.
        push_one_capture(ms, 0, s, e);
        lua_gettable(L, 3);
        break;
    }
    // A false or nil result keeps the matched text unchanged.
    if (!lua_toboolean(L, -1)) {
        lua_pop(L, 1);
        lua_pushlstring(L, s, (size_t)(e - s));
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(b);
}

static int str_gsub(lua_State* L)
{
    size_t srcl;
    const char* src = luaL_checklstring(L, 1, &srcl);
    const char* p = luaL_checkstring(L, 2);
    const int tr = lua_type(L, 3);
    // The default limit, length + 1, covers a match at every position including the end.
    const int max_s = luaL_optint(L, 4, (int)srcl + 1);
    luaL_argcheck(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                  "string/function/table expected");
    const int anchor = *p == '^';
    if (anchor)
        p++;
    int n = 0;
    MatchState ms;
    match_init(&ms, L, src, srcl);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    while (n < max_s) {
        ms.level = 0;
        const char* e = match(&ms, src, p);
        if (e) {
            n++;
            add_replacement(&ms, &b, src, e);
        }
        // After a non-empty match the search continues at its end. Otherwise one character is
        // copied and the search moves on. gsub("ab", "x*", "-") gives "-a-b-" with 3 matches.
        if (e && e > src)
            src = e;
        else if (src < ms.src_end)
            luaL_addchar(&b, *src++);
        else
            break;
        // An anchored pattern is tried at the subject's start only.
        if (anchor)
            break;
    }
    // Whatever the loop did not reach is copied unchanged.
    luaL_addlstring(&b, src, (size_t)(ms.src_end - src));
    luaL_pushresult(&b);
    lua_pushinteger(L, n);
    return 2;
}

// Builds the result by doubling what is already copied, so a long result costs a few large
// copies instead of one call per repetition, and refuses a result the memory cap could never hold
// before copying anything.
static int str_rep(lua_State* L)
{
    size_t l;
    const char* s = luaL_checklstring(L, 1, &l);
    const int n = luaL_checkint(L, 2);
    // A count of zero or less, or an empty subject, gives the empty string.
    if (n <= 0 || l == 0) {
        lua_pushliteral(L, "");
        return 1;
    }
    // Comparing by division keeps l * n from overflowing before the test.
    if (l > LUA_MEMORY_CAP / (size_t)n)
        return luaL_error(L, "resulting string too large");
    const size_t total = l * (size_t)n;
    // The buffer is userdata, so Lua frees it if a budget error leaves the copy half done.
    char* out = (char*)lua_newuserdata(L, total);
    memcpy(out, s, l);
    for (size_t done = l; done < total;) {
        // Each pass copies what is done or what remains, whichever is less. With l = 3 and n = 5
        // the copy grows 3, 6, 12, 15: three passes, about log2(n) in general.
        const size_t step = done < total - done ? done : total - done;
        memcpy(out + done, out, step);
        done += step;
        // The budget is looked at after each doubling.
        lua_budget_check(L);
    }
    lua_pushlstring(L, out, total);
    // Removes the buffer below the result string.
    lua_remove(L, -2);
    return 1;
}

void lua_bound_string_library(lua_State* L)
{
    // The null entry ends the loop below.
    static const luaL_Reg bounded[] = {
        {"find", str_find}, {"match", str_match}, {"gmatch", str_gmatch},
        {"gsub", str_gsub}, {"rep", str_rep},     {nullptr, nullptr},
    };
    lua_getglobal(L, "string");
    // Without a string table nothing is replaced; otherwise only these five functions change and
    // the rest of the library stays as it is.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    for (const luaL_Reg* r = bounded; r->name; r++) {
        lua_pushcfunction(L, r->func);
        lua_setfield(L, -2, r->name);
    }
    lua_pop(L, 1);
}
