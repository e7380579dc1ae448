// The part of the world the camera can show: the six planes OpenGL clips
// against, taken from the projection and view matrices. An object wholly
// outside one plane leaves no pixel, so the scene skips its draw (and, for a
// shadow, its ground probe) without changing the picture. No OpenGL here.
#pragma once

#include "game/matrix.h"

struct ViewVolume {
    // a x + b y + c z + d >= 0 inside, (a, b, c) of unit length; a plane
    // whose normal had no length is all zeros and holds nothing out.
    double planes[6][4];
};

// The clip volume of projection * view (the view applied first) in world
// coordinates: -w <= x, y, z <= w.
ViewVolume viewVolumeOf(const Matrix& projection, const Matrix& view);

// True when every point within `radius` of the segment from a to b is
// outside one plane of the volume, so nothing there can be seen. A sphere
// is the segment with a == b.
bool capsuleOutside(const ViewVolume& volume, Float3 a, Float3 b, float radius);
