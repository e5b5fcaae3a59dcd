#ifndef SIMULATION_TEXT_H
#define SIMULATION_TEXT_H

// Text functions every subsystem calls. 8-bit text is NUL-terminated bytes;
// interface text is NUL-terminated UTF-16 in host byte order without a
// byte-order mark, and a null UTF-16 pointer reads as an empty string.
// Numbers are read and written in the C locale whatever the user's locale.
// The static buffers (tmp_sprintf, mask_text, the utf16_tok position) are
// shared and unguarded: main thread only.
//
// Every function that writes into a caller's buffer is told its capacity
// ("size", in bytes for 8-bit text and in units for UTF-16) and never writes
// past it; results that do not fit are cut and still terminated.

#include <cstdint>

#include "simulation/limits.h"

// Rows of the room's client, user and spectator lists: 31 characters and a terminator.
#define TEXT_ROW_SIZE 32
// Lines of text pasted into the chat input: 255 characters and a terminator.
#define TEXT_LINE_SIZE 256
// The password mask buffer: at most 127 mask characters.
#define MASK_TEXT_SIZE 128
// 8-bit text converted for a UTF-16 operation holds at most 1,023 characters.
#define TEXT_WORK_UNITS 1024

/// Formats printf-style (C locale) into one of two static TMP_SPRINTF_SIZE buffers used in turn,
/// cut to fit; the result stays valid until the second-next call. Never null.
char* tmp_sprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Copies at most size-1 bytes of src, zero-fills the rest of them and terminates at size-1.
/// A null src or size below 1 copies nothing and says so on stderr (that message has no line end).
void n_strncpyz(char* dst, const char* src, int size);
/// Copies src with every non-overlapping pattern (left to right) replaced; returns the length written.
/// An empty pattern replaces nothing. dst must not overlap src.
int str_replace_all(char* dst, const char* src, const char* pattern, const char* replacement, int size);
/// Copies src, writing a blank as a line feed once more than width characters followed the last inserted one.
void word_wrap(const char* src, int width, char* dst, int size);
/// Returns the static MASK_TEXT_SIZE buffer holding ch once per character of text (at most 127).
char* mask_text(const char* text, char ch);
/// Returns "Yes" when a & b is non-zero, else "No".
const char* yes_no_text(int a, int b);
/// Does nothing; returns 0.
int always_zero();
/// Copies src and pads with blanks up to width characters, all within size bytes; returns the length.
int text_pad_copy(const char* src, char* dst, int size, int width);

/// Cuts trailing LF, CR, TAB and blanks in place; returns a pointer past leading TABs and blanks (null for null).
char* str_trim(char* s);
/// As str_trim, with double quotes trimmed at both ends too.
char* str_trim_quotes(char* s);
/// UTF-16 form of str_trim; an all-blank string becomes empty. Null for null.
uint16_t* utf16_rtrim(uint16_t* s);
/// Upper-cases the ASCII letters in place; returns s.
char* str_toupper(char* s);
/// Lower-cases the ASCII letters in place; returns s.
char* str_tolower(char* s);
/// Replaces each run of blanks by one blank, in place.
void text_collapse_blanks(char* s);
/// Replaces each run of blank units by one blank, in place.
void utf16_collapse_blanks(uint16_t* s);
/// Copies src with each run of blanks reduced to one blank; returns the length written.
int copy_collapse_blanks(char* dst, const char* src, int size);
/// Cuts the last n characters when s holds at least n; returns 1 when cut, else 0.
int text_cut_tail(char* s, int n);
/// Removes the characters ~ ! . / \ * & | blank + ' : ; < > in place, keeping the order; returns s.
char* sanitize_name(char* s);

/// Returns 1 for the ASCII letters and digits, else 0.
int utf16_is_alnum(uint16_t unit);
/// Returns 1 when every character lies in 32..126 (also for ""), 0 otherwise or for null.
int is_printable_ascii(const char* s);
/// Returns 1 when v is at least 1 and a power of two, else 0.
int is_single_bit(int32_t v);

/// Splits a "[clan]name" (any of [ ( { and ] ) }) into clan and plain name, each cut to size-1 bytes.
/// Without a usable tag clan is empty and plain is the whole name.
void split_clan_name(const char* name, int size, char* clan, char* plain);
/// As split_clan_name, with plain lower-cased (ASCII): the form names are compared and stored in.
void split_clan_name_lower(const char* name, int size, char* clan, char* plain);
/// Removes a "[...]" tag with at least one character inside and one after it, in place.
void strip_clan_tag(char* s);

/// Writes the TAB- or LF-separated lines of text into rows first.. (31 characters kept each),
/// stopping at row limit; rows must hold limit+1 rows. Empties the row after the last written and
/// returns its index + 1; an empty text or "\n" empties row first and returns 0. Bad rows: 0, nothing written.
int split_text_rows(const char* text, char (*rows)[TEXT_ROW_SIZE], int first, int limit);
/// As split_text_rows for "word digit" lines: the word goes into the row, the last non-blank
/// character after the first blank into colors[row] (its digit value, 0 for a non-digit).
int split_colored_rows(const char* text, char (*rows)[TEXT_ROW_SIZE], int* colors, int first, int limit);
/// Splits src at CR and LF and wraps at the last blank within width into count lines;
/// empties the lines after the last filled one. Returns the number of lines filled.
int split_text_lines(const char* src, int width, char (*lines)[TEXT_LINE_SIZE], int count);
/// Copies the text before the first TAB into dst; returns the index after the TAB, 0 without one.
int split_at_tab(const char* src, char* dst, int size);

/// Finds the first "http://", else "www.": start gets its index, end the index of the last unit
/// before the next blank (or of the last unit). Returns end; without a link start is -1 and 0 returned.
int utf16_find_link(const uint16_t* text, int* start, int* end);
/// 8-bit form of utf16_find_link.
int find_link(const char* text, int* start, int* end);

/// The leading base-10 integer of text as strtol reads it (after blanks); 0 when there is none,
/// values beyond int saturate.
int leading_int(const char* text);
/// Reads up to n blank-separated integers of one line (ends at NUL, CR, LF). Values from the
/// first non-number on are 0. Returns how many numbers were read.
int parse_int_list(const char* line, int n, int* values);
/// Reads integers alternately into pairs[k][0] and pairs[k][1], up to n pairs; returns the complete pairs.
int parse_int_pairs(const char* line, int n, int (*pairs)[2]);
/// Zero-fills n values, then reads integers separated by sep; returns how many were read.
int parse_int_list_sep(const char* line, char sep, int n, int* values);
/// Reads up to n finite doubles of one line; values not read are left alone. Returns how many were read.
int parse_double_list(const char* line, int n, double* values);
/// As parse_double_list into floats.
int parse_float_list(const char* line, int n, float* values);
/// Reads up to n triples of doubles of one line (flat, a short last triple partly filled);
/// returns the rest of the line after the last number read.
const char* parse_vec3_list(const char* line, int n, double (*out)[3]);
/// As parse_vec3_list with quadruples.
const char* parse_quat_list(const char* line, int n, double (*out)[4]);
/// Writes exactly n doubles, 0 from the first non-number on; returns the rest after the last number read.
const char* parse_double_n(const char* line, int n, double* out);
/// Reads the next blank-separated word as "%i" (0x and 0 prefixes work). On success error is 0 and the
/// result points past the word and its blanks; otherwise error is 1 and the result points at the word.
const char* next_int_token(const char* s, int* value, int* error);
/// As next_int_token with a finite float.
const char* next_float_token(const char* s, float* value, int* error);
/// Writes the values blank-separated, as many whole values as fit in size bytes; returns the length.
int format_int_list(char* buf, int size, const int* values, int n);

/// Converts n 32-bit words from little-endian (wire order) to host order in place.
void words_host_order(uint32_t* words, int n);
/// Decodes a fixed-point block: word 0 counts the block's words (itself included), the rest are
/// micro-units read into consecutive triples. Only the block_words words present and out_count
/// triples are touched. Returns the number of doubles written.
int unpack_p_vec3(const uint32_t* block, int block_words, double (*out)[3], int out_count);
/// As unpack_p_vec3 with quadruples.
int unpack_p_quat(const uint32_t* block, int block_words, double (*out)[4], int out_count);
/// Decodes one environment object's 13-word record: position, quaternion, then two velocity triples.
void unpack_p_env(const uint32_t* record, double* pos, double* quat, double* vel_a, double* vel_b);
/// Returns x * 1,000,000 truncated toward zero, clamped to int32; NaN gives 0.
int32_t to_fixed_micro(double x);
/// Returns i / 1,000,000.
double from_fixed_micro(int32_t i);

/// Returns the number of units before the terminator; 0 for null.
int utf16_len(const uint16_t* s);
/// Returns 0 when both strings hold the same units, else 1 (no ordering).
int utf16_cmp(const uint16_t* a, const uint16_t* b);
/// As utf16_cmp against 8-bit text converted from the locale's character set.
int utf16_cmp_text(const uint16_t* a, const char* text);
/// Returns the first occurrence of needle in hay, hay for an empty needle, null when absent or hay is null.
const uint16_t* utf16_find(const uint16_t* hay, const uint16_t* needle);
/// As utf16_find with an 8-bit needle.
const uint16_t* utf16_find_text(const uint16_t* hay, const char* text);
/// Appends src behind dst's text within size units; returns the resulting length.
int utf16_append(uint16_t* dst, const uint16_t* src, int size);
/// As utf16_append with 8-bit text.
int utf16_append_text(uint16_t* dst, const char* text, int size);
/// strtok on UTF-16 with one static position: null s continues; returns the next token or null.
uint16_t* utf16_tok(uint16_t* s, const uint16_t* delims);
/// As utf16_tok with 8-bit delimiters.
uint16_t* utf16_tok_text(uint16_t* s, const char* delims);
/// As utf16_tok keeping the position in *rest.
uint16_t* utf16_tok_r(uint16_t* s, const uint16_t* delims, uint16_t** rest);
/// Converts len bytes of locale text to UTF-16 (stops at the first undecodable byte or at a NUL);
/// returns the number of units written before the terminator.
int text_to_utf16(uint16_t* dst, const char* text, int len, int size);
/// As text_to_utf16 from len bytes of host-order UCS-2.
int ucs2_to_utf16(uint16_t* dst, const char* text, int len, int size);
/// Converts up to n units (at most 1,023) to the locale's character set, at most one byte per unit and
/// within size bytes; stops at the first unit it cannot encode. Terminated; nothing happens for null or 0 arguments.
void utf16_to_text(char* dst, const uint16_t* src, int n, int size);
/// Decodes len bytes of UTF-8 into dst, within size units; returns dst. The lead byte alone decides a
/// sequence's length (continuation bytes are not checked); characters of planes 1-16 become surrogate
/// pairs; a sequence cut off by the end of the input leaves its bytes standing for themselves.
/// A null src leaves dst unchanged.
uint16_t* utf8_to_utf16(uint16_t* dst, const char* src, int len, int size);
/// Reads line n (from 0) of the UTF-16LE file of menu-text table row index into dst, without its line end.
/// Returns 0 ok, 1 no such row, file or line, 2 refused (bad buffer).
int read_menu_line(int index, int n, uint16_t* dst, int size);

#endif
