#include "custom/equipment.h"

#include <cstdio>
#include <cstdlib>

static Equipment equipment;
static Money money;

Equipment* get_equipment() {
  return &equipment;
}

Money* get_money() {
  return &money;
}

// Up to n integers of text into out; values not given stay. Returns the count read.
static int read_ints(const char* text, int* const* out, int n) {
  int got = 0;
  const char* s = text;
  for (; got < n; got++) {
    char* end = nullptr;
    long v = strtol(s, &end, 10);
    if (end == s || v < -2147483647L - 1 || v > 2147483647L) break;
    *out[got] = (int)v;
    s = end;
  }
  return got;
}

int parse_ghost(const char* text, Equipment* e) {
  if (!text || !e) return -1;
  int* const fields[3] = {&e->values[0], &e->values[1], &e->values[2]};
  return read_ints(text, fields, 3);
}

const char* write_ghost(const Equipment* e) {
  static char line[64];
  line[0] = '\0';
  if (e) snprintf(line, sizeof line, "GHOST 0;%i %i %i\n", e->values[0], e->values[1], e->values[2]);
  return line;
}

int save_own_equipment(const char* path) {
  FILE* f = path ? fopen(path, "w") : nullptr;
  if (!f) {
    fprintf(stderr, "save_equipment failed to open %s\n", path ? path : "");
    return 1;
  }
  fputs(write_ghost(&equipment), f);
  return fclose(f) == 0 ? 0 : 1;
}

int parse_money(const char* text, Money* m) {
  if (!text || !m) return -1;
  int* const fields[2] = {&m->amount, &m->second};
  int got = read_ints(text, fields, 2);
  m->received = 1;
  return got;
}
