// Arbitrary bytes as a mod opened in the mod editor, then the editor's save
// (the whole mod) and export (what differs from the defaults) read back in the
// editor and written again. Each second file must equal the first: a mod the
// editor saves opens again as it was saved.
//
// Run with -close_fd_mask=2: the mod warnings of every run go to stderr.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "simulation/mod.h"
#include "simulation/world.h"
#include "tests/fuzz/fuzz_files.h"

namespace {

// Opens name in the editor and writes it with `save` to data/mod/<out>.vkm.
void open_and_write(const char* name, int (*save)(WorldDef*, const char*), const char* out)
{
    mod_warnings_reset();
    load_mod_for_editor(name);
    if (save(mod_world_finish(), out) != 0)
        abort();
}

int export_compact(WorldDef* world, const char* name) { return mod_export_file(world, name); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_files::enter_scratch("editor_save", {"data/mod"});
    game_state_defaults();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_files::write("data/mod/fuzz.vkm", data, size);
    const struct {
        int (*save)(WorldDef*, const char*);
        const char* what;
    } writers[] = {{&write_mod, "editor save"}, {&export_compact, "editor export"}};
    for (const auto& w : writers) {
        open_and_write("fuzz.vkm", w.save, "data/mod/a");
        open_and_write("a.vkm", w.save, "data/mod/b");
        fuzz_files::same_files("data/mod/a.vkm", "data/mod/b.vkm", w.what);
    }
    return 0;
}
