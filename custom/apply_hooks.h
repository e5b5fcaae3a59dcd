#ifndef CUSTOM_APPLY_HOOKS_H
#define CUSTOM_APPLY_HOOKS_H

// What the fight start's hand-over of the fighters' looks asks of the layers
// above: loading the textures, sounds, hair and models a record asks for
// needs the renderer, the mixer and the login. The application installs the
// table at start-up; a null entry does nothing, so the headless fight keeps
// the records as they are and reads no file.

struct ApplyHooks {
    /// Reads fighter `n`'s "custom/<name>/item.dat" into its record and loads what it asks for.
    void (*apply_player_customs)(int n);
    /// Loads what fighter `n`'s record asks for as it stands, reading no file (a received record that
    /// could not be saved).
    void (*apply_received_customs)(int n);
};

/// Installs the hooks (copied); nullptr removes them all.
void set_apply_hooks(const ApplyHooks* hooks);
/// The installed hooks; never null (every entry null while none are installed).
const ApplyHooks* apply_hooks();

#endif
