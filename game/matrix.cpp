/*
 * Does the 4x4 matrix arithmetic with points as row vectors: a point multiplies from the left, and
 * a translation sits in elements 12 to 14. The rotation and translation builders share workMatrix
 * as their output, so a result has to be used or copied before the next builder runs. Builders
 * start from the variable identityMatrix, so a change to it reaches the matrices built afterwards.
 */
#include "game/matrix.h"

#include <cmath>

#include "assets/float_math.h"

namespace {
// Divided, not multiplied by a reciprocal: the two differ in the last bit.
Float3 divide(Float3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
}

// Identity from the start, so that transforms built before initGraphics (and
// in tests without a context) are still sound; initGraphics sets it again.
Matrix identityMatrix = IDENTITY_MATRIX;
Matrix workMatrix = IDENTITY_MATRIX;
Matrix objectMatrix = IDENTITY_MATRIX;
Matrix viewMatrix = IDENTITY_MATRIX;
Matrix projectionMatrix = IDENTITY_MATRIX;
// Written by buildLookAt as a side effect; it takes view-space directions back to world space.
Matrix inverseViewRotation = IDENTITY_MATRIX;

void setIdentity(Matrix& m) { m = identityMatrix; }

// Leaves dst * src in dst, so dst's transform acts first and src's second. With dst a move by (1,
// 0, 0) and src a turn about y with s = 1 and c = 0, the origin goes to (1, 0, 0) and then to (0,
// 0, -1).
void multiplyMatrix(Matrix& dst, const Matrix& src)
{
    // Built aside because each row of dst is still read while its products are summed; this also
    // lets src be dst itself.
    Matrix result;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += dst.m[r * 4 + k] * src.m[k * 4 + c];
            result.m[r * 4 + c] = sum;
        }
    }
    dst = result;
}

// A singular matrix has no inverse; dst is then left as it was rather than
// filled with infinities. Only orthonormal view rotations are inverted in play.
void invertMatrix(Matrix& dst, const Matrix& src)
{
    // The 16 cofactors go into inv already transposed, and dst is not touched until they are
    // complete, so dst and src may be the same matrix.
    const float* a = src.m;
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];

    // The first row of src times the first column of inv gives the determinant without further
    // cofactors.
    const float determinant = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    if (determinant == 0.0f || !std::isfinite(determinant))
        return;
    for (int i = 0; i < 16; ++i)
        dst.m[i] = inv[i] / determinant;
}

// Takes the y axis to (0, c, s), so a small positive angle tips y towards z.
void buildRotationX(float angle)
{
    const float s = fsin(angle);
    const float c = fcos(angle);
    workMatrix = identityMatrix;
    workMatrix.m[5] = c;
    workMatrix.m[6] = s;
    workMatrix.m[9] = -s;
    workMatrix.m[10] = c;
}

// Takes the x axis to (c, 0, -s) and the z axis to (s, 0, c); the minus sign sits in the first row
// here, unlike in the other two rotations.
void buildRotationY(float angle)
{
    const float s = fsin(angle);
    const float c = fcos(angle);
    workMatrix = identityMatrix;
    workMatrix.m[0] = c;
    workMatrix.m[2] = -s;
    workMatrix.m[8] = s;
    workMatrix.m[10] = c;
}

// Takes the x axis to (c, s, 0), so a small positive angle turns x towards y.
void buildRotationZ(float angle)
{
    const float s = fsin(angle);
    const float c = fcos(angle);
    workMatrix = identityMatrix;
    workMatrix.m[0] = c;
    workMatrix.m[1] = s;
    workMatrix.m[4] = -s;
    workMatrix.m[5] = c;
}

void buildTranslation(float x, float y, float z)
{
    workMatrix = identityMatrix;
    workMatrix.m[12] = x;
    workMatrix.m[13] = y;
    workMatrix.m[14] = z;
}

// Leaves out unchanged when the planes are less than 0.01 apart or the sine of the half angle is
// below 0.01, as both end up as divisors.
void buildPerspective(Matrix& out, float fieldOfView, float horizontalScale, float nearPlane, float farPlane)
{
    if (std::fabs(farPlane - nearPlane) < 0.01f)
        return;
    const float half = fieldOfView * 0.5f;
    const float s = fsin(half);
    if (std::fabs(s) < 0.01f)
        return;
    out = identityMatrix;
    // Kept in double until stored, so m[0] is not scaled from the already rounded m[5].
    const double cot = static_cast<double>(fcos(half)) / static_cast<double>(s);
    out.m[11] = 1.0f;
    out.m[5] = static_cast<float>(cot);
    out.m[0] = static_cast<float>(static_cast<double>(horizontalScale) * cot);
    // These two terms bring z to 0 at the near plane and to farPlane at the far one: planes 1 and
    // 101 give 1.01 and -1.01, so z = 101 becomes 102.01 - 1.01 = 101.
    out.m[10] = farPlane / (farPlane - nearPlane);
    out.m[14] = farPlane / (nearPlane - farPlane) * nearPlane;
}

// The eye and target must be different points, because the view direction is divided by the
// distance between them.
void buildLookAt(Matrix& out, Float3 eye, Float3 target, Float3 up)
{
    const Float3 toTarget = target - eye;
    const Float3 f = divide(toTarget, length(toTarget));

    // An up vector along the view direction leaves nothing after removing its
    // f part; fall back to world y, then to world z.
    Float3 u = up - f * dot(f, up);
    // Looking straight down, f = (0, -1, 0) with up (0, 1, 0) leaves zero here and again for world
    // y; world z then gives u = (0, 0, 1).
    if (length(u) < 1e-8f) {
        u = Float3{0.0f, 1.0f, 0.0f} - f * f.y;
        if (length(u) < 1e-8f)
            u = Float3{0.0f, 0.0f, 1.0f} - f * f.z;
    }
    u = divide(u, length(u));
    // Both inputs are unit length and perpendicular, so s needs no normalising.
    const Float3 s = cross(u, f);

    out = identityMatrix;
    // The axes fill columns, so transforming a point takes its dot product with s, u and f.
    out.m[0] = s.x;
    out.m[4] = s.y;
    out.m[8] = s.z;
    out.m[1] = u.x;
    out.m[5] = u.y;
    out.m[9] = u.z;
    out.m[2] = f.x;
    out.m[6] = f.y;
    out.m[10] = f.z;
    // Taken before the translation goes in, so it inverts the rotation alone.
    invertMatrix(inverseViewRotation, out);
    // Chosen so that the eye itself lands on the origin of view space.
    out.m[12] = -dot(s, eye);
    out.m[13] = -dot(u, eye);
    out.m[14] = -dot(f, eye);
}

// Computes no w and divides by none, so it suits rotations, scales and moves but does not complete
// a projection.
Float3 transformPoint(const Matrix& m, Float3 p)
{
    const float* a = m.m;
    return {p.x * a[0] + p.y * a[4] + p.z * a[8] + a[12],
            p.x * a[1] + p.y * a[5] + p.z * a[9] + a[13],
            p.x * a[2] + p.y * a[6] + p.z * a[10] + a[14]};
}

// Leaves out elements 12 to 14, so a move has no effect on v; the result is not normalised.
Float3 transformDirection(const Matrix& m, Float3 v)
{
    const float* a = m.m;
    return {v.x * a[0] + v.y * a[4] + v.z * a[8],
            v.x * a[1] + v.y * a[5] + v.z * a[9],
            v.x * a[2] + v.y * a[6] + v.z * a[10]};
}

// These widen a float result: callers can go on in double, but the value has float precision.
double sinOf(float x) { return static_cast<double>(fsin(x)); }
double cosOf(float x) { return static_cast<double>(fcos(x)); }
double asinOf(float x) { return static_cast<double>(fasin(x)); }
double atanOf(float x) { return static_cast<double>(fatan(x)); }

// Copies the constant rather than identityMatrix, so the result does not depend on what that
// variable held.
void resetMatrixState()
{
    identityMatrix = IDENTITY_MATRIX;
    workMatrix = IDENTITY_MATRIX;
    objectMatrix = IDENTITY_MATRIX;
    viewMatrix = IDENTITY_MATRIX;
    projectionMatrix = IDENTITY_MATRIX;
    inverseViewRotation = IDENTITY_MATRIX;
}
