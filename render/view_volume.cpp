#include "render/view_volume.h"

#include <cmath>

ViewVolume viewVolumeOf(const Matrix& projection, const Matrix& view)
{
    // Column-major: clip = projection * view * p, element (row i, column j)
    // at m[j * 4 + i].
    double clip[16];
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += static_cast<double>(projection.m[k * 4 + row]) * static_cast<double>(view.m[column * 4 + k]);
            clip[column * 4 + row] = sum;
        }
    }
    // w + x, w - x, w + y, w - y, w + z, w - z: each >= 0 inside.
    ViewVolume volume{};
    for (int plane = 0; plane < 6; ++plane) {
        const int axis = plane / 2;
        const double sign = plane % 2 == 0 ? 1.0 : -1.0;
        double coefficients[4];
        for (int column = 0; column < 4; ++column)
            coefficients[column] = clip[column * 4 + 3] + sign * clip[column * 4 + axis];
        const double length = std::sqrt(coefficients[0] * coefficients[0] + coefficients[1] * coefficients[1]
                                        + coefficients[2] * coefficients[2]);
        if (!(length > 1e-12))
            continue;
        for (int i = 0; i < 4; ++i)
            volume.planes[plane][i] = coefficients[i] / length;
    }
    return volume;
}

bool capsuleOutside(const ViewVolume& volume, Float3 a, Float3 b, float radius)
{
    // The margin covers the single-precision arithmetic of the vertices on
    // their way through OpenGL.
    const double reach = static_cast<double>(radius) + 1.0;
    for (const auto& plane : volume.planes) {
        const double distanceA = plane[0] * a.x + plane[1] * a.y + plane[2] * a.z + plane[3];
        const double distanceB = plane[0] * b.x + plane[1] * b.y + plane[2] * b.z + plane[3];
        if (distanceA < -reach && distanceB < -reach)
            return true;
    }
    return false;
}
