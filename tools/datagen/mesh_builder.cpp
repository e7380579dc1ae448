/*
 * Appends shapes to a model as indexed triangles. Vertices go in through addVertex and triangles
 * through addTriangleFacing, which chooses the winding from a wanted direction, so shape code need
 * not track corner order. addSurface samples a function over a grid, and the superquadric,
 * ellipsoid, tube and torus builders all end in it, with a Frame placing local shapes in the
 * world. Shapes can be added one after another to the same mesh, since indices start from its
 * current vertex count. writeModelFile turns the finished mesh into bytes.
 */
#include "datagen/mesh_builder.h"

#include <cmath>
#include <cstdio>

#include "assets/angles.h"
#include "assets/float_math.h"
#include "datagen/datagen.h"

namespace {


// A negative base with a fractional exponent has no real power, so the magnitude is raised and the
// sign put back: -0.5 with exponent 2 gives -0.25.
float signedPower(float value, float exponent)
{
    const float magnitude = fpow(std::fabs(value), exponent);
    return value < 0.0f ? -magnitude : magnitude;
}

} // namespace

Float3 lerp(Float3 a, Float3 b, float t) { return a + (b - a) * t; }

// Insets the region by half a texel on each side, so filtering at its border does not blend in the
// neighbouring region. In an atlas 256 wide, x = 64 and w = 64 give u from 64.5 / 256 to 127.5 /
// 256.
UvRect atlasRegion(int atlasWidth, int atlasHeight, int x, int y, int w, int h)
{
    const float width = static_cast<float>(atlasWidth);
    const float height = static_cast<float>(atlasHeight);
    return {(static_cast<float>(x) + 0.5f) / width, (static_cast<float>(y) + 0.5f) / height,
            (static_cast<float>(x + w) - 0.5f) / width, (static_cast<float>(y + h) - 0.5f) / height};
}

Frame frameAt(Float3 origin)
{
    Frame frame;
    frame.origin = origin;
    return frame;
}

// Builds a frame centred between the two points with Y running from one to the other; they must
// differ, as the difference is normalized.
Frame frameAlong(Float3 from, Float3 to, Float3 front)
{
    Frame frame;
    frame.origin = lerp(from, to, 0.5f);
    frame.axisY = normalize(to - from);
    // Removes the part of front that lies along Y, so that Z ends up perpendicular to it.
    Float3 z = front - frame.axisY * dot(front, frame.axisY);
    // A front nearly parallel to the axis leaves too little to normalize, so the world X direction
    // is projected instead.
    if (length(z) < 1e-4f)
        z = Float3{1.0f, 0.0f, 0.0f} - frame.axisY * frame.axisY.x;
    frame.axisZ = normalize(z);
    frame.axisX = cross(frame.axisY, frame.axisZ);
    return frame;
}

// Rotates about the frame's X axis. A positive angle leans Y towards Z; at a quarter turn Y
// becomes the old Z, and Z the old Y reversed.
Frame tiltedFrame(const Frame& frame, float angle)
{
    const float c = fcos(angle);
    const float s = fsin(angle);
    Frame out = frame;
    out.axisY = frame.axisY * c + frame.axisZ * s;
    out.axisZ = frame.axisZ * c - frame.axisY * s;
    return out;
}

Float3 toWorld(const Frame& frame, Float3 local) { return frame.origin + toWorldDirection(frame, local); }

// Leaves out the origin, since normals and directions must not move with the frame.
Float3 toWorldDirection(const Frame& frame, Float3 local)
{
    return frame.axisX * local.x + frame.axisY * local.y + frame.axisZ * local.z;
}

uint16_t addVertex(TmfModel& mesh, Float3 position, Float3 normal, float u, float v)
{
    ModelVertex vertex{};
    vertex.position[0] = position.x;
    vertex.position[1] = position.y;
    vertex.position[2] = position.z;
    vertex.normal[0] = normal.x;
    vertex.normal[1] = normal.y;
    vertex.normal[2] = normal.z;
    vertex.texCoord[0] = u;
    vertex.texCoord[1] = v;
    mesh.vertices.push_back(vertex);
    // Indices are 16 bits wide, so vertex 65536 would wrap to 0. A mesh must stay below that count
    // for its triangles to be right.
    return static_cast<uint16_t>(mesh.vertices.size() - 1);
}

namespace {

Float3 positionOf(const TmfModel& mesh, uint16_t index)
{
    const ModelVertex& v = mesh.vertices[index];
    return {v.position[0], v.position[1], v.position[2]};
}

Float3 normalOf(const TmfModel& mesh, uint16_t index)
{
    const ModelVertex& v = mesh.vertices[index];
    return {v.normal[0], v.normal[1], v.normal[2]};
}

} // namespace

void addTriangleFacing(TmfModel& mesh, uint16_t a, uint16_t b, uint16_t c, Float3 facing)
{
    const Float3 pa = positionOf(mesh, a);
    const Float3 n = cross(positionOf(mesh, b) - pa, positionOf(mesh, c) - pa);
    // Slivers at the poles of a sphere have no area and no direction.
    if (length(n) < 1e-7f)
        return;
    mesh.indices.push_back(a);
    // The normal follows the order a, b, c. If it points away from facing, the last two are
    // swapped, so the triangle runs counter-clockwise when seen from the facing side.
    if (dot(n, facing) >= 0.0f) {
        mesh.indices.push_back(b);
        mesh.indices.push_back(c);
    } else {
        mesh.indices.push_back(c);
        mesh.indices.push_back(b);
    }
}

// Corners must go round the outline, in either direction, because the quad is split along the
// diagonal from 0 to 2. It gets four vertices of its own, so its edges stay hard against
// neighbours.
void addQuad(TmfModel& mesh, const Float3 corners[4], Float3 normal, const float uvs[4][2])
{
    uint16_t index[4];
    for (int i = 0; i < 4; ++i)
        index[i] = addVertex(mesh, corners[i], normal, uvs[i][0], uvs[i][1]);
    addTriangleFacing(mesh, index[0], index[1], index[2], normal);
    addTriangleFacing(mesh, index[0], index[2], index[3], normal);
}

// Adds (cols + 1) * (rows + 1) vertices; both counts must be at least 1. On a closed surface the
// seam is stored twice, once for each end of the texture range.
void addSurface(TmfModel& mesh, int cols, int rows, const SurfaceFunction& surface, UvRect uv)
{
    const size_t first = mesh.vertices.size();
    for (int j = 0; j <= rows; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(rows);
        for (int i = 0; i <= cols; ++i) {
            const float s = static_cast<float>(i) / static_cast<float>(cols);
            Float3 position;
            Float3 normal;
            surface(s, t, position, normal);
            addVertex(mesh, position, normalize(normal), uv.u0 + (uv.u1 - uv.u0) * s, uv.v0 + (uv.v1 - uv.v0) * t);
        }
    }
    // Vertices lie row by row after those already in the mesh: with 4 columns, at(2, 1) is first +
    // 7.
    const auto at = [&](int i, int j) { return static_cast<uint16_t>(first + static_cast<size_t>(j) * (cols + 1) + i); };
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < cols; ++i) {
            const uint16_t a = at(i, j);
            const uint16_t b = at(i + 1, j);
            const uint16_t c = at(i + 1, j + 1);
            const uint16_t d = at(i, j + 1);
            // Summed vertex normals stand for the outward side, so the winding is right whichever
            // way s and t run over the surface.
            addTriangleFacing(mesh, a, b, c, normalOf(mesh, a) + normalOf(mesh, b) + normalOf(mesh, c));
            addTriangleFacing(mesh, a, c, d, normalOf(mesh, a) + normalOf(mesh, c) + normalOf(mesh, d));
        }
    }
}

Float3 sphereDirection(float s, float t)
{
    const float longitude = s * TWO_PI;
    const float polar = t * PI;
    const float ring = fsin(polar);
    return {ring * fsin(longitude), fcos(polar), ring * fcos(longitude)};
}

Float3 superquadricPoint(const Superquadric& shape, Float3 d)
{
    const float m = shape.horizontalExponent;
    const float n = shape.verticalExponent;
    const Float3 r = shape.radii;
    // The implicit function is homogeneous of degree n, so the surface point
    // along d is d scaled by f(d)^(-1/n).
    const float g = fpow(std::fabs(d.x / r.x), m) + fpow(std::fabs(d.z / r.z), m);
    const float f = fpow(g, n / m) + fpow(std::fabs(d.y / r.y), n);
    // For example, with exponents of 2 and an x radius of 2, the direction (1, 0, 0) gives f =
    // 0.25, and 0.25^(-1/2) = 2 puts the point at x = 2.
    return d * fpow(f, -1.0f / n);
}

void addSuperquadric(TmfModel& mesh, const Frame& frame, const Superquadric& shape, int cols, int rows, UvRect uv)
{
    const float m = shape.horizontalExponent;
    const float n = shape.verticalExponent;
    const Float3 r = shape.radii;
    addSurface(
        mesh, cols, rows,
        [&](float s, float t, Float3& position, Float3& normal) {
            const Float3 d = sphereDirection(s, t);
            const Float3 p = superquadricPoint(shape, d);
            // The implicit function's gradient is the outward normal.
            const float gp = fpow(std::fabs(p.x / r.x), m) + fpow(std::fabs(p.z / r.z), m);
            // On the vertical axis gp is 0, and a negative exponent (n below m) would divide by
            // zero, so the horizontal part is dropped there.
            const float horizontal = gp > 0.0f ? fpow(gp, n / m - 1.0f) : 0.0f;
            // The common factor n is left out, as only the direction matters.
            Float3 gradient{horizontal * signedPower(p.x / r.x, m - 1.0f) / r.x, signedPower(p.y / r.y, n - 1.0f) / r.y,
                          horizontal * signedPower(p.z / r.z, m - 1.0f) / r.z};
            // Where the gradient all but vanishes, the direction from the centre serves as the
            // normal.
            if (length(gradient) < 1e-6f)
                gradient = d;
            position = toWorld(frame, p);
            normal = normalize(toWorldDirection(frame, normalize(gradient)));
        },
        uv);
}

// With both exponents at 2 the superquadric is an ordinary ellipsoid.
void addEllipsoid(TmfModel& mesh, const Frame& frame, Float3 radii, int cols, int rows, UvRect uv)
{
    addSuperquadric(mesh, frame, Superquadric{radii, 2.0f, 2.0f}, cols, rows, uv);
}

void addTube(TmfModel& mesh, const PathFunction& path, float radius, int pathSegments, int sides, UvRect uv)
{
    addSurface(
        mesh, pathSegments, sides,
        [&](float s, float t, Float3& position, Float3& normal) {
            Float3 centre;
            Float3 side;
            Float3 up;
            // For a round section, side and up must be perpendicular unit vectors; the normal is
            // built from them and used unscaled as the radius direction.
            path(s, centre, side, up);
            const float angle = t * TWO_PI;
            normal = side * fcos(angle) + up * fsin(angle);
            position = centre + normal * radius;
        },
        uv);

    Float3 startCentre;
    Float3 endCentre;
    Float3 side;
    Float3 up;
    path(0.0f, startCentre, side, up);
    path(1.0f, endCentre, side, up);
    // Ends that coincide mean a closed loop, such as a torus, which needs no caps.
    if (length(endCentre - startCentre) < 1e-4f)
        return;
    // Close an open tube with a flat disc at each end.
    for (int end = 0; end < 2; ++end) {
        const float s = static_cast<float>(end);
        Float3 centre;
        path(s, centre, side, up);
        Float3 nearby;
        Float3 unusedSide;
        Float3 unusedUp;
        // A point slightly inside the tube shows which way the end faces, so the path need not
        // supply a tangent.
        path(end == 0 ? 0.01f : 0.99f, nearby, unusedSide, unusedUp);
        const Float3 outward = normalize(centre - nearby);
        const float u = uv.u0 + (uv.u1 - uv.u0) * s;
        // Caps get their own hub and rim vertices, because their flat normals differ from those of
        // the wall.
        const uint16_t hub = addVertex(mesh, centre, outward, u, (uv.v0 + uv.v1) * 0.5f);
        const uint16_t firstRim = static_cast<uint16_t>(mesh.vertices.size());
        for (int k = 0; k < sides; ++k) {
            const float angle = static_cast<float>(k) / static_cast<float>(sides) * TWO_PI;
            const Float3 p = centre + (side * fcos(angle) + up * fsin(angle)) * radius;
            addVertex(mesh, p, outward, u, uv.v0 + (uv.v1 - uv.v0) * static_cast<float>(k) / static_cast<float>(sides));
        }
        for (int k = 0; k < sides; ++k)
            addTriangleFacing(mesh, hub, static_cast<uint16_t>(firstRim + k),
                              static_cast<uint16_t>(firstRim + (k + 1) % sides), outward);
    }
}

// The ring lies in the frame's XZ plane. Its path returns to its start at s = 1, so addTube treats
// it as closed.
void addTorus(TmfModel& mesh, const Frame& frame, float major, float minor, int segments, int sides, UvRect uv)
{
    addTube(
        mesh,
        [&](float s, Float3& centre, Float3& side, Float3& up) {
            const float angle = s * TWO_PI;
            const Float3 radial{fcos(angle), 0.0f, fsin(angle)};
            centre = toWorld(frame, radial * major);
            side = toWorldDirection(frame, radial);
            up = frame.axisY;
        },
        minor, segments, sides, uv);
}

bool writeModelFile(const std::string& path, const TmfModel& model)
{
    const std::vector<uint8_t> bytes = writeTmf(model);
    // No bytes back is taken as the model being over the size limits; it is reported with its
    // counts and no file is written.
    if (bytes.empty()) {
        std::fprintf(stderr, "%s: %zu vertices and %zu indices are more than a model may have\n", path.c_str(),
                     model.vertices.size(), model.indices.size());
        return false;
    }
    return writeDataFile(path, bytes);
}
