/*
 * Takes the cross product of two triangle edges, scales it to unit length and reads two tilt
 * angles in radians from it. Swapping two corners flips the normal, so the winding of the input
 * matters.
 */
#include "game/slope.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "assets/angles.h"
#include "assets/float_math.h"

bool slopeNormal(const float corners[9], Float3& normal)
{
    const float ex = corners[3] - corners[0];
    const float ey = corners[4] - corners[1];
    const float ez = corners[5] - corners[2];
    const float fx = corners[6] - corners[0];
    const float fy = corners[7] - corners[1];
    const float fz = corners[8] - corners[2];
    const float nx = ey * fz - ez * fy;
    const float ny = ez * fx - ex * fz;
    const float nz = ex * fy - ey * fx;
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // Written as a negated range so that NaN, which fails both comparisons, is rejected along with
    // zero and infinity.
    if (!(length > 0.0f && length <= FLT_MAX))
        return false;
    normal.x = std::clamp(nx / length, -1.0f, 1.0f);
    normal.y = std::clamp(ny / length, -1.0f, 1.0f);
    normal.z = std::clamp(nz / length, -1.0f, 1.0f);
    return true;
}

void slopeAngles(const float corners[9], float& angleX, float& angleZ)
{
    Float3 normal = {};
    if (!slopeNormal(corners, normal)) {
        angleX = 0.0f;
        angleZ = 0.0f;
        return;
    }
    angleX = fasin(normal.z);
    // The arcsine of x alone cannot tell up from down, so the sign of y picks the half turn: (0,
    // 1, 0) gives 0, (0, -1, 0) gives PI.
    angleZ = normal.y >= 0.0f ? -fasin(normal.x) : PI + fasin(normal.x);
}
