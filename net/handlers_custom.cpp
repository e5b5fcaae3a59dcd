#include "net/handlers.h"
#include "net/handlers_local.h"

#include <cstdio>
#include <cstring>

#include "custom/downloads.h"
#include "custom/equipment.h"
#include "custom/rpg.h"
#include "shell/game_state.h"
#include "shell/options.h"
#include "simulation/paths.h"

// The appearance lines name the customisation store's entry of player n: two entries.
static int store_entry(int n) {
  return n == 0 || n == 1;
}

void custom_text_game(int n, const char* text) {
  // A server's TEXT line is accepted but its label text is only taken from replays.
  (void)n;
  (void)text;
}

void custom_rpg(int n, const char* text) {
  if (store_entry(n)) parse_rpg(text ? text : "", get_rpg_stats(n));
}

// Reads up to 20 numbers, one token at a time; the joints after the last number keep their values.
static void rpg_joint_line(int n, const char* text, int field) {
  RpgJointRow* rows = store_entry(n) ? get_rpg_joints(n) : nullptr;
  if (!rows) return;
  const char* s = text;
  for (int j = 0; j < RPG_JOINT_VALUES; j++) {
    if (field == 2) {
      int v = 0;
      if (!(s = next_line_int(s, &v))) return;
      rows[j].dm_threshold = v;
    } else {
      double v = 0;
      if (!(s = next_line_double(s, &v))) return;
      if (field == 0)
        rows[j].strength = (float)v;
      else
        rows[j].speed = (float)v;
    }
  }
}

void custom_rpg_strength(int n, const char* text) {
  rpg_joint_line(n, text, 0);
}

void custom_rpg_speed(int n, const char* text) {
  rpg_joint_line(n, text, 1);
}

void custom_rpg_dm_thresh(int n, const char* text) {
  rpg_joint_line(n, text, 2);
}

// A server may only have files put under "custom/", and only fetched over http(s).
static int ugc_allowed(const char* text) {
  char url[DOWNLOAD_TEXT_SIZE], file[DOWNLOAD_TEXT_SIZE];
  if (sscanf(text, "%255s %255s", url, file) != 2) return 0;
  return download_url_allowed(url) && strncmp(file, "custom/", 7) == 0 && download_path_allowed(file);
}

void custom_ugc(int n, const char* text) {
  if (n == -1 || !option_value(OPT_AUTOUPDATE) || !text) return;
  if (!ugc_allowed(text)) {
    char line[DOWNLOAD_TEXT_SIZE];
    fprintf(stderr, "UGC request refused: %s\n", trimmed_copy(text, line, sizeof line));
    return;
  }
  queue_download(text);
}

// A login names a folder under "custom/" only when it cannot name any other place.
static int plain_login(const char* login) {
  return login && login[0] && login[0] != '.' && !strchr(login, '/') && !strchr(login, '\\') && !strstr(login, "..");
}

void custom_ghost(int n, const char* text) {
  (void)n;
  if (!text || parse_ghost(text, get_equipment()) < 1) return;
  const char* login = get_login_user_lower();
  if (!plain_login(login)) {
    fprintf(stderr, "Equipment not saved: the login name is not a plain name\n");
    return;
  }
  char path[PATH_NAME_MAX + 1];
  if (snprintf(path, sizeof path, "custom/%s/equipment.dat", login) >= (int)sizeof path) return;
  make_path_dirs(path);
  save_own_equipment(path);
}

void custom_money(int n, const char* text) {
  (void)n;
  if (text) parse_money(text, get_money());
}
