#ifndef SCENE_POVRAY_H
#define SCENE_POVRAY_H

// The world written as a scene for the external ray tracer POV-Ray: the
// window's view as one declaration (Window_View: the vertical angle, the
// window's width and height) and calls of the macros (Camera, Blood, Joint,
// Body, BodyCapsule, BodySphere, EnvBox, EnvCapsule, EnvSphere, Impact) that
// the include file "glossy.inc" beside the scene defines. Either one file (/povshot) or an animation with
// one "#case" per drawn pass of the main loop (Ctrl+F7). Numbers are always
// written with a decimal point, whatever the locale. Main thread only.

#include <cstdio>

#define POVRAY_DIR "raytrace"
#define POVRAY_ANIMATION_PATH "raytrace/animation.pov"

/// Writes the scene lines of the current world to f (the window's view, camera, 256 blood drops with
/// radius 0 where the game shows none, joints, body parts, environment objects, ground impacts).
/// Write errors are ignored; a null f writes nothing.
void povray_write_scene(FILE* f);
/// Creates path (its folders too), writes the include line and the scene. Returns 0, or 1 after
/// "Unable to open %s" and the system's reason on standard error.
int povray_export(const char* path);

/// Creates path (its folders too; an animation still open is closed first) and writes the include
/// and "#switch (frame_number)" lines. Returns 0, or 1 after "Unable to open %s" on standard error.
int povray_open_animation(const char* path);
/// Appends "#case (frame)", the scene and "#break"; nothing while no animation is open.
void povray_write_frame(int frame);
/// Writes "#end" and closes the animation; nothing while none is open.
void povray_close_animation();

/// Ctrl+F7: starts recording POVRAY_ANIMATION_PATH with the frame count at 0 ("Saving frames to
/// raytrace/animation.pov. Hit ctrl-F7 to stop." or "Unable to open raytrace/animation.pov"), or
/// stops it ("Wrote %i animation frames"). Returns 1 when recording afterwards, else 0.
int povray_toggle_recording();
/// One drawn pass of the main loop: while recording, counts it and writes it as the next frame.
void povray_record_pass();
/// 1 while recording, else 0.
int povray_recording();
/// Frames written by the running (or last) recording.
int povray_recorded_frames();

#endif
