// The level objects: the golden ring, the spring, the sparkle a collected
// ring leaves and the blob shadow under everything that moves.
#include <algorithm>
#include <cmath>
#include <string>

#include "assets/angles.h"
#include "assets/float_math.h"
#include "assets/tmf.h"
#include "datagen/datagen.h"
#include "datagen/image.h"
#include "datagen/mesh_builder.h"
#include "datagen/paint.h"

namespace {


// Standing upright, its hole facing along Z (toward a camera behind the
// player); the game spins it about Y. Outer radius 2.
constexpr float RING_MAJOR = 1.55f;
constexpr float RING_MINOR = 0.45f;

TmfModel buildRing()
{
    TmfModel ring;
    Frame frame;
    frame.axisX = {1.0f, 0.0f, 0.0f};
    frame.axisY = {0.0f, 0.0f, 1.0f};
    frame.axisZ = {0.0f, -1.0f, 0.0f};
    addTorus(ring, frame, RING_MAJOR, RING_MINOR, 28, 10, UvRect{});
    return ring;
}

// The ring's texture is looked up by the reflection vector's x and y, each
// -1..1, with the texture repeating: it must tile, and row 0 (reflection
// y = 0) is the bright horizon of a golden world.
Image paintRing()
{
    Image image(128, 128);
    const Color deep = rgb(138, 78, 8);
    const Color gold = rgb(236, 176, 44);
    const Color pale = rgb(255, 236, 150);
    paintRegion(image, 0, 0, 128, 128, [&](float s, float t) {
        const float wave = 0.5f + 0.5f * fcos(t * TWO_PI);
        Color c = mix(deep, gold, fpow(wave, 0.6f));
        // Horizon line and two soft window highlights, all periodic.
        const float horizon = std::min(t, 1.0f - t);
        c = mix(c, pale, fexp(-horizon * horizon / 0.002f));
        const auto spot = [](float x, float y, float cx, float cy, float r) {
            float dx = std::fabs(x - cx);
            float dy = std::fabs(y - cy);
            dx = std::min(dx, 1.0f - dx);
            dy = std::min(dy, 1.0f - dy);
            return fexp(-(dx * dx + dy * dy) / (r * r));
        };
        c = mix(c, rgb(255, 255, 240), 0.9f * spot(s, t, 0.28f, 0.3f, 0.09f));
        c = mix(c, rgb(255, 250, 220), 0.7f * spot(s, t, 0.72f, 0.62f, 0.12f));
        const float streak = fractalNoise(s * 4.0f, t * 16.0f, 4, 16, 2, 5u);
        return shade(c, 0.9f + 0.2f * streak);
    });
    return image;
}

// Spring regions in Spring.png.
constexpr int SPRING_ATLAS = 64;

UvRect springRegion(int x, int y, int w, int h) { return atlasRegion(SPRING_ATLAS, SPRING_ATLAS, x, y, w, h); }

// Three units wide and three tall. The origin sits at mid-height: the game
// places the spring 1.5 above the ground, so its base rests on the ground.
const Superquadric SPRING_BASE{{1.5f, 0.25f, 1.5f}, 2.0f, 6.0f};
const Superquadric SPRING_PAD{{1.45f, 0.3f, 1.45f}, 2.0f, 6.0f};

TmfModel buildSpring()
{
    TmfModel spring;
    addSuperquadric(spring, frameAt({0.0f, -1.25f, 0.0f}), SPRING_BASE, 28, 10,
                    springRegion(0, 0, 32, 32));

    constexpr float turns = 4.5f;
    constexpr float coilRadius = 1.0f;
    constexpr float bottom = -1.1f;
    constexpr float top = 1.0f;
    addTube(
        spring,
        [&](float s, Float3& centre, Float3& side, Float3& up) {
            const float angle = s * turns * TWO_PI;
            const Float3 radial{fcos(angle), 0.0f, fsin(angle)};
            centre = radial * coilRadius + Float3{0.0f, bottom + (top - bottom) * s, 0.0f};
            const Float3 tangent = normalize(Float3{-fsin(angle) * coilRadius * turns * TWO_PI, top - bottom,
                                                fcos(angle) * coilRadius * turns * TWO_PI});
            side = radial;
            up = normalize(cross(tangent, radial));
        },
        0.17f, 120, 8, springRegion(32, 0, 32, 32));

    addSuperquadric(spring, frameAt({0.0f, 1.2f, 0.0f}), SPRING_PAD, 28, 12,
                    springRegion(0, 32, 64, 32));
    return spring;
}

Image paintSpring()
{
    Image image(SPRING_ATLAS, SPRING_ATLAS);
    // Base: dark steel with a red rim.
    paintRegion(image, 0, 0, 32, 32, [](float s, float t) {
        const Float3 d = sphereDirection(s, t);
        return std::fabs(d.y) < 0.5f ? rgb(200, 40, 40) : rgb(70, 76, 90);
    });
    // Coil: bright steel, shaded round the tube.
    paintRegion(image, 32, 0, 32, 32, [](float, float t) {
        const float around = 0.5f + 0.5f * fcos(t * TWO_PI);
        return mix(rgb(120, 128, 140), rgb(235, 240, 248), around);
    });
    // Pad: a yellow top with a red target, red and white sides.
    paintRegion(image, 0, 32, 64, 32, [](float s, float t) {
        const Float3 p = superquadricPoint(SPRING_PAD, sphereDirection(s, t));
        if (p.y > 0.2f) {
            const float r = std::sqrt(p.x * p.x + p.z * p.z) / SPRING_PAD.radii.x;
            const bool red = (r > 0.42f && r < 0.62f) || r < 0.2f;
            return red ? rgb(220, 40, 40) : rgb(255, 214, 40);
        }
        const float stripe = std::fmod(s * 16.0f, 1.0f);
        return stripe < 0.5f ? rgb(220, 40, 40) : rgb(245, 245, 245);
    });
    return image;
}

// The sparkle and shadow quads map texture coordinates 0.05 .. 0.99, so the
// shapes are centred on 0.52 of the image.
constexpr float QUAD_CENTRE = 0.52f;

Image paintSparkle()
{
    constexpr int size = 64;
    Image image(size, size);
    const Color warm = rgb(255, 226, 110);
    paintRegion(image, 0, 0, size, size, [&](float s, float t) {
        // Pixel centres as fractions of the image.
        const float x = (s * (size - 1) + 0.5f) / size - QUAD_CENTRE;
        const float y = (t * (size - 1) + 0.5f) / size - QUAD_CENTRE;
        const float r = std::sqrt(x * x + y * y);
        const auto ray = [&](float along, float across, float reach, float width) {
            const float fade = std::max(0.0f, 1.0f - std::fabs(along) / reach);
            return fade * fade * fexp(-std::fabs(across) / width);
        };
        const float diagonalA = (x + y) * 0.7071f;
        const float diagonalB = (x - y) * 0.7071f;
        float light = fexp(-r / 0.07f);
        light += ray(x, y, 0.46f, 0.018f) + ray(y, x, 0.46f, 0.018f);
        light += 0.6f * (ray(diagonalA, diagonalB, 0.22f, 0.012f) + ray(diagonalB, diagonalA, 0.22f, 0.012f));
        light += 0.35f * std::max(0.0f, 1.0f - r / 0.2f);
        // Clear at the edges of the image, whatever the rays do.
        light *= 1.0f - smoothstep(0.4f, 0.47f, std::max(std::fabs(x), std::fabs(y)));
        Color c = mix(warm, rgb(255, 255, 255), clamp01(light * 1.5f - 0.5f));
        c.a = clamp01(light);
        return c;
    });
    return image;
}

Image paintShadow()
{
    constexpr int size = 64;
    Image image(size, size);
    paintRegion(image, 0, 0, size, size, [&](float s, float t) {
        const float x = (s * (size - 1) + 0.5f) / size - QUAD_CENTRE;
        const float y = (t * (size - 1) + 0.5f) / size - QUAD_CENTRE;
        const float r = std::sqrt(x * x + y * y);
        Color c = rgb(255, 255, 255);
        c.a = 1.0f - smoothstep(0.12f, 0.46f, r);
        return c;
    });
    return image;
}

} // namespace

bool generateObjects(const std::string& dataDir)
{
    const std::string general = dataDir + "/Objects/General/";
    return writeModelFile(general + "Ring.tmf", buildRing()) && writePng(general + "Ring.png", paintRing()) &&
           writeModelFile(general + "Spring.tmf", buildSpring()) && writePng(general + "Spring.png", paintSpring()) &&
           writePng(general + "Sparkle.png", paintSparkle()) &&
           writePng(dataDir + "/Objects/Shadow.png", paintShadow());
}
