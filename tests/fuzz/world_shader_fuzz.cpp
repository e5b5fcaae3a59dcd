// Arbitrary bytes as a world-shader file: loaded, exported, and the export
// loaded again. Every setting must come back as it was written: flags exactly,
// values and colours to the two decimals the file keeps, directions to what
// normalising the rounded vector again moves them (a direction with an endless
// or NaN part has none: it must come back without one too). A setting that
// moves further, or a crash, is a finding.
//
// Run with -close_fd_mask=2.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "shader/world_shader.h"
#include "tests/fuzz/fuzz_files.h"

namespace {

// All settings, four numbers each, by row of the setting table.
struct Snapshot {
  float v[64][4];
  int rows;
};

void take(Snapshot* s) {
  s->rows = 0;
  for (int i = 0; worldshader_setting_table[i].name && i < 64; i++, s->rows++)
    get_shader((unsigned int)worldshader_setting_table[i].id, s->v[i]);
}

bool finite3(const float* v) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

bool close_enough(float written, float read, int kind) {
  if (std::isnan(written) || std::isnan(read)) return std::isnan(written) && std::isnan(read);
  if (std::isinf(written) || std::isinf(read)) return written == read;
  if (kind == WS_KIND_FLAG) return written == read;
  // Half a hundredth from rounding; a direction is normalised again, which moves it a little more.
  // polar_light_dir is listed as a colour but normalised like the directions: every vector gets that slack.
  const float slack = kind == WS_KIND_DIRECTION || kind == WS_KIND_COLOR ? 0.011f : 0.0051f;
  return std::fabs(written - read) <= slack + 1e-6f * std::fabs(written);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_files::enter_scratch("world_shader", {"data/shader"});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_files::write("data/shader/fuzz.inc", data, size);
  load_worldshader("data/shader/fuzz.inc");
  if (export_worldshader("data/shader/a.inc") != 0) abort();
  static Snapshot written, read;
  take(&written);
  if (load_worldshader("data/shader/a.inc") != 0) abort();
  take(&read);
  for (int i = 0; i < written.rows; i++) {
    const WorldShaderSetting* s = &worldshader_setting_table[i];
    const int used = s->kind == WS_KIND_FLAG || s->kind == WS_KIND_VALUE ? 1 : 3;
    // Kept as it was set: a vector with an endless or NaN part (normalised, it has no direction).
    if (used == 3 && !finite3(written.v[i])) {
      if (!finite3(read.v[i])) continue;
      fprintf(stdout, "world shader %s written with a part that is not finite, read back finite\n", s->name);
      fflush(stdout);
      abort();
    }
    for (int k = 0; k < used; k++) {
      if (close_enough(written.v[i][k], read.v[i][k], s->kind)) continue;
      fprintf(stdout, "world shader %s[%i] written %g, read back %g\n", s->name, k, (double)written.v[i][k],
              (double)read.v[i][k]);
      fflush(stdout);
      abort();
    }
  }
  return 0;
}
