#ifndef SCRIPT_CONSOLE_RULE_SPY_H
#define SCRIPT_CONSOLE_RULE_SPY_H

// A test seam: while a spy is installed, console_set_rule and console_reset
// report their call to it and do nothing else, so a window's requests can be
// checked without a game or a server behind them.

/// Receives "set" with the rule text, or "reset" with "".
typedef void (*ConsoleRuleSpy)(const char* op, const char* text);

/// Installs `spy`; null removes it.
void console_rule_spy_set(ConsoleRuleSpy spy);

#endif
