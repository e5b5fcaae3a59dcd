// Arbitrary bytes as a fighter's item.dat: read into a record, saved, read back
// and saved again. The two saved files must be the same: what the game writes
// it reads back as it was, whatever it was given.
//
// Run with -close_fd_mask=2: each unreadable line is reported on stderr.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "custom/custom_lines.h"
#include "simulation/appearance.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_files::enter_scratch("item_dat", {"custom/fuzz"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static PlayerCustoms first, second;
    fuzz_files::write("custom/fuzz/item.dat", data, size);
    load_customs("custom/fuzz/item.dat", &first);
    if (save_customs("custom/fuzz/a.dat", &first) != 0)
        abort();
    if (load_customs("custom/fuzz/a.dat", &second) != 0) {
        fprintf(stdout, "a saved item.dat does not read back cleanly\n");
        fflush(stdout);
        abort();
    }
    if (save_customs("custom/fuzz/b.dat", &second) != 0)
        abort();
    fuzz_files::same_files("custom/fuzz/a.dat", "custom/fuzz/b.dat", "item.dat round trip");
    return 0;
}
