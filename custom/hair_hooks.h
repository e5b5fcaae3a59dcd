#ifndef CUSTOM_HAIR_HOOKS_H
#define CUSTOM_HAIR_HOOKS_H

// What the hair simulation asks of the layers above it: the replay snapshot
// cache keeps every step and the renderer owns the hair textures. The application
// installs the table at start-up; a null entry does nothing, so the headless
// simulation and the tests step hair without either.

struct HairParticle;

struct HairHooks {
    /// Keeps the HAIR_PARTICLES positions of fighter `fighter` (0 or 1) as snapshot frame `frame`;
    /// without it replays rewound from the cache show the hair where it last was.
    void (*store_snapshot)(int frame, int fighter, const HairParticle* particles);
    /// Loads fighter `fighter`'s hair texture from its own folder, else the default one; 0 loaded,
    /// 1 not (and the one-line message written). Without it the hair is drawn untextured.
    int (*load_texture)(int fighter);
};

/// Installs the hooks (copied); nullptr removes them all.
void set_hair_hooks(const HairHooks* hooks);
/// The installed hooks; never null (every entry null while none are installed).
const HairHooks* hair_hooks();

#endif
