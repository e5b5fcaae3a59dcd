// Feeds arbitrary bytes as customisation and RPG lines through their parsers
// (each line into one record, as a server's lines fill the store), then checks
// that the record holds only what its readers may use, and writes every line.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "custom/custom_lines.h"
#include "custom/custom_store.h"
#include "custom/customs.h"
#include "custom/rpg.h"

namespace {

// Colour ids must be indices below CUSTOM_COLOR_IDS; abort turns any breach into a crash the
// fuzzer reports with its input.
void check_color(int32_t id)
{
    if (id < 0 || id >= CUSTOM_COLOR_IDS)
        abort();
}

void check_flag(int32_t v)
{
    if (v != 0 && v != 1)
        abort();
}

// Walks every body, joint and trail slot plus the single fields, aborting on the first value
// outside what its reader accepts.
void check(const PlayerCustoms* c, const RpgStats* rpg)
{
    for (int i = 0; i < NUM_BODIES; i++) {
        check_color(c->body_color[i]);
        check_color(c->grad_color1[i]);
        check_color(c->grad_color2[i]);
        check_color(c->force_color[i]);
        check_color(c->relax_color[i]);
        check_color(c->replay_color[i]);
        check_color(c->obj[i].color_id);
        check_flag(c->tex_body[i]);
        check_flag(c->bmap_body[i]);
        // Parsing may set no mesh pointer; the alpha test is written negated so that NaN fails it
        // too.
        if (c->obj[i].mesh || !(c->obj[i].alpha >= 0.0f))
            abort();
        // Each decal name must hold a terminating zero within its buffer, so string functions
        // reading it stop inside it.
        if (memchr(c->decal_name[i], 0, CUSTOM_DECAL_NAME_SIZE) == nullptr)
            abort();
    }
    for (int i = 0; i < NUM_JOINTS; i++) {
        check_flag(c->tex_joint[i]);
        check_flag(c->bmap_joint[i]);
    }
    for (int i = 0; i < CUSTOM_TRAILS; i++) {
        check_color(c->trail_color[i]);
        check_flag(c->tex_trail[i]);
    }
    check_flag(c->tex_ground);
    check_color(c->hair_color);
    if (c->item_19 < 0 || c->item_19 > 5)
        abort();
    if (strnlen(c->text, CUSTOM_TEXT_SIZE) > CUSTOM_TEXT_MAX)
        abort();
    if (strnlen(c->belt_name, CUSTOM_TEXT_SIZE) > CUSTOM_TEXT_MAX)
        abort();
    if (rpg->scale_x < 0 || rpg->scale_x > RPG_SCALE_MAX || rpg->scale_y < 0 || rpg->scale_y > RPG_SCALE_MAX ||
        rpg->scale_z < 0 || rpg->scale_z > RPG_SCALE_MAX || rpg->speed < 0 || rpg->speed > RPG_SPEED_MAX ||
        rpg->dm_threshold < 0 || rpg->dm_threshold > RPG_DM_THRESHOLD_MAX || rpg->strength < 0 ||
        rpg->strength > RPG_STRENGTH_MAX)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Allocated once and reused across inputs; clearing it first keeps one input's values out of
    // the next.
    static PlayerCustoms* customs = new PlayerCustoms();
    clear_player_customs(customs);
    RpgStats rpg = {};
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    // Using <= lets the text after the last newline be parsed too, so an empty input still runs
    // once.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        parse_custom(line.c_str(), customs);
        // The protocol hands these the payload directly.
        const char* semi = strchr(line.c_str(), ';');
        const char* payload = semi ? semi + 1 : line.c_str();
        parse_decal(payload, customs);
        parse_rpg(payload, &rpg);
        start = end + 1;
    }
    check(customs, &rpg);
    size_t written = 0;
    // The table ends at a null keyword; each writer must give a non-empty line shorter than
    // CUSTOM_LINE_SIZE ending in a newline.
    for (const CustomKeyword* row = custom_keywords; row->keyword; row++) {
        const char* l = row->writer(0, customs);
        size_t n = strlen(l);
        if (n == 0 || n >= CUSTOM_LINE_SIZE || l[n - 1] != '\n')
            abort();
        written += n;
    }
    written += strlen(write_rpg(1, &rpg)) + strlen(write_sig(1, customs));
    if (written == 0)
        abort();
    return 0;
}
