/*
 * Compiles every row of shader_program_table, records which rows linked, and then fills
 * active_programs from fixed row indices according to the options. The expected order is
 * init_shader_programs, which calls compute_shader_features and then report_shader_features.
 * compute_shader_features derives basic_programs_ok and blood_level from the linked rows.
 * report_shader_features picks programs per option and switches off each option whose rows failed.
 * delete_shader_programs frees linked rows and clears active_programs.
 */
#include "shader/shader_programs.h"
#include "render/gl.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/options.h"

// Program names chosen for the current options; zero where a feature is off or its row failed.
ActivePrograms active_programs;
int basic_programs_ok = 0;
int blood_level = 0;
int ground_ao_level = 0;

// When set, it is called with a row index after a successful link, and a true result makes that
// row count as failed with its objects deleted.
static bool (*row_refusal)(int row) = nullptr;

void set_shader_row_refusal(bool (*refuse)(int row)) { row_refusal = refuse; }

// The log's size comes from the driver, so a long log is printed whole.
static std::string shader_log(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminating null, so 1 or less means an empty log.
    if (length <= 1)
        return "";
    std::vector<char> log((size_t)length + 1, '\0');
    GLsizei written = 0;
    glGetShaderInfoLog(shader, length, &written, log.data());
    // `written` excludes the null, so the string holds only the log text.
    return std::string(log.data(), (size_t)(written > 0 ? written : 0));
}

static void delete_program_objects(GLuint program, uint32_t* vs, uint32_t* fs)
{
    if (program) {
        if (*vs)
            glDetachShader(program, *vs);
        if (*fs)
            glDetachShader(program, *fs);
    }
    if (*vs)
        glDeleteShader(*vs);
    if (*fs)
        glDeleteShader(*fs);
    *vs = 0;
    *fs = 0;
    if (program) {
        glUseProgram(0);
        glDeleteProgram(program);
    }
}

// The fragment text is prefix, header and fragment source joined in that order, with null parts
// skipped. Only the fragment log is printed. On success the shaders stay attached and their names
// are left in *vs and *fs for the row; on link failure all three objects are deleted, both names
// are zeroed, and 0 is returned.
uint32_t compile_shader_program(const char* vertex_source, const char* header, const char* fragment_source,
                                const char* name, const char* prefix, uint32_t* vs, uint32_t* fs)
{
    GLuint program = glCreateProgram();
    *vs = glCreateShader(GL_VERTEX_SHADER);
    const char* vertex_text = vertex_source ? vertex_source : "";
    glShaderSource(*vs, 1, &vertex_text, nullptr);
    glCompileShader(*vs);

    *fs = glCreateShader(GL_FRAGMENT_SHADER);
    std::string text = prefix ? prefix : "";
    if (header)
        text += header;
    if (fragment_source)
        text += fragment_source;
    const char* fragment_text = text.c_str();
    glShaderSource(*fs, 1, &fragment_text, nullptr);
    glCompileShader(*fs);
    std::string log = shader_log(*fs);
    if (!log.empty())
        printf("fragment program: %s\n%s\n", name ? name : "", log.c_str());

    glAttachShader(program, *vs);
    glAttachShader(program, *fs);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE)
        return program;
    printf("failed:\n");
    // Nothing else would ever delete a program that did not link.
    delete_program_objects(program, vs, fs);
    return 0;
}

// Returns 0 only when every basic-feature row linked.
int init_shader_programs()
{
    for (int i = 0; shader_program_table[i].name; i++) {
        ShaderProgram* row = &shader_program_table[i];
        // linked is cleared before compiling, so a row counts as linked only after this init's
        // link.
        row->linked = 0;
        uint32_t id = compile_shader_program(row->vertex_source, row->header, row->fragment_source, row->name,
                                             row->prefix, &row->vertex_shader, &row->fragment_shader);
        if (id && row_refusal && row_refusal(i)) {
            delete_program_objects(id, &row->vertex_shader, &row->fragment_shader);
            id = 0;
        }
        // A failed row keeps its global so that the next renderer's init can fill it again.
        if (id && glIsProgram(id)) {
            row->linked = 1;
            *row->handle = id;
        } else {
            *row->handle = 0;
        }
    }
    compute_shader_features();
    report_shader_features();
    return basic_programs_ok ? 0 : 1;
}

void compute_shader_features()
{
    // Starts at 1 and drops to 0 on any failed basic row; a table with no basic rows leaves it 1.
    basic_programs_ok = 1;
    bool raytrace_ok = true;
    // Recomputed from this init's rows: a level kept from an earlier renderer
    // could select a program that no longer linked.
    blood_level = 0;
    for (int i = 0; shader_program_table[i].name; i++) {
        const ShaderProgram* row = &shader_program_table[i];
        if ((row->features & SHADER_FEATURE_BASIC) && !row->linked)
            basic_programs_ok = 0;
        // Only rows whose features are exactly the raytrace flag decide raytracing.
        if (row->features == SHADER_FEATURE_RAYTRACE && !row->linked)
            raytrace_ok = false;
        // A row's blood bits are compared as numbers, so the numerically largest mask among linked
        // rows is kept.
        int blood = row->features & (SHADER_FEATURE_BLOOD_SIMPLE | SHADER_FEATURE_BLOOD_FULL);
        if (row->linked && blood > blood_level)
            blood_level = blood;
    }
    if (!raytrace_ok)
        option_get(OPT_RAYTRACING)->value = 0;
}

// The row's global handle, 0 when the row did not link.
static uint32_t row_program(int row) { return *shader_program_table[row].handle; }

static bool on(int option) { return option_value(option) != 0; }

static void switch_off(int option) { option_get(option)->value = 0; }

// Whether every row whose features are exactly `features` (or, with `bit`, contain it) linked.
static bool rows_linked(int features, bool bit)
{
    for (int i = 0; shader_program_table[i].name; i++) {
        const ShaderProgram* row = &shader_program_table[i];
        // Exact match selects rows with precisely `features`; with `bit`, any row sharing a bit
        // counts. A table with no members gives true.
        bool member = bit ? (row->features & features) != 0 : row->features == features;
        if (member && !row->linked)
            return false;
    }
    return true;
}

// The best occluder level (bits 32, 64, 128) among linked rows whose
// tcgen and bump bits equal `kind`.
static int ao_level(int kind)
{
    const int ao_bits = SHADER_FEATURE_AO4 | SHADER_FEATURE_AO6 | SHADER_FEATURE_AO12;
    const int kind_bits = SHADER_FEATURE_TCGEN | SHADER_FEATURE_BUMP;
    int level = 0;
    for (int i = 0; shader_program_table[i].name; i++) {
        const ShaderProgram* row = &shader_program_table[i];
        // Occluder bits are compared as numbers, so the largest linked value wins.
        if (row->linked && (row->features & kind_bits) == kind && (row->features & ao_bits) > level)
            level = row->features & ao_bits;
    }
    return level;
}

// Maps a level to 0, 1 or 2, the offset added to the base rows below. Any other level, including
// AO4 and 0, maps to 0.
static int level_index(int level) { return level == SHADER_FEATURE_AO12 ? 2 : level == SHADER_FEATURE_AO6 ? 1 : 0; }

static void choose_ambient_occlusion()
{
    ActivePrograms* a = &active_programs;
    // Only tcgen-without-bump rows count. For example, an AO6 level gives k = 1 and rows 16, 19
    // and 23.
    int level = ao_level(SHADER_FEATURE_TCGEN);
    if (!level) {
        fprintf(stderr, "Ambient Occlusion not supported (level 0 of 12)\n");
        switch_off(OPT_AMBIENTOCCLUSION);
        return;
    }
    static const int counts[3] = {4, 6, 12};
    const int k = level_index(level);
    fprintf(stderr, "Ambient Occlusion supported (level %i of 12)\n", counts[k]);
    a->diff = row_program(15 + k);
    a->difftex = row_program(18 + k);
    a->difftex_tcgen = row_program(22 + k);
}

static void choose_ambient_occlusion_and_bumps()
{
    ActivePrograms* a = &active_programs;
    // The combined kind needs both bits; on failure both options go off together.
    int level = ao_level(SHADER_FEATURE_TCGEN | SHADER_FEATURE_BUMP);
    if (!level) {
        fprintf(stderr, "Ambient Occlusion + Bumpmapping (together) not supported (level 0 of 12) - try enabling 1 "
                        "by 1\n");
        switch_off(OPT_BUMPMAPPING);
        switch_off(OPT_AMBIENTOCCLUSION);
        return;
    }
    static const int counts[3] = {4, 6, 12};
    const int k = level_index(level);
    fprintf(stderr, "Ambient Occlusion + Bumpmapping supported (level %i of 12)\n", counts[k]);
    a->diff = row_program(15 + k);
    a->difftex = row_program(18 + k);
    a->difftex_bump = row_program(26 + k);
    a->difftex_tcgen = row_program(22 + k);
    a->difftex_tcgen_bump = row_program(30 + k);
}

void report_shader_features()
{
    ActivePrograms* a = &active_programs;
    // Zeroed first, so every program not chosen below stays 0.
    memset(a, 0, sizeof *a);
    if (on(OPT_SHADERS)) {
        if (basic_programs_ok) {
            a->simp = row_program(5);
            a->simpd = row_program(8);
            a->simptex = row_program(6);
            a->simpdtex = row_program(9);
            a->diff = row_program(0);
            a->difftex = row_program(1);
            a->ground = row_program(2);
            a->copy = row_program(3);
            a->ghost = row_program(4);
            a->topsimptex = row_program(7);
            a->stain = row_program(10);
            a->staincopy = row_program(11);
            a->shadow = row_program(35);
            a->shadow_floor = row_program(36);
            a->difftex_tcgen = row_program(21);
        } else {
            switch_off(OPT_SHADERS);
            fprintf(stderr, "Unable to support shaders at all. You might want to try updating your graphics driver "
                            "if you have not done so.\n");
        }
    }

    ground_ao_level = 0;
    if (on(OPT_SOFTSHADOW)) {
        // Row 2 is the default ground program. A later row replaces it only when linked and its
        // features value is larger, and ground_ao_level stays 0 unless the winner is exactly one
        // occluder flag.
        static const int ground_rows[4] = {2, 12, 13, 14};
        int best = 0;
        for (int row : ground_rows) {
            const ShaderProgram* p = &shader_program_table[row];
            if (!p->linked || p->features <= best)
                continue;
            a->ground = row_program(row);
            best = p->features;
            ground_ao_level = best == SHADER_FEATURE_AO12  ? 12
                              : best == SHADER_FEATURE_AO6 ? 6
                              : best == SHADER_FEATURE_AO4 ? 4
                                                           : 0;
        }
    }

    if (on(OPT_FLUID)) {
        // The full blood program is preferred over the simple one; with neither linked, the fluid
        // option is switched off.
        if (blood_level & SHADER_FEATURE_BLOOD_FULL)
            a->blood = row_program(33);
        else if (blood_level & SHADER_FEATURE_BLOOD_SIMPLE)
            a->blood = row_program(34);
        else
            switch_off(OPT_FLUID);
    }

    // With both options on, the combined choice replaces the separate checks below.
    if (on(OPT_BUMPMAPPING) && on(OPT_AMBIENTOCCLUSION)) {
        choose_ambient_occlusion_and_bumps();
    } else {
        if (on(OPT_BUMPMAPPING)) {
            // Every row whose features are exactly bump, and every one exactly tcgen plus bump,
            // must have linked.
            if (rows_linked(SHADER_FEATURE_BUMP, false) &&
                rows_linked(SHADER_FEATURE_TCGEN | SHADER_FEATURE_BUMP, false)) {
                fprintf(stderr, "Bumpmapping supported\n");
                a->difftex_bump = row_program(25);
                a->difftex_tcgen_bump = row_program(29);
            } else {
                switch_off(OPT_BUMPMAPPING);
                fprintf(stderr, "Bumpmapping not supported\n");
            }
        }
        if (on(OPT_AMBIENTOCCLUSION))
            choose_ambient_occlusion();
    }

    if (on(OPT_MOTIONBLUR)) {
        // Bit membership: every row carrying the motion-blur bit must have linked.
        if (rows_linked(SHADER_FEATURE_MOTIONBLUR, true)) {
            fprintf(stderr, "Motion blur -might- be supported! Attempting to init...\n");
            a->combine = row_program(37);
            a->smooth = row_program(38);
            a->final = row_program(39);
        } else {
            fprintf(stderr, "Motion Blur not supported!\n");
            switch_off(OPT_MOTIONBLUR);
        }
    }

    if (on(OPT_DEPTHOFFIELD)) {
        if (rows_linked(SHADER_FEATURE_DOF, false)) {
            fprintf(stderr, "Depth of field supported!\n");
            a->depthfilter = row_program(41);
            a->gaussian = row_program(42);
        } else {
            fprintf(stderr, "Depth of field not supported!\n");
            switch_off(OPT_DEPTHOFFIELD);
        }
    }

    if (on(OPT_ANAGLYPHIC)) {
        if (rows_linked(SHADER_FEATURE_ANAGLYPH, false)) {
            fprintf(stderr, "Anaglyphic rendering supported!\n");
            a->anaglyph = row_program(43);
            a->texture = row_program(44);
        } else {
            fprintf(stderr, "Anaglyphic rendering not supported!\n");
            switch_off(OPT_ANAGLYPHIC);
        }
    }
}

// Only linked rows are freed; rows that failed were already cleaned up when their link failed.
void delete_shader_programs()
{
    for (int i = 0; shader_program_table[i].name; i++) {
        ShaderProgram* row = &shader_program_table[i];
        if (!row->linked)
            continue;
        delete_program_objects(*row->handle, &row->vertex_shader, &row->fragment_shader);
        // The name dies here; kept, it could later name another program.
        *row->handle = 0;
    }
    memset(&active_programs, 0, sizeof active_programs);
}
