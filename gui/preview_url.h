#ifndef GUI_PREVIEW_URL_H
#define GUI_PREVIEW_URL_H

// The addresses of the content server's flame and hair preview pages, which
// the flame forge and the hair maker open in the web browser with the values
// being edited. Addresses are cut to their buffer, never past it.

#include "custom/flame_params.h"
#include "custom/hair_params.h"

// Bytes of an address buffer, terminator included.
#define PREVIEW_URL_SIZE 2048

/// Formats the flame preview address into `url` (PREVIEW_URL_SIZE bytes): the page with `name` as
/// typed, blanks kept and only "&", "#", "%", "?" and control characters percent-encoded (they
/// would end the value), then "&name=value" for the 52 raw values in table order. Text past the
/// buffer is cut, never inside an escape or a UTF-8 character. Returns the address's length.
int flame_preview_url(char* url, const char* name, const FlameParams* flame);
/// Formats the hair preview address into `url` (PREVIEW_URL_SIZE bytes): the page, then for each of
/// the 16 parameters "&name=" and that parameter of every enabled slot of `slots` (16), comma
/// separated. Text past the buffer is cut. Returns the address's length.
int hair_preview_url(char* url, const HairSlot* slots);
/// Opens a preview address in the web browser: https addresses only, a blank handed on as "%20"
/// (the browser's own spelling of it). Returns open_in_browser's result, or 2 refused (not https).
int open_preview_url(const char* url);

#endif
