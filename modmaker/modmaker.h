#ifndef MODMAKER_MODMAKER_H
#define MODMAKER_MODMAKER_H

// The mod editor's state the renderers read.

// Non-zero while the editor's "Wireframe Mode" box is ticked: the fight scene is drawn as outlines.
extern unsigned char wireframe_mode;

#endif
