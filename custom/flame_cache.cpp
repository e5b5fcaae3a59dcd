#include "custom/flame_cache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "custom/custom_lines.h"
#include "custom/flame_params.h"

// Numbers a cache line may carry; only the first FLAME_PARAMS are used.
#define FLAME_CACHE_LINE_NUMBERS 256

static int known_keyword(const char* word)
{
  for (int i = 0; custom_keywords[i].keyword; i++)
    if (strcmp(custom_keywords[i].keyword, word) == 0)
      return 1;
  return 0;
}

int parse_custom_flame(const char* line, FlameParams* flame)
{
  if (!line || !flame)
    return 1;
  if (line[0] == '#')
    return 0;
  char word[64] = "";
  if (sscanf(line, "%63s", word) != 1) {
    fprintf(stderr, "parse_custom_flame wrong start %s\n", line);
    return 1;
  }
  if (!known_keyword(word)) {
    fprintf(stderr, "parse_custom_flame no op found %s\n", line);
    return 1;
  }
  const char* p = strchr(line, ';');
  if (!p)
    return 1;
  p++;
  float values[FLAME_PARAMS] = {0};
  for (int n = 0; n < FLAME_CACHE_LINE_NUMBERS; n++) {
    char* end = nullptr;
    const double v = strtod(p, &end);
    if (end == p)
      break;
    if (n < FLAME_PARAMS)
      values[n] = (float)v;
    p = end;
  }
  for (int k = 0; k < FLAME_PARAMS; k++)
    set_flame_param(flame, k, values[k]);
  return 0;
}

int load_cache_flame(const char* path, FlameParams* flames, int count)
{
  if (!flames || count <= 0)
    return 0;
  memset(flames, 0, sizeof(FlameParams) * (size_t)count);
  FILE* f = path ? fopen(path, "r") : nullptr;
  if (!f)
    return 1;
  char line[CUSTOM_FILE_LINE_MAX + 2];
  int filled = 0;
  while (filled < count && fgets(line, sizeof line, f)) {
    line[strcspn(line, "\r\n")] = '\0';
    if (parse_custom_flame(line, &flames[filled]) == 0) {
      filled++;
    } else {
      fprintf(stderr, "load_cache_flame failed to parse '%s' in file %s\n", line, path);
      memset(&flames[filled], 0, sizeof(FlameParams));
    }
  }
  fclose(f);
  return filled;
}
