// The title's logo, solid letters reading "ZEPHYRO 3D", and the sky dome
// behind the title and the game.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "assets/angles.h"
#include "assets/float_math.h"
#include "assets/tmf.h"
#include "datagen/datagen.h"
#include "datagen/image.h"
#include "datagen/logo_letters.h"
#include "datagen/mesh_builder.h"
#include "datagen/paint.h"

namespace {

// ---------------------------------------------------------------------------
// Logo

// Logo.png regions.
constexpr int LOGO_W = 256;
constexpr int LOGO_H = 128;
const UvRect WORD_FRONT = atlasRegion(LOGO_W, LOGO_H, 0, 0, 256, 64);
const UvRect NUMBER_FRONT = atlasRegion(LOGO_W, LOGO_H, 0, 64, 128, 64);
const UvRect SIDES = atlasRegion(LOGO_W, LOGO_H, 128, 64, 64, 64);
const UvRect OUTLINE = atlasRegion(LOGO_W, LOGO_H, 192, 64, 64, 64);

// Letter size and placement: about 20 units wide, in the upper part of the
// view from the title's camera (at the origin, the logo at z 23).
constexpr float LETTER_HEIGHT = 2.3f;
constexpr float LETTER_GAP = 0.16f;
constexpr float LOGO_BOTTOM = 3.0f;
constexpr float DEPTH = 0.6f;
constexpr float OUTLINE_GROW = 0.07f;
// The top leans away from the camera so the faces catch the light from above.
constexpr float LEAN = 0.35f;

struct Placed {
    Quad2 quad;
    bool number;
};

// Extrudes a quad between depths z0 (front, facing -Z) and z1, with texture
// coordinates for the front from `frontUv` over the given extent.
void extrude(TmfModel& logo, const Quad2& q, float z0, float z1, UvRect frontUv, float minX, float maxX, UvRect sideUv)
{
    const auto planar = [&](float x, float y, float uv[2]) {
        // Clamped so that the grown rim, which reaches past the letters,
        // keeps to its own region.
        const float s = clamp01((x - minX) / (maxX - minX));
        const float t = clamp01(1.0f - (y - LOGO_BOTTOM) / LETTER_HEIGHT);
        uv[0] = frontUv.u0 + (frontUv.u1 - frontUv.u0) * s;
        uv[1] = frontUv.v0 + (frontUv.v1 - frontUv.v0) * t;
    };
    Float3 front[4];
    Float3 back[4];
    float frontUvs[4][2];
    float backUvs[4][2];
    for (int i = 0; i < 4; ++i) {
        front[i] = {q.x[i], q.y[i], z0};
        back[i] = {q.x[i], q.y[i], z1};
        planar(q.x[i], q.y[i], frontUvs[i]);
        backUvs[i][0] = sideUv.u1;
        backUvs[i][1] = sideUv.v1;
    }
    addQuad(logo, front, {0.0f, 0.0f, -1.0f}, frontUvs);
    addQuad(logo, back, {0.0f, 0.0f, 1.0f}, backUvs);
    float centreX = 0.0f, centreY = 0.0f;
    for (int i = 0; i < 4; ++i)
        centreX += q.x[i] * 0.25f, centreY += q.y[i] * 0.25f;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        Float3 edge = front[j] - front[i];
        if (length(edge) < 1e-5f)
            continue;
        Float3 normal = normalize(Float3{edge.y, -edge.x, 0.0f});
        const Float3 mid = lerp(front[i], front[j], 0.5f);
        if (dot(normal, Float3{mid.x - centreX, mid.y - centreY, 0.0f}) < 0.0f)
            normal = -normal;
        // Lighter on top, darker below.
        const float v = sideUv.v0 + (sideUv.v1 - sideUv.v0) * (0.5f - 0.45f * normal.y);
        const float uvs[4][2] = {{sideUv.u0, v}, {sideUv.u1, v}, {sideUv.u1, v}, {sideUv.u0, v}};
        const Float3 corners[4] = {front[i], front[j], back[j], back[i]};
        addQuad(logo, corners, normal, uvs);
    }
}

TmfModel buildLogo()
{
    const std::string text = "ZEPHYRO 3D";
    std::vector<Placed> placed;
    float x = 0.0f;
    float wordEnd = 0.0f;
    for (char c : text) {
        const Letter l = letter(c);
        for (const Quad2& q : l.quads) {
            Quad2 p = q;
            for (int i = 0; i < 4; ++i) {
                p.x[i] = (p.x[i] + x) * LETTER_HEIGHT;
                p.y[i] = p.y[i] * LETTER_HEIGHT + LOGO_BOTTOM;
            }
            placed.push_back({p, c == '3' || c == 'D'});
        }
        if (c == 'O')
            wordEnd = (x + l.width) * LETTER_HEIGHT;
        x += l.width + LETTER_GAP;
    }
    const float total = (x - LETTER_GAP) * LETTER_HEIGHT;
    const float shift = -total * 0.5f;
    for (Placed& p : placed)
        for (int i = 0; i < 4; ++i)
            p.quad.x[i] += shift;
    const float wordMin = shift;
    const float wordMax = wordEnd + shift;
    const float numberMin = wordMax + 0.4f * LETTER_HEIGHT;
    const float numberMax = total + shift;

    TmfModel logo;
    for (const Placed& p : placed) {
        const UvRect front = p.number ? NUMBER_FRONT : WORD_FRONT;
        extrude(logo, p.quad, -DEPTH * 0.5f, DEPTH * 0.5f, front, p.number ? numberMin : wordMin,
                p.number ? numberMax : wordMax, SIDES);
    }
    // A dark rim: the same strokes grown a little, set back behind the faces.
    for (const Placed& p : placed)
        extrude(logo, grown(p.quad, OUTLINE_GROW * LETTER_HEIGHT), -DEPTH * 0.5f + 0.15f, DEPTH * 0.5f + 0.1f, OUTLINE,
                wordMin, numberMax, OUTLINE);

    // Lean the top back about the letters' middle line.
    const float middle = LOGO_BOTTOM + LETTER_HEIGHT * 0.5f;
    const float c = fcos(LEAN);
    const float s = fsin(LEAN);
    for (ModelVertex& v : logo.vertices) {
        const float y = v.position[1] - middle;
        const float z = v.position[2];
        v.position[1] = middle + y * c - z * s;
        v.position[2] = y * s + z * c;
        const float ny = v.normal[1];
        const float nz = v.normal[2];
        v.normal[1] = ny * c - nz * s;
        v.normal[2] = ny * s + nz * c;
    }
    return logo;
}

Image paintLogo()
{
    Image image(LOGO_W, LOGO_H);
    paintRegion(image, 0, 0, 256, 64, logoWordColor);
    paintRegion(image, 0, 64, 128, 64, logoNumberColor);
    // Sides: light on top (v small), dark below.
    paintRegion(image, 128, 64, 64, 64,
                [](float, float t) { return mix(rgb(255, 200, 90), rgb(150, 60, 10), t); });
    paintRegion(image, 192, 64, 64, 64, [](float, float t) { return logoRimColor(t); });
    return image;
}

// ---------------------------------------------------------------------------
// Background dome

// Well inside the far plane (1000) wherever the camera stands within the
// dome: in the game it is centred on the eye, on the title 20 units away.
constexpr float DOME_RADIUS = 600.0f;
constexpr int SKY_W = 512;
constexpr int SKY_H = 512;

// The texture's rows are spaced evenly in the sine of the elevation, which
// gives the band round the horizon, where the camera mostly looks, the most
// rows: v = (1 - sin(elevation)) / 2.
float elevationAt(float v) { return fasin(std::clamp(1.0f - 2.0f * v, -1.0f, 1.0f)); }

TmfModel buildDome()
{
    TmfModel dome;
    addSurface(
        dome, 48, 32,
        [](float s, float t, Float3& position, Float3& normal) {
            const float elevation = elevationAt(t);
            const float azimuth = s * TWO_PI;
            const Float3 d{fcos(elevation) * fsin(azimuth), fsin(elevation),
                         fcos(elevation) * fcos(azimuth)};
            position = d * DOME_RADIUS;
            // Seen from inside.
            normal = -d;
        },
        atlasRegion(SKY_W, SKY_H, 0, 0, SKY_W, SKY_H));
    // The game draws the dome unlit, but the title draws it lit by the light
    // fixed above the camera: normals pointing up show it at full brightness
    // there too instead of darkening the sky toward the horizon.
    for (ModelVertex& v : dome.vertices) {
        v.normal[0] = 0.0f;
        v.normal[1] = 1.0f;
        v.normal[2] = 0.0f;
    }
    return dome;
}

float ridge(float s, int period, uint32_t seed) { return fractalNoise(s * period, 0.5f, period, 4, 4, seed); }

Image paintSky()
{
    Image image(SKY_W, SKY_H);
    const Color zenith = rgb(38, 86, 196);
    const Color high = rgb(88, 156, 236);
    const Color haze = rgb(214, 232, 248);
    const Color farHill = rgb(120, 160, 190);
    const Color nearHill = rgb(70, 140, 100);
    const Color seaFar = rgb(72, 150, 196);
    const Color seaDeep = rgb(16, 60, 120);
    // The hill ridges depend on the column only.
    std::vector<float> farTops(SKY_W);
    std::vector<float> nearTops(SKY_W);
    for (int i = 0; i < SKY_W; ++i) {
        const float s = static_cast<float>(i) / static_cast<float>(SKY_W - 1);
        farTops[i] = 2.0f + 9.0f * ridge(s, 8, 21u);
        nearTops[i] = 0.5f + 5.0f * ridge(s, 14, 22u);
    }
    paintRegion(image, 0, 0, SKY_W, SKY_H, [&](float s, float t) {
        const int column = static_cast<int>(std::lround(s * static_cast<float>(SKY_W - 1)));
        const float e = elevationAt(t);
        const float deg = e * 180.0f / PI;
        if (deg < 0.0f) {
            // Below the horizon a calm sea, the level's island standing in
            // it: waves stretched along the horizon, glints, haze far off.
            const float depth = smoothstep(0.0f, 40.0f, -deg);
            Color c = mix(seaFar, seaDeep, std::sqrt(depth));
            const float distance = std::clamp(1.0f / std::max(0.02f, ftan(-e)), 0.0f, 40.0f);
            const float wave = fractalNoise(s * 48.0f, distance * 0.8f, 48, 64, 3, 9u);
            c = shade(c, 0.88f + 0.24f * wave);
            c = mix(c, rgb(235, 245, 255), 0.5f * smoothstep(0.72f, 0.8f, wave) * (1.0f - smoothstep(0.0f, 12.0f, -deg)));
            return mix(c, haze, 0.6f * (1.0f - smoothstep(0.0f, 5.0f, -deg)));
        }
        Color c = mix(haze, high, smoothstep(0.0f, 22.0f, deg));
        c = mix(c, zenith, smoothstep(22.0f, 90.0f, deg));
        // Clouds: flattened puffs, thicker toward the horizon, none high up.
        if (deg > 2.0f && deg < 45.0f) {
            const float height = std::clamp(1.0f / std::max(0.08f, ftan(e)), 0.0f, 12.0f);
            const float puff = fractalNoise(s * 16.0f, height * 1.4f, 16, 64, 5, 3u);
            const float cover = smoothstep(0.54f, 0.66f, puff) * smoothstep(2.0f, 8.0f, deg) *
                                (1.0f - smoothstep(25.0f, 45.0f, deg));
            const float shadeBelow = smoothstep(0.54f, 0.8f, puff);
            const Color cloud = mix(rgb(255, 255, 255), rgb(200, 210, 228), 0.5f * (1.0f - shadeBelow));
            c = mix(c, cloud, cover);
        }
        // Two ranges of distant hills.
        const float farTop = farTops[column];
        const float nearTop = nearTops[column];
        if (deg < farTop)
            c = mix(farHill, haze, 0.35f * smoothstep(0.0f, farTop, deg));
        if (deg < nearTop)
            c = mix(nearHill, haze, 0.25f * (1.0f - smoothstep(0.0f, nearTop, deg)));
        return c;
    });
    return image;
}

} // namespace

bool generateTitle(const std::string& dataDir)
{
    return writeModelFile(dataDir + "/Title/Logo.tmf", buildLogo()) &&
           writePng(dataDir + "/Title/Logo.png", paintLogo()) &&
           writeModelFile(dataDir + "/Levels/TestZone/BG.tmf", buildDome()) &&
           writePng(dataDir + "/Levels/TestZone/BG.png", paintSky());
}
