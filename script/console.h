#ifndef SCRIPT_CONSOLE_H
#define SCRIPT_CONSOLE_H

// The slash commands: a constant table of rows, one dispatcher that matches
// the first word of a line against it, and one handler per row. Lines come
// from the chat input, command files (".vks"), the server's RUN line, scripts,
// the tutorial and the command-list window. Main thread only.

#include <cstdint>
#include <cstdio>

#define CONSOLE_COMMANDS 72

// ConsoleCommand::arg_mode.
#define CONSOLE_ARG_NONE 0      // the handler always gets null
#define CONSOLE_ARG_REQUIRED 1  // without one the usage line is shown
#define CONSOLE_ARG_OPTIONAL 2  // null when absent or blank

// ConsoleCommand::context.
#define CONSOLE_MULTIPLAYER 1  // refused outside a server match
#define CONSOLE_SINGLE 2       // hidden from help in a server match, never refused
#define CONSOLE_BOTH 3

// Where a line comes from. A server's RUN line may only run the few rows
// that change what this player sees, never write files or touch the account.
#define CONSOLE_LOCAL 0
#define CONSOLE_PEER 1

// ConsoleCommand::long_line: what a line longer than the dispatcher's 255 characters does.
#define CONSOLE_LONG_CUT 0      // runs cut to 255 characters (messages, rows without argument)
#define CONSOLE_LONG_REFUSED 1  // refused whole: cut, it would name another file or set another value

// The dispatcher looks at 255 characters of a line.
#define CONSOLE_LINE_UNITS 256
// console_run and command files decode at most 1,023 UTF-16 characters.
#define CONSOLE_RUN_UNITS 1024
// A handler's argument converted to 8-bit text.
#define CONSOLE_ARG_BYTES 512
// Command-file lines are read in pieces of 2,047 bytes.
#define CONSOLE_EXEC_LINE_BYTES 2048
// A command file running itself stops here instead of exhausting the stack.
#define CONSOLE_EXEC_DEPTH 8
// Handlers that run lines (scripts, command files) stop here.
#define CONSOLE_DISPATCH_DEPTH 16

/// A command's work; arg is the UTF-16 argument, or null (see arg_mode).
typedef void (*ConsoleHandler)(const uint16_t* arg);

struct ConsoleCommand {
    const char* name;        // the word typed after "/", case-sensitive; null on the end row
    const char* alias;       // a second word for the same row
    const char* usage;       // shown by help and by the missing-argument line
    ConsoleHandler handler;  // may be null: the row is matched and does nothing
    int arg_mode;            // CONSOLE_ARG_*
    int context;             // CONSOLE_MULTIPLAYER, CONSOLE_SINGLE or CONSOLE_BOTH
    int in_short_help;       // 1: listed by /help without an argument
    int long_line;           // CONSOLE_LONG_*
};

// The 72 rows, then an end row whose name is null. Row order decides which
// row a shared word runs ("di" is /dir) and where /fullhelp stops ("GET").
extern const ConsoleCommand console_command_table[CONSOLE_COMMANDS + 1];

/// Row `row` (0..71), or nullptr out of range.
const ConsoleCommand* console_command_get(int row);
/// The first row whose name, then alias, equals the len units of word exactly; -1 when none.
int console_find_command(const uint16_t* word, int len);

/// Runs one command line without its leading "/" (UTF-16), cut to its first 255 characters. Returns 0
/// when a row matched and was dealt with (run, usage shown, refused as empty, an output file that
/// cannot be opened ("Unable to open %s" in the chat log, nothing run), or refused because
/// non-blank text lies beyond character 255 and the row is CONSOLE_LONG_REFUSED or the line redirects
/// its output: "/%s refused: a command line holds at most 255 characters" in the chat log, nothing
/// run); 1 for an empty or "#" line, no
/// matching row, a row refused for its context, a peer line
/// refused ("RUN refused: %s\n" on stderr) or lines nested too deeply.
int console_dispatch(const uint16_t* line, int origin);
/// Lines being dispatched now, one inside the other (0 outside any command); at
/// CONSOLE_DISPATCH_DEPTH a further line is refused.
int console_dispatch_depth();
/// Decodes a UTF-8 command line without its "/" (at most 1,023 characters) and dispatches it.
/// Returns console_dispatch's result (1 for null).
int console_run(const char* line, int origin);
/// Runs every line of a command file as a local command line, echoing each trimmed line (comments and
/// empty lines too; password lines masked) with console_print. "Unable to open %s" when it cannot be read.
void console_exec_file(const char* path);
/// Lists commands: null the short help, "full" every row before "GET", "set" the game rules' names;
/// only rows visible in the current game type. Sets the chat's visible lines to the count printed.
void console_help(const char* topic);
/// Writes "%s\n" to the output file of a redirected command, else prints to the chat log.
void console_print(const char* text, int type);
/// The open output file of the redirected command that runs now, or nullptr.
FILE* console_redirect_file();
/// Routes a line typed in the chat input for tab `tab`: "/" lines to the console, then to the script
/// "command" hook, then (in a server match) to the server; other text to the server as chat.
void chat_send_line(int tab, const char* text);
/// Start-up hook of the console; it keeps no state to prepare.
void console_init();

/// Converts a handler's argument to 8-bit text in out (size bytes, zero-filled); null becomes "".
void console_arg_text(const uint16_t* arg, char* out, int size);
/// A handler's argument as 8-bit text (CONSOLE_ARG_BYTES at most; null becomes "").
struct ConsoleArg {
    char text[CONSOLE_ARG_BYTES];
    explicit ConsoleArg(const uint16_t* arg) { console_arg_text(arg, text, sizeof text); }
};
/// 1 when a command line (with or without its "/") is /login, /lo, /pass, /pa or /passwd, in any
/// case: it carries a password. Else 0.
int console_line_is_secret(const char* line);
/// Copies line into out (size bytes); a secret line keeps its command word and has every other
/// non-blank character replaced by '*'.
void console_mask_secret(const char* line, char* out, int size);

// The handlers of the console's own rows.
/// /exec: runs the command file named by the argument.
void cmd_exec(const uint16_t* arg);
/// /help: console_help with the argument (null when absent).
void cmd_help(const uint16_t* arg);
/// /fullhelp: console_help("full") whatever the argument.
void cmd_fullhelp(const uint16_t* arg);
/// Prints "Unknown command. Use /help for help.".
void cmd_unknown(const uint16_t* arg);
/// /rememberme: the /login pair (when both are typed) becomes the account's; the account is written to
/// the login file and "Your account is remembered!" printed.
void cmd_rememberme(const uint16_t* arg);
/// /forgetme: logged out, the account emptied, the login file left empty; "Your account is forgotten!".
void cmd_forgetme(const uint16_t* arg);

#endif
