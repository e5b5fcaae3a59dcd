#ifndef TESTS_SUPPORT_SHADER_DIRECT_SCENE_H
#define TESTS_SUPPORT_SHADER_DIRECT_SCENE_H

// A fight scene drawn wholly with the shader renderer's direct operations:
// sky dome, floor plane, sun billboard, both fighters, the dojo's square and
// ring, and a few blood drops. The artefact test and the frame-rate benchmark
// draw the same picture. Needs the renderer's context current.

#include "render/gl.h"
#include "shader/render_shader.h"
#include "shader/world_shader.h"
#include "tests/support/fighter_pair_scene.h"

namespace vk_test_support {

/// Draws the scene into the current framebuffer of width x height, camera looking at the fighters.
inline void draw_shader_direct_scene(RenderShader* r, const ScenePrimitive* fighters, int width, int height)
{
    WorldShader* w = get_world_shader();
    glViewport(0, 0, width, height);
    glClearColor(w->background_color[0], w->background_color[1], w->background_color[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, (double)width / (double)height, 0.1, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const double eye[3] = {5.2, 0.2, 2.3};
    gluLookAt(eye[0], eye[1], eye[2], 1.0, 1.45, 1.2, 0.0, 0.0, 1.0);
    glUseProgram(0);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);

    // The sky: the dome round the eye, its colours at half strength.
    glDepthMask(GL_FALSE);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, r->sky_texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glPushMatrix();
    glTranslated(eye[0], eye[1], 0.0);
    glScalef(500.0f, 500.0f, 500.0f);
    MeshBuffer& dome = r->curved_meshes[CURVED_DOME][SKY_DOME_LEVEL].mesh;
    dome.bind_textured();
    dome.draw();
    glPopMatrix();
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);

    // The sun over the sky, blended by its disc.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, r->sun_texture);
    glPushMatrix();
    glTranslated(eye[0], eye[1], eye[2]);
    r->draw_sun_sprite();
    glPopMatrix();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_TEXTURE_2D);
    glDepthMask(GL_TRUE);

    // The floor, then the marks on it.
    glEnable(GL_DEPTH_TEST);
    glColor4f(w->floor_color[0], w->floor_color[1], w->floor_color[2], 1.0f);
    const float centre[3] = {1.0f, 1.45f, 0.0f};
    r->draw_floor_plane(centre);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDepthMask(GL_FALSE);
    r->set_color(0.1f, 0.1f, 0.1f, 1.0f);
    r->draw_square(1.0f, 1.45f, 0.01f, 0.0f, 1.0f, 4.0f);
    glDisableClientState(GL_VERTEX_ARRAY);
    r->set_color(0.8f, 0.1f, 0.1f, 0.6f);
    glDisable(GL_LIGHTING);
    glColor4f(0.8f, 0.1f, 0.1f, 0.6f);
    const float ring_centre[3] = {1.0f, 1.45f, 0.02f};
    r->draw_disk_3d(ring_centre, 3.0f, 3.2f, 32, 1, 0.0f, 360.0f, 0, nullptr);
    glDepthMask(GL_TRUE);

    // Both fighters, lit by the object programs.
    glEnable(GL_CULL_FACE);
    for (int f = 0; f < 2; f++) {
        if (f == 0)
            r->set_color(0.9f, 0.75f, 0.6f, 1.0f);
        else
            r->set_color(0.45f, 0.55f, 0.9f, 1.0f);
        draw_fighter_pair(r, fighters + f * NUM_BODIES, NUM_BODIES, 0, true);
    }

    // Blood drops in the air between them.
    glUseProgram(0);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    r->set_color(0.6f, 0.0f, 0.0f, 1.0f);
    for (int k = 0; k < 12; k++) {
        const double p[3] = {0.6 + 0.07 * k, 1.45 + 0.02 * (k % 3), 1.2 + 0.1 * (k % 4)};
        const double v[3] = {0, 0, 0};
        r->draw_blood_drop(p, v, 0.03f, 0);
    }
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
}

}  // namespace vk_test_support

#endif
