/*
 * Runs string-library calls both in a freshly opened stock Lua state and in the game's script
 * host, and checks that the two give the same results. It also checks that calls which would run
 * too long, or build huge strings or deep patterns, end with an error. results_in wraps one
 * expression in pcall and turns every value it returns into text, so success and error can be
 * compared as plain strings. The fixture's start_host, run, eval and err_of drive the game's host.
 * The budget test builds and tears down a new host for each row.
 */
#include <algorithm>
#include <string>
#include <vector>

extern "C" {
#include <lualib.h>
}

#include "tests/script/script_fixture.h"

namespace {

// The startup chunk handed to every start_host here; it does nothing but set one global.
const char* quiet_startup = "startup_ran = true\n";

// Every result of a protected call of the expression as "type:value|...", errors included.
const char* serialise =
    "local function ser(...)\n"
    "  local out = {}\n"
    "  for i = 1, select('#', ...) do local v = select(i, ...) out[i] = type(v) .. ':' .. tostring(v) end\n"
    "  return table.concat(out, '|')\n"
    "end\n"
    "return ser(pcall(function() return ";

// Turns what an expression returns into one line of text. For example, "string.find('hello world',
// 'o w')" gives "boolean:true|number:5|number:7". A raised error gives "boolean:false|string:"
// followed by the message, so error texts are compared word for word.
std::string results_in(lua_State* L, const std::string& expr)
{
    // The suffix closes the anonymous function, the pcall and the ser call that the serialise
    // prefix opened.
    const std::string code = std::string(serialise) + expr + " end))";
    // The chunk ends in one return of the serialised string, so exactly one result is asked for. A
    // pattern error inside expr is caught by the inner pcall and never reaches this branch.
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        // A non-string error object would give NULL from lua_tostring, so "?" stands in for the
        // text.
        std::string msg = std::string("chunk error: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
        // The same two states serve all rows, so each call pops what it pushed to keep the stacks
        // from growing.
        lua_pop(L, 1);
        return msg;
    }
    std::string out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
    lua_pop(L, 1);
    return out;
}

using ScriptStrings = ScriptTest;

// The game's string functions answer every ordinary call as the stock library does: matches,
// captures, positions, replacements and the errors of malformed patterns.
TEST_F(ScriptStrings, SameResultsAsTheStockLibrary)
{
    start_host(quiet_startup);
    // A separate interpreter with only the standard libraries serves as the reference for every
    // row.
    lua_State* stock = luaL_newstate();
    ASSERT_NE(nullptr, stock);
    luaL_openlibs(stock);
    const char* rows[] = {
        "string.find('hello world', 'o w')",
        "string.find('hello world', 'o', 6)",
        "string.find('hello world', 'l', -3)",
        "string.find('hello world', 'l', -100)",
        "string.find('hello world', 'l', 100)",
        "string.find('hello', '')",
        "string.find('hello', '', 10)",
        "string.find('a.b', '.', 1, true)",
        "string.find('a+b', '+', 1, true)",
        "string.find('aaab', 'a-b')",
        "string.find('  key = value ', '^%s*(%w+)%s*=%s*(%w+)')",
        "string.find('x = 1', '^(%w+)')",
        "string.find('abc', '^b')",
        "string.find('abc', 'c$')",
        "string.find('a$c', '$c')",
        "string.find('THE (quick) fox', '%((%a+)%)')",
        "string.find('f(a(b)c)d', '%b()')",
        "string.find('f(a(b c', '%b()')",
        "string.find('THE quick', '%f[%a]%a+', 4)",
        "string.find('hello', '()ll()')",
        "string.find('abcabc', '(abc)%1')",
        "string.find('x', '[%a-]')",
        "string.find('-', '[a-]')",
        "string.find(']', '[]]')",
        "string.find('^', '[%^]')",
        "string.find('b', '[^a]')",
        "string.find('5', '[0-9]')",
        "string.find('a\\0b', '%z')",
        "string.find(12345, 34)",
        "string.match('2024-12-14', '(%d+)-(%d+)-(%d+)')",
        "string.match('key=val', '(%w+)=(%w*)')",
        "string.match('  trim  ', '^%s*(.-)%s*$')",
        "string.match('abc', '.-')",
        "string.match('abc', 'b*')",
        "string.match('abc', 'x?a')",
        "string.match('aaa', 'a+')",
        "string.match('A1_', '[%u%d_]+')",
        "string.match('\\t x', '%S')",
        "string.match('hello', '%w+', 3)",
        "string.match('abc', '((a)(b))')",
        "string.match('', '.*')",
        "string.gsub('hello world', 'o', '0')",
        "string.gsub('hello world', 'o', '0', 1)",
        "string.gsub('hello world', '(%w+)', '<%1>')",
        "string.gsub('hello world', '%w+', '%0 %0')",
        "string.gsub('abc', '', '-')",
        "string.gsub('abc', '^', '>')",
        "string.gsub('abc', '$', '<')",
        "string.gsub('hello', 'l', {l = 'L'})",
        "string.gsub('hello', 'l', {})",
        "string.gsub('a=1, b=2', '(%w+)=(%w+)', function(k, v) return v .. k end)",
        "string.gsub('abc', '%w', function(c) if c == 'b' then return false end return c:upper() end)",
        "string.gsub('50%', '%%', ' percent')",
        "string.gsub('x', 'x', '%%')",
        "string.gsub('abc', 'b', 7)",
        "string.gsub('hello', '(l)(l)', '%2%1')",
        "select(2, string.gsub('one two three', '%a+', ''))",
        "string.rep('ab', 3)",
        "string.rep('ab', 0)",
        "string.rep('ab', -2)",
        "string.rep('', 1000)",
        "string.rep('x', 2.7)",
        "string.rep(5, 2)",
        "#string.rep('abc', 100000)",
        "('abc'):rep(2):find('ca')",
        "(function() local o = {} for k, v in ('a=1, b=2'):gmatch('(%w+)=(%w+)') do o[#o + 1] = k .. v end "
        "return table.concat(o, ',') end)()",
        "(function() local o = {} for w in ('one two  three'):gmatch('%a*') do o[#o + 1] = '[' .. w .. ']' end "
        "return table.concat(o) end)()",
        "(function() local o = {} for p in ('hello'):gmatch('()l') do o[#o + 1] = p end "
        "return table.concat(o, ',') end)()",
        "(function() local o = {} for w in ('^a^b'):gmatch('^%a') do o[#o + 1] = w end "
        "return table.concat(o, ',') end)()",
        // Errors, with the stock library's words.
        "string.find('a', '%')",
        "string.find('a', '[a')",
        "string.find('a', '(a')",
        "string.find('a', 'a)')",
        "string.find('a', '%1')",
        "string.find('aa', '(a)%2')",
        "string.find('a', '%b')",
        "string.find('a', '%fa')",
        "string.gsub('a', '(a', 'x')",
        "string.gsub('a', 'a', '%2')",
        "string.gsub('a', 'a', true)",
        "string.gsub('a', '(a)', function() return {} end)",
        "string.find('a', string.rep('()', 33))",
        "string.find()",
        "string.match('a')",
        "string.gmatch('a')",
        "string.rep('a')",
        "string.rep({}, 1)",
    };
    // Each row runs once in each state, and the two serialised texts must match exactly, error
    // messages included.
    for (const char* expr : rows) {
        SCOPED_TRACE(expr);
        EXPECT_EQ(results_in(stock, expr), results_in(host->state, expr));
    }
    // The reference state is closed here rather than in a fixture, so a failed ASSERT before this
    // point leaves it open.
    lua_close(stock);
    // Methods on strings reach the same functions.
    EXPECT_EQ("true", eval("('x'):find('x') and string.find == ('').find and string.gsub == ('').gsub"));
}

// Calls of the string library that would run for minutes or years end within the script's budget
// with the overrun error; the interpreter goes on working.
TEST_F(ScriptStrings, LongCallsEndWithTheBudget)
{
    struct Row {
        const char* name;
        const char* text;
    } rows[] = {
        {"find.lua", "string.find(string.rep('a', 6000), '.-.-.-b')\n"},
        {"match.lua", "string.match(string.rep('a', 6000), '.-.-.-b')\n"},
        {"gmatch.lua", "for w in string.gmatch(string.rep('a', 6000), '.-.-.-b') do end\n"},
        {"gsub.lua", "string.gsub(string.rep('a', 6000), '.-.-.-b', '')\n"},
        {"greedy.lua", "string.find(string.rep('a', 200000), 'a*a*a*b')\n"},
        {"backref.lua", "string.find(string.rep('a', 200000), '(a*)%1%1b')\n"},
        {"balance.lua", "string.find(string.rep('(', 200000), '%b()')\n"},
        {"passes.lua", "local s = string.rep('a', 8000000) for i = 1, 1000 do s = s:gsub('a', 'a') end\n"},
        {"caught.lua", "while true do pcall(string.find, string.rep('a', 6000), '.-.-.-b') end\n"},
        {"method.lua", "local s = ('a'):rep(6000) s:find('.-.-.-b')\n"},
    };
    // Each row gets a fresh host, so one script's overrun cannot use up the budget of the next.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        chatlog_clear_all();
        start_host(quiet_startup);
        write_script(row.name, row.text);
        // Loading is expected to return 1 even though the script is cut short by the budget.
        EXPECT_EQ(1, host->load_script(row.name));
        const std::string message = std::string("Error script ") + row.name + " took too long";
        // Exactly one overrun line must appear. The caught.lua row shows that a pcall inside an
        // endless loop does not swallow the overrun, or that script would never end.
        EXPECT_EQ(1, chat_count(message)) << testing::PrintToString(chat_lines());
        // After the overrun the same interpreter must still run ordinary code: ('bbb'):gsub('b',
        // 'c') gives 'ccc', and the count result is dropped by the single assignment.
        EXPECT_EQ("", run("after = ('b'):rep(3):gsub('b', 'c')"));
        EXPECT_EQ("ccc", eval("after"));
        // The global host pointer is cleared before the host object is destroyed, so nothing is
        // left pointing at a freed host.
        set_lua_host(nullptr);
        host.reset();
    }
}

// Calls whose cost is not in matching end at once: a plain search in linear time, a repetition
// past the memory cap refused before it copies anything, a pattern that would nest deeper than the
// C stack allows refused.
TEST_F(ScriptStrings, HugeResultsAndDeepPatternsAreRefused)
{
    start_host(quiet_startup);
    // The haystack is 4,000,000 'a's, and the needle is 2,000,000 'a's followed by a 'b'. A naive
    // plain search would compare about 2,000,000 × 2,000,000 characters, so this only ends in time
    // if the search is linear.
    run("haystack = string.rep('a', 4000000) needle = string.rep('a', 2000000) .. 'b'");
    EXPECT_EQ("nil", eval("string.find(haystack, needle, 1, true)"));
    // With a 'b' appended, the haystack is 4,000,001 long and the needle 2,000,001, so the only
    // match starts at 4,000,001 − 2,000,001 + 1 = 2,000,001.
    EXPECT_EQ("2000001", eval("string.find(haystack .. 'b', needle, 1, true)"));
    // The two large strings are dropped and collected so they do not count against the memory the
    // rows below may use.
    run("haystack, needle = nil, nil collectgarbage()");
    struct Row {
        const char* call;
        const char* error;
    } rows[] = {
        {"string.rep('x', 2^31 - 1)", "resulting string too large"},
        {"string.rep(string.rep('x', 1000), 1000000)", "resulting string too large"},
        {"string.rep(string.rep('x', 100000), 2000)", "no position: not enough memory"},
        {"string.find(string.rep('a', 100000), string.rep('a?', 100000))", "pattern too complex"},
        {"string.gsub(string.rep('a', 100000), string.rep('a?', 100000), '')", "pattern too complex"},
        {"string.find('a', string.rep('(', 10000))", "too many captures"},
        {"string.match(string.rep('a', 1000), string.rep('a?', 300))", "pattern too complex"},
    };
    // Each call must fail with its own message. Collecting afterwards frees the large intermediate
    // strings before the next row.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        EXPECT_EQ(row.error, err_of(row.call));
        EXPECT_EQ("", run("collectgarbage()"));
    }
    // A plain pattern 'a%?' over 150 copies of 'a?' makes 150 replacements, so long subjects alone
    // are not refused.
    EXPECT_EQ("150", eval("select(2, string.gsub(string.rep('a?', 150), 'a%?', ''))"));
    // 150 optional items still match 'aaa' in full, to length 3, whereas 300 of them over 1000
    // characters are refused in the rows above.
    EXPECT_EQ("3", eval("#string.match('aaa', string.rep('a?', 150))"));
}

}  // namespace
