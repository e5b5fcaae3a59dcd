// The whole road of a mod: arbitrary bytes are written as a mod file, the
// fight start loads it and builds the world, and 30 frames are stepped with
// the frame step. An input after a line "%%" is also read as a stance file
// and applied to fighter 0 before the frames. A crash, a non-finite body or a
// frame over the time budget is a finding (see fuzz_frames.h).
//
// Run with -close_fd_mask=2 (the mod warnings would drown libFuzzer's output),
// -timeout=20 and -malloc_limit_mb=200: no frame may ask for more.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "simulation/simulation.h"
#include "tests/fuzz/fuzz_frames.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_frames::enter_scratch_folder("pipeline");
    install_ode_message_handlers();
    if (game_init() != 0)
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string stance;
    const size_t cut = text.find("\n%%\n");
    if (cut != std::string::npos) {
        stance = text.substr(cut + 4);
        text.resize(cut);
    }
    // Two names taken in turn: the start reads the file again only when the rules changed.
    static int run;
    const char* name = (run++ & 1) ? "fuzz_b.vkm" : "fuzz_a.vkm";
    fuzz_frames::write_file((std::string("data/mod/") + name).c_str(), text);

    MatchRules rules;
    memset(&rules, 0, sizeof rules);
    fill_default_rules(0, &rules);
    n_strncpyz(rules.mod, name, sizeof rules.mod);
    clear_loaded_mod_name();
    get_client_state()->replay_mode = 0;
    get_client_state()->frame_tick = 0;
    start_fight(GAME_OFFLINE, 0, &rules, 0);
    fuzz_frames::check_bodies_finite("after the fight start");

    if (!stance.empty()) {
        fuzz_frames::write_file("stance/fuzz.sta", stance);
        if (read_stance_file("fuzz.sta") == 0) {
            for (int s = 0; s < MAX_STANCES; s++) {
                StanceSlot* slot = stance_get(s);
                if (slot && strcmp(slot->name, "fuzz") == 0) {
                    apply_stance(s, 0, 0.0, 0.0, 0.0);
                    memset(slot, 0, sizeof *slot);
                }
            }
        }
    }
    begin_turn(0);
    fuzz_frames::step_frames(30);
    return 0;
}
