// The one 3-vector of the project (positions, normals, directions) and its
// arithmetic, header only so that the game, the drawing and every tool share
// it without linking anything.
#pragma once

#include <cmath>

struct Float3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

inline Float3 operator+(Float3 a, Float3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Float3 operator-(Float3 a, Float3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Float3 operator-(Float3 a) { return {-a.x, -a.y, -a.z}; }
inline Float3 operator*(Float3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
inline Float3 operator*(float k, Float3 a) { return a * k; }
inline float dot(Float3 a, Float3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A triangle A, B, C is seen from the side toward which (B - A) x (C - A)
// points, taken component-wise whatever the handedness.
inline Float3 cross(Float3 a, Float3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float length(Float3 a) { return std::sqrt(dot(a, a)); }
// Unit vector; the zero vector stays zero. Multiplied by the reciprocal, as
// the generated data was made.
inline Float3 normalize(Float3 a)
{
    const float l = length(a);
    if (l <= 0.0f)
        return a;
    return a * (1.0f / l);
}
