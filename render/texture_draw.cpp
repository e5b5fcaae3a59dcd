/*
 * Draws a Texture's GL image as 2-D quads in pixel units, or as one 3-D quad in world space, with
 * fixed-function OpenGL. Each draw sets the texturing, blending, depth and lighting state it
 * needs. Afterwards it turns some of that state back on, and the set left changed differs per
 * method. draw_sized and draw_region share draw_textured_box and differ only in the texture
 * coordinates they pass.
 */
#include "render/gl.h"
#include "render/texture.h"

// Every draw that maps the whole texture puts texture row 0 (the first row of
// the file) at the bottom edge of the quad; draw_region alone puts its v edge
// at the top.

void Texture::bind(bool modulate)
{
    glBindTexture(GL_TEXTURE_2D, id);
    // GL_MODULATE multiplies the texture by the current colour, which is how tint takes effect;
    // GL_DECAL lays the texture over the fragment colour by its alpha.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, modulate ? GL_MODULATE : GL_DECAL);
}

void Texture::draw_2d(float x, float y, float sx, float sy)
{
    glPushMatrix();
    // Loading the identity drops the caller's modelview, so x and y are absolute here, unlike
    // draw_at.
    glLoadIdentity();
    glTranslatef(x, y, 0.0f);
    glScalef(sx, sy, 1.0f);
    glShadeModel(GL_FLAT);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    // Depth writes are off during the quad so the overlay hides nothing drawn later; afterwards
    // depth test and depth writes are both left on.
    glDepthMask(GL_FALSE);
    glBindTexture(GL_TEXTURE_2D, id);
    glColor3f(tint[0], tint[1], tint[2]);
    float w = (float)width;
    float h = (float)height;
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, h);
    glTexCoord2f(0, 1);
    glVertex2f(0, 0);
    glTexCoord2f(1, 1);
    glVertex2f(w, 0);
    glTexCoord2f(1, 0);
    glVertex2f(w, h);
    glEnd();
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

void Texture::draw_at(float x, float y)
{
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, id);
    glColor3f(tint[0], tint[1], tint[2]);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2i(0, height);
    glTexCoord2f(0, 1);
    glVertex2i(0, 0);
    glTexCoord2f(1, 1);
    glVertex2i(width, 0);
    glTexCoord2f(1, 0);
    glVertex2i(width, height);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glPopMatrix();
}

// The quad of draw_sized and draw_region: (0, h), (0, 0), (w, 0), (w, h) with
// the given texture coordinates, blended, tinted and modulated.
static void draw_textured_box(const Texture* t, float x, float y, int w, int h, const float tc[8])
{
    glPushMatrix();
    glTranslatef(x, y, 0.0f);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // Modulate is forced here, so tint applies whatever bind() chose; afterwards the environment
    // becomes GL_REPLACE, not the mode it had before.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, t->id);
    glColor3f(t->tint[0], t->tint[1], t->tint[2]);
    glBegin(GL_QUADS);
    glTexCoord2f(tc[0], tc[1]);
    glVertex2i(0, h);
    glTexCoord2f(tc[2], tc[3]);
    glVertex2i(0, 0);
    glTexCoord2f(tc[4], tc[5]);
    glVertex2i(w, 0);
    glTexCoord2f(tc[6], tc[7]);
    glVertex2i(w, h);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glPopMatrix();
}

void Texture::draw_sized(float x, float y, float w, float h)
{
    static const float tc[8] = {0, 0, 0, 1, 1, 1, 1, 0};
    // Sizes are truncated to whole pixels: w = 10.7 draws 10 wide.
    draw_textured_box(this, x, y, (int)w, (int)h, tc);
}

void Texture::draw_region(float x, float y, float w, float h, float u, float v, float d)
{
    // Example: u = 0.25, v = 0.5, d = 0.25 maps vertex (0, 0) to texture (0.25, 0.5) and (0, h) to
    // (0.25, 0.75).
    const float tc[8] = {u, v + d, u, v, u + d, v, u + d, v + d};
    draw_textured_box(this, x, y, (int)w, (int)h, tc);
}

void Texture::draw_rect(float x, float y, float w, float h)
{
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(x, y, 0.0f);
    glShadeModel(GL_FLAT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glBindTexture(GL_TEXTURE_2D, id);
    // No colour is set here, so the quad takes whatever colour is current rather than the tint.
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex2f(0, 0);
    glTexCoord2f(1, 1);
    glVertex2f(w, 0);
    glTexCoord2f(1, 0);
    glVertex2f(w, h);
    glTexCoord2f(0, 0);
    glVertex2f(0, h);
    glEnd();
    glPopMatrix();
    glEnable(GL_CULL_FACE);
}

// A GL 1.x context has no programs to turn off.
static void use_no_program()
{
    // The version is queried once and cached; epoxy reports 21 for GL 2.1, and glUseProgram exists
    // only from 2.0.
    static int version = -1;
    if (version < 0)
        version = epoxy_gl_version();
    if (version >= 20)
        glUseProgram(0);
}

void Texture::draw_quad_3d(float x, float y, float z, float s, bool multiply)
{
    use_no_program();
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glShadeModel(GL_FLAT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, id);
    glEnable(GL_BLEND);
    // GL_ZERO, GL_SRC_COLOR multiplies what is already drawn by the texture colour, darkening it;
    // the usual alpha blend is restored after the quad.
    if (multiply)
        glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    // The texture matrix is reset for the quad and restored afterwards, so a caller's texture
    // transform cannot skew these coordinates.
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Scaling before translating scales the offset too: with s = 2 and x = 1 the quad spans world
    // x from -2 to 2.
    glScalef(s, s, 1.0f);
    glTranslatef(x, y, z);
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glTexCoord2f(0, 0);
    glVertex3f(-2, -1, 0);
    glTexCoord2f(0, 1);
    glVertex3f(-2, 1, 0);
    glTexCoord2f(1, 1);
    glVertex3f(0, 1, 0);
    glTexCoord2f(1, 0);
    glVertex3f(0, -1, 0);
    glEnd();
    glPopMatrix();
    if (multiply)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_TEXTURE_GEN_T);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
}

void texture_unbind() { glBindTexture(GL_TEXTURE_2D, 0); }
