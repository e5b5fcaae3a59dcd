#ifndef RENDER_SCREEN_COPY_H
#define RENDER_SCREEN_COPY_H

// The size of every full-window texture copy. Some drivers handle only
// power-of-two textures well; once a renderer asks for those, every later
// window keeps them.

struct ScreenCopySize {
    int width;
    int height;
    bool pow2;  // sizes rounded up to powers of two
};

/// The one record; never null.
ScreenCopySize* get_screen_copy();
/// Sets the copy size for a width x height window: that size, or with pow2 set the smallest
/// powers of two not below it.
void set_screen_copy_size(int width, int height);
/// True when the first 511 characters of the GL vendor string, lower-cased, contain "ati" or
/// "radeon" anywhere (inside a word too); false for null.
bool vendor_wants_pow2_copies(const char* vendor);

#endif
