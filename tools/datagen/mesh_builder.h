// Building blocks for the generated models: vertices, triangles wound toward
// a chosen side, and closed primitives (superquadrics, tubes, tori) with
// analytic unit normals.
//
// Winding: the game culls triangles that are counter-clockwise on screen, so
// a triangle A, B, C is seen from the side toward which (B - A) x (C - A)
// points (the cross product taken component-wise, whatever the handedness).
// Every function here picks the order of each triangle from the normals it is
// given, so a caller only has to say which way a surface faces.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "assets/float3.h"
#include "assets/tmf.h"

Float3 lerp(Float3 a, Float3 b, float t);

// A rectangle of texture coordinates; v0 is the top edge (v = 0 is the
// image's top row).
struct UvRect {
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 1.0f;
    float v1 = 1.0f;
};

// The region of pixel columns x .. x + w - 1 and rows y .. y + h - 1 of an
// atlas, spanning texel centre to texel centre so that bilinear filtering
// never reads a neighbouring region. A painter that gives pixel i the
// parameter i / (w - 1) matches it exactly.
UvRect atlasRegion(int atlasWidth, int atlasHeight, int x, int y, int w, int h);

// Where a primitive sits: an origin and three orthonormal axes.
struct Frame {
    Float3 origin;
    Float3 axisX{1.0f, 0.0f, 0.0f};
    Float3 axisY{0.0f, 1.0f, 0.0f};
    Float3 axisZ{0.0f, 0.0f, 1.0f};
};

Frame frameAt(Float3 origin);
// A frame at the midpoint of from..to with its Y axis pointing from `from`
// to `to` and its Z axis as close to `front` as the Y axis allows.
Frame frameAlong(Float3 from, Float3 to, Float3 front);
// The frame turned about its own X axis by `angle` radians (Y toward Z).
Frame tiltedFrame(const Frame& frame, float angle);
Float3 toWorld(const Frame& frame, Float3 local);
Float3 toWorldDirection(const Frame& frame, Float3 local);

uint16_t addVertex(TmfModel& mesh, Float3 position, Float3 normal, float u, float v);
// Appends triangle a, b, c in the order that makes it visible from the side
// `facing` points to. Triangles of (almost) no area are dropped.
void addTriangleFacing(TmfModel& mesh, uint16_t a, uint16_t b, uint16_t c, Float3 facing);
// A flat quad; corners go round its edge in either direction, uvs pair with
// them. It is seen from the side of `normal`.
void addQuad(TmfModel& mesh, const Float3 corners[4], Float3 normal, const float uvs[4][2]);

// A surface sampled on a (cols + 1) x (rows + 1) grid at s = i / cols,
// t = j / rows; texture coordinates run over `uv` with s and t. Each
// triangle faces the mean of its corners' normals.
using SurfaceFunction = std::function<void(float s, float t, Float3& position, Float3& normal)>;
void addSurface(TmfModel& mesh, int cols, int rows, const SurfaceFunction& surface, UvRect uv);

// The unit direction behind the sphere-like primitives' parameters: s is the
// longitude (0 toward +Z, 0.25 toward +X, 0.5 toward -Z, 0.75 toward -X), t
// runs from the +Y pole (0) to the -Y pole (1). Texture painters use it to
// know where on the shape a texel lands.
Float3 sphereDirection(float s, float t);

// A superquadric in `frame`: |x/a|^m and |z/c|^m combine into a horizontal
// cross-section (m = 2 round, larger m squarer), raised to n/m and added to
// |y/b|^n (n = 2 a rounded profile, larger n flatter top and bottom).
// m = n = 2 is an ellipsoid; m = 2, n = 8 a soft cylinder. Closed, facing
// outward.
struct Superquadric {
    Float3 radii{1.0f, 1.0f, 1.0f};
    float horizontalExponent = 2.0f;
    float verticalExponent = 2.0f;
};
// The point of the shape (in its own frame) in the unit direction d, which is
// where the texel of sphereDirection's parameters lands.
Float3 superquadricPoint(const Superquadric& shape, Float3 d);
void addSuperquadric(TmfModel& mesh, const Frame& frame, const Superquadric& shape, int cols, int rows, UvRect uv);
void addEllipsoid(TmfModel& mesh, const Frame& frame, Float3 radii, int cols, int rows, UvRect uv);

// A tube of circular cross-section around a path. `path` gives, for s in
// 0..1, the centre and two unit axes spanning the cross-section; the tube's
// outside faces away from the path. s runs along the texture's u, the angle
// round the tube along v. Open at its ends unless the path closes.
using PathFunction = std::function<void(float s, Float3& centre, Float3& side, Float3& up)>;
void addTube(TmfModel& mesh, const PathFunction& path, float radius, int pathSegments, int sides, UvRect uv);

// A torus about the frame's Y axis: ring radius `major`, tube radius `minor`.
void addTorus(TmfModel& mesh, const Frame& frame, float major, float minor, int segments, int sides, UvRect uv);

// Writes the model as a .tmf file (through writeDataFile). False, after
// printing why, when it has more than 65535 vertices or indices.
bool writeModelFile(const std::string& path, const TmfModel& model);
