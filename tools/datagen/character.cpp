// The player character "Kivra": a rounded, cheerful figure in a teal jacket
// with an orange scarf, violet hair in a ponytail, striped stockings and red
// boots; its texture, its animation and the ball it curls into.
//
// Model space: feet on y = 0, about 9.5 units tall, facing -Z. The game turns
// the model about Y by pi - facingAngle; with buildRotationY(a) sending +Z
// toward +X, that turn carries model -Z onto the player's forward direction
// (-sin facingAngle, 0, cos facingAngle). The character's right hand side is
// therefore model -X.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "assets/angles.h"
#include "assets/ani.h"
#include "assets/float_math.h"
#include "assets/tmf.h"
#include "datagen/datagen.h"
#include "datagen/image.h"
#include "datagen/mesh_builder.h"
#include "datagen/paint.h"

namespace {

constexpr int ATLAS_SIZE = 256;

// Texture atlas regions, in pixels of Kivra.png.
struct PixelRect {
    int x;
    int y;
    int w;
    int h;
};
constexpr PixelRect HEAD_PIXELS{0, 0, 128, 128};
constexpr PixelRect BALL_PIXELS{128, 0, 128, 64};
constexpr PixelRect TORSO_PIXELS{128, 64, 64, 64};
constexpr PixelRect PELVIS_PIXELS{192, 64, 64, 32};
constexpr PixelRect SCARF_PIXELS{192, 96, 32, 32};
constexpr PixelRect SCARF_TAIL_PIXELS{224, 96, 32, 32};
constexpr PixelRect SLEEVE_PIXELS{0, 128, 32, 64};
constexpr PixelRect FOREARM_PIXELS{32, 128, 32, 64};
constexpr PixelRect STOCKING_PIXELS{64, 128, 32, 64};
constexpr PixelRect BOOT_PIXELS{96, 128, 64, 64};
constexpr PixelRect BOOT_CUFF_PIXELS{160, 128, 32, 32};
constexpr PixelRect SKIN_PIXELS{192, 128, 32, 32};
constexpr PixelRect HAIR_PIXELS{224, 128, 32, 32};
constexpr PixelRect HAIR_TIE_PIXELS{160, 160, 32, 32};

UvRect uvOf(PixelRect r) { return atlasRegion(ATLAS_SIZE, ATLAS_SIZE, r.x, r.y, r.w, r.h); }

// Palette.
const Color SKIN = rgb(252, 216, 182);
const Color HAIR = rgb(122, 52, 168);
const Color HAIR_LIGHT = rgb(178, 104, 218);
const Color JACKET = rgb(28, 164, 172);
const Color JACKET_DARK = rgb(18, 112, 124);
const Color GOLD = rgb(252, 212, 64);
const Color SCARF = rgb(250, 128, 38);
const Color SCARF_LIGHT = rgb(255, 196, 96);
const Color SHORTS = rgb(44, 54, 118);
const Color BELT = rgb(112, 70, 40);
const Color STOCKING_WHITE = rgb(244, 244, 238);
const Color BOOT = rgb(214, 48, 52);
const Color SOLE = rgb(246, 238, 222);
const Color EYE = rgb(34, 30, 70);
const Color IRIS = rgb(40, 150, 140);
const Color MOUTH = rgb(150, 40, 60);
const Color BLUSH = rgb(255, 140, 150);

// Vertex groups. Limbs come in a right block (model -X) and a left block.
enum Group {
    PELVIS,
    TORSO,
    HEAD,
    PONYTAIL,
    SCARF_TAIL,
    LIMBS_RIGHT,
    GROUP_COUNT = LIMBS_RIGHT + 12
};
enum Limb { UPPER_ARM, FOREARM, HAND, THIGH, SHIN, FOOT, LIMB_COUNT };
constexpr int RIGHT = 0;
constexpr int LEFT = 1;

int limbGroup(int side, Limb limb) { return LIMBS_RIGHT + side * LIMB_COUNT + limb; }

const char* const GROUP_NAMES[GROUP_COUNT] = {
    "Pelvis",     "Torso",       "Head",      "Ponytail",  "ScarfTail",  "UpperArmR", "ForearmR", "HandR", "ThighR",
    "ShinR",      "FootR",       "UpperArmL", "ForearmL",  "HandL",      "ThighL",    "ShinL",    "FootL",
};

// Joints of the right side; the left side mirrors x.
constexpr Float3 SHOULDER{-1.2f, 6.25f, 0.05f};
constexpr Float3 ELBOW{-1.5f, 5.05f, 0.05f};
constexpr Float3 WRIST{-1.68f, 3.95f, 0.0f};
constexpr Float3 HIP{-0.62f, 3.9f, 0.0f};
constexpr Float3 KNEE{-0.62f, 2.3f, 0.0f};
constexpr Float3 ANKLE{-0.62f, 0.9f, 0.05f};
// The pelvis, root of every chain, only twists about Y while standing or
// walking, for which any point of the Y axis serves as its pivot. This height
// lets its turn in the curled pose carry the curl's middle onto the point
// (0, 5.4, 0) about which the game spins it.
constexpr Float3 ROOT_PIVOT{0.0f, 2.6f, 0.0f};
constexpr Float3 CHEST_PIVOT{0.0f, 4.6f, 0.05f};
constexpr Float3 NECK{0.0f, 6.7f, 0.05f};
constexpr Float3 PONYTAIL_ROOT{0.0f, 8.55f, 1.25f};
constexpr Float3 SCARF_KNOT{0.3f, 6.45f, 0.72f};
constexpr Float3 FRONT{0.0f, 0.0f, -1.0f};

Float3 onSide(Float3 right, int side) { return side == RIGHT ? right : Float3{-right.x, right.y, right.z}; }

struct CharacterMesh {
    TmfModel model;
    std::vector<uint16_t> groupVertices[GROUP_COUNT];
    Float3 pivots[GROUP_COUNT];
};

// Puts every vertex added since `first` into group g.
void claim(CharacterMesh& mesh, int g, size_t first)
{
    for (size_t i = first; i < mesh.model.vertices.size(); ++i)
        mesh.groupVertices[g].push_back(static_cast<uint16_t>(i));
}

// A limb segment: an ellipsoid from joint `from` to joint `to`, reaching a
// little past both so that bent joints keep closed.
void addSegment(TmfModel& model, Float3 from, Float3 to, float radius, float overlap, PixelRect region)
{
    const Frame frame = frameAlong(from, to, FRONT);
    const float half = length(to - from) * 0.5f + overlap;
    addEllipsoid(model, frame, {radius, half, radius}, 16, 12, uvOf(region));
}

void addBall(TmfModel& model, Float3 centre, float radius, PixelRect region)
{
    addEllipsoid(model, frameAt(centre), {radius, radius, radius}, 14, 10, uvOf(region));
}

void buildArm(CharacterMesh& mesh, int side)
{
    TmfModel& model = mesh.model;
    const Float3 shoulder = onSide(SHOULDER, side);
    const Float3 elbow = onSide(ELBOW, side);
    const Float3 wrist = onSide(WRIST, side);
    const float inward = side == RIGHT ? 1.0f : -1.0f;

    size_t first = model.vertices.size();
    addBall(model, shoulder, 0.44f, SLEEVE_PIXELS);
    addSegment(model, elbow, shoulder, 0.31f, 0.1f, SLEEVE_PIXELS);
    claim(mesh, limbGroup(side, UPPER_ARM), first);
    mesh.pivots[limbGroup(side, UPPER_ARM)] = shoulder;

    first = model.vertices.size();
    addBall(model, elbow, 0.3f, SLEEVE_PIXELS);
    addSegment(model, wrist, elbow, 0.28f, 0.08f, FOREARM_PIXELS);
    claim(mesh, limbGroup(side, FOREARM), first);
    mesh.pivots[limbGroup(side, FOREARM)] = elbow;

    first = model.vertices.size();
    const Float3 palm = wrist + Float3{0.03f * inward, -0.4f, -0.02f};
    addEllipsoid(model, frameAt(palm), {0.27f, 0.4f, 0.34f}, 14, 10, uvOf(SKIN_PIXELS));
    const Float3 thumbBase = palm + Float3{0.12f * inward, 0.05f, -0.22f};
    const Float3 thumbTip = palm + Float3{0.18f * inward, -0.18f, -0.45f};
    addSegment(model, thumbBase, thumbTip, 0.12f, 0.06f, SKIN_PIXELS);
    claim(mesh, limbGroup(side, HAND), first);
    mesh.pivots[limbGroup(side, HAND)] = wrist;
}

void buildLeg(CharacterMesh& mesh, int side)
{
    TmfModel& model = mesh.model;
    const Float3 hip = onSide(HIP, side);
    const Float3 knee = onSide(KNEE, side);
    const Float3 ankle = onSide(ANKLE, side);

    size_t first = model.vertices.size();
    addSegment(model, knee, hip, 0.42f, 0.15f, STOCKING_PIXELS);
    claim(mesh, limbGroup(side, THIGH), first);
    mesh.pivots[limbGroup(side, THIGH)] = hip;

    first = model.vertices.size();
    addBall(model, knee, 0.36f, STOCKING_PIXELS);
    addSegment(model, ankle, knee, 0.33f, 0.1f, STOCKING_PIXELS);
    claim(mesh, limbGroup(side, SHIN), first);
    mesh.pivots[limbGroup(side, SHIN)] = knee;

    first = model.vertices.size();
    // The boot's sole rests exactly on y = 0; its toe points to the front.
    addSuperquadric(model, frameAt({ankle.x, 0.42f, -0.28f}), Superquadric{{0.5f, 0.42f, 0.88f}, 2.6f, 3.5f}, 20, 14,
                    uvOf(BOOT_PIXELS));
    addSuperquadric(model, frameAt({ankle.x, 1.0f, 0.02f}), Superquadric{{0.46f, 0.32f, 0.48f}, 2.0f, 3.0f}, 14, 8,
                    uvOf(BOOT_CUFF_PIXELS));
    claim(mesh, limbGroup(side, FOOT), first);
    mesh.pivots[limbGroup(side, FOOT)] = ankle;
}

CharacterMesh buildCharacterMesh()
{
    CharacterMesh mesh;
    TmfModel& model = mesh.model;

    size_t first = model.vertices.size();
    addSuperquadric(model, frameAt({0.0f, 3.95f, 0.05f}), Superquadric{{1.12f, 0.62f, 0.8f}, 2.4f, 3.0f}, 24, 14,
                    uvOf(PELVIS_PIXELS));
    claim(mesh, PELVIS, first);
    mesh.pivots[PELVIS] = ROOT_PIVOT;

    first = model.vertices.size();
    addSuperquadric(model, frameAt({0.0f, 5.4f, 0.05f}), Superquadric{{1.05f, 1.25f, 0.8f}, 2.2f, 2.6f}, 28, 18,
                    uvOf(TORSO_PIXELS));
    addTorus(model, frameAt({0.0f, 6.55f, 0.05f}), 0.66f, 0.27f, 24, 10, uvOf(SCARF_PIXELS));
    claim(mesh, TORSO, first);
    mesh.pivots[TORSO] = CHEST_PIVOT;

    first = model.vertices.size();
    Frame tail = frameAlong({0.42f, 5.35f, 1.12f}, {0.3f, 6.5f, 0.78f}, {0.0f, 0.0f, -1.0f});
    addEllipsoid(model, tail, {0.3f, 0.68f, 0.09f}, 12, 10, uvOf(SCARF_TAIL_PIXELS));
    claim(mesh, SCARF_TAIL, first);
    mesh.pivots[SCARF_TAIL] = SCARF_KNOT;

    first = model.vertices.size();
    addBall(model, {0.0f, 6.8f, 0.05f}, 0.32f, SKIN_PIXELS);
    addEllipsoid(model, frameAt({0.0f, 8.05f, 0.0f}), {1.5f, 1.4f, 1.42f}, 32, 24, uvOf(HEAD_PIXELS));
    for (int side = 0; side < 2; ++side)
        addEllipsoid(model, frameAt(onSide({-1.47f, 7.95f, 0.1f}, side)), {0.17f, 0.3f, 0.22f}, 10, 8,
                     uvOf(SKIN_PIXELS));
    addSegment(model, {0.0f, 9.0f, -0.15f}, {0.28f, 9.8f, -0.5f}, 0.2f, 0.2f, HAIR_PIXELS);
    claim(mesh, HEAD, first);
    mesh.pivots[HEAD] = NECK;

    first = model.vertices.size();
    const Float3 ponyTop{0.0f, 8.55f, 1.25f};
    const Float3 ponyBottom{0.0f, 7.1f, 2.05f};
    addEllipsoid(model, frameAlong(ponyBottom, ponyTop, FRONT), {0.46f, 0.95f, 0.42f}, 16, 12, uvOf(HAIR_PIXELS));
    Frame tie = frameAlong(ponyBottom, ponyTop, FRONT);
    tie.origin = lerp(ponyTop, ponyBottom, 0.12f);
    addTorus(model, tie, 0.3f, 0.12f, 16, 8, uvOf(HAIR_TIE_PIXELS));
    claim(mesh, PONYTAIL, first);
    mesh.pivots[PONYTAIL] = PONYTAIL_ROOT;

    for (int side = 0; side < 2; ++side) {
        buildArm(mesh, side);
        buildLeg(mesh, side);
    }
    return mesh;
}

// ---------------------------------------------------------------------------
// Texture

float ellipse(float x, float y, float cx, float cy, float rx, float ry)
{
    const float dx = (x - cx) / rx;
    const float dy = (y - cy) / ry;
    return std::sqrt(dx * dx + dy * dy);
}

Color paintHead(float s, float t)
{
    const Float3 d = sphereDirection(s, t);
    // Azimuth from the face: 0 straight ahead (-Z), pi at the back.
    const float azimuth = std::fabs(fatan2(d.x, -d.z));
    const float front = 1.0f - smoothstep(0.6f, 1.3f, azimuth);
    const float back = smoothstep(1.6f, 2.4f, azimuth);
    // Hairline: a zigzag fringe over the face, above the ears at the sides,
    // down to the nape at the back.
    const float zig = std::fabs(std::fmod(std::fabs(d.x) * 7.0f + 0.5f, 2.0f) - 1.0f);
    const float fringe = 0.36f - 0.14f * zig;
    float hairline = fringe * front + 0.12f * (1.0f - front);
    hairline = hairline * (1.0f - back) - 0.7f * back;
    const float strands = 0.5f + 0.5f * fsin(fatan2(d.x, d.z) * 22.0f + d.y * 3.0f);
    Color hair = mix(HAIR, HAIR_LIGHT, 0.25f * strands + 0.3f * smoothstep(0.5f, 1.0f, d.y));
    const float hairAmount = smoothstep(hairline - 0.02f, hairline + 0.02f, d.y);

    Color skin = SKIN;
    if (d.z < 0.0f) {
        const float x = d.x;
        const float y = d.y;
        // Cheeks.
        for (float cx : {-0.52f, 0.52f}) {
            const float e = ellipse(x, y, cx, -0.2f, 0.13f, 0.07f);
            skin = mix(skin, BLUSH, 0.45f * (1.0f - smoothstep(0.6f, 1.0f, e)));
        }
        // Eyes: a dark oval with a teal glint at the bottom and a bright spot.
        for (float cx : {-0.34f, 0.34f}) {
            const float e = ellipse(x, y, cx, 0.0f, 0.14f, 0.22f);
            Color eye = mix(EYE, IRIS, smoothstep(-0.04f, -0.19f, y) * 0.85f);
            const float spot = ellipse(x, y, cx - 0.04f, 0.08f, 0.05f, 0.06f);
            eye = mix(eye, rgb(255, 255, 255), 1.0f - smoothstep(0.7f, 1.0f, spot));
            skin = mix(skin, eye, 1.0f - smoothstep(0.9f, 1.0f, e));
            // Brows.
            const float brow = std::fabs(ellipse(x, y, cx, 0.06f, 0.19f, 0.26f) - 1.0f);
            if (y > 0.27f)
                skin = mix(skin, HAIR, 1.0f - smoothstep(0.06f, 0.12f, brow));
        }
        // A small smile.
        const float smile = std::fabs(ellipse(x, y, 0.0f, -0.18f, 0.16f, 0.16f) - 1.0f);
        if (y < -0.26f)
            skin = mix(skin, MOUTH, 1.0f - smoothstep(0.1f, 0.22f, smile));
    }
    return mix(skin, hair, hairAmount);
}

Color paintTorso(float s, float t)
{
    const Float3 d = sphereDirection(s, t);
    Color c = mix(JACKET, JACKET_DARK, 0.25f * smoothstep(0.0f, 0.9f, d.z));
    // Hem and collar bands.
    if (d.y < -0.78f || d.y > 0.82f)
        c = JACKET_DARK;
    if (d.z < 0.0f) {
        // The zip down the middle.
        c = mix(c, GOLD, 1.0f - smoothstep(0.03f, 0.05f, std::fabs(d.x)));
        // A star badge on the left of the chest (model +X).
        const float bx = d.x - 0.42f;
        const float by = d.y - 0.28f;
        const float r = std::sqrt(bx * bx + by * by);
        const float angle = fatan2(bx, by);
        const float star = 0.08f + 0.06f * fcos(angle * 5.0f);
        c = mix(c, GOLD, 1.0f - smoothstep(star - 0.01f, star + 0.01f, r));
    }
    return c;
}

Color paintPelvis(float s, float t)
{
    const Float3 d = sphereDirection(s, t);
    Color c = SHORTS;
    if (d.y > 0.45f) {
        c = BELT;
        if (d.z < -0.9f && std::fabs(d.x) < 0.15f)
            c = GOLD;
    }
    return c;
}

Color paintBall(float s, float t)
{
    // The ball's poles lie on the spin axis (X), so t bands run round the
    // direction of the roll like motion streaks.
    const float band = std::fabs(t - 0.5f);
    Color c = mix(HAIR, HAIR_LIGHT, 0.35f * (1.0f - smoothstep(0.0f, 0.5f, band)));
    if (band < 0.035f)
        c = SCARF;
    else if (band > 0.13f && band < 0.2f)
        c = JACKET;
    else if (band > 0.3f && band < 0.33f)
        c = SCARF_LIGHT;
    const float streak = fractalNoise(s * 8.0f, t * 12.0f, 8, 12, 3, 17u);
    c = shade(c, 0.8f + 0.35f * streak);
    // Bright highlight rings near the poles give the ball a polished look.
    if (band > 0.42f)
        c = mix(c, rgb(255, 255, 255), 0.35f);
    return c;
}

Color paintBoot(float s, float t)
{
    const Float3 d = sphereDirection(s, t);
    Color c = BOOT;
    if (d.y < -0.45f)
        c = SOLE;
    else if (d.y > 0.55f && d.z < -0.1f && std::fabs(std::fmod(d.z * 9.0f + 20.0f, 1.0f) - 0.5f) < 0.18f &&
             std::fabs(d.x) < 0.3f)
        c = SOLE; // laces
    else if (std::fabs(d.x) > 0.55f && std::fabs(d.y + 0.4f * d.z + 0.05f) < 0.1f)
        c = GOLD;
    return c;
}

Color paintStocking(float, float t)
{
    // Stripes across the leg.
    const float stripe = 0.5f + 0.5f * fsin(t * TWO_PI * 5.0f);
    return mix(STOCKING_WHITE, JACKET, smoothstep(0.45f, 0.55f, stripe));
}

Color paintForearm(float, float t)
{
    // A gold cuff at the wrist end (t = 1).
    return t > 0.78f ? (t > 0.86f ? JACKET_DARK : GOLD) : JACKET;
}

Color paintScarf(float s, float t)
{
    const float stripe = std::fabs(std::fmod(s * 12.0f + t * 2.0f, 2.0f) - 1.0f);
    return mix(SCARF, SCARF_LIGHT, smoothstep(0.6f, 0.7f, stripe));
}

Image paintCharacterTexture()
{
    Image image(ATLAS_SIZE, ATLAS_SIZE);
    paintRegion(image, 0, 0, ATLAS_SIZE, ATLAS_SIZE, [](float, float) { return rgb(200, 200, 200); });
    const auto paint = [&](PixelRect r, const std::function<Color(float, float)>& painter) {
        paintRegion(image, r.x, r.y, r.w, r.h, painter);
    };
    paint(HEAD_PIXELS, paintHead);
    paint(BALL_PIXELS, paintBall);
    paint(TORSO_PIXELS, paintTorso);
    paint(PELVIS_PIXELS, paintPelvis);
    paint(SCARF_PIXELS, paintScarf);
    paint(SCARF_TAIL_PIXELS, [](float s, float t) {
        const float fringe = t > 0.85f ? 1.0f : 0.0f;
        return mix(paintScarf(s, t), SCARF_LIGHT, fringe);
    });
    paint(SLEEVE_PIXELS, [](float, float t) { return mix(JACKET, JACKET_DARK, 0.3f * t); });
    paint(FOREARM_PIXELS, paintForearm);
    paint(STOCKING_PIXELS, paintStocking);
    paint(BOOT_PIXELS, paintBoot);
    paint(BOOT_CUFF_PIXELS, [](float, float t) { return mix(SOLE, BOOT, smoothstep(0.75f, 0.85f, t)); });
    paint(SKIN_PIXELS, [](float, float) { return SKIN; });
    paint(HAIR_PIXELS, [](float s, float t) {
        const float strands = 0.5f + 0.5f * fsin(s * TWO_PI * 6.0f);
        return mix(HAIR, HAIR_LIGHT, 0.3f * strands * (1.0f - t));
    });
    paint(HAIR_TIE_PIXELS, [](float, float) { return GOLD; });
    return image;
}

// ---------------------------------------------------------------------------
// Animation

constexpr int KEY_FRAME_COUNT = 40;
constexpr int FRAME_STAND = 0;  // 0..2: breathing
constexpr int FRAME_WALK = 3;   // 3..10: one stride of each leg
constexpr int WALK_FRAMES = 8;
constexpr int FRAME_WAIT = 11;  // 11..14: hands on hips, looking about, tapping
constexpr int FRAME_CURL = 17;  // 17..18: curled into a ball
constexpr int FRAME_CHEER = 19; // 19..20: arms up
constexpr int FRAME_REST = 35;  // the model as built: every angle 0
constexpr int FRAME_WAVE = 36;  // 36..37: a wave from the rest pose

// The whole curled figure's turn about the waist, chosen so that the curl
// sits round the point (0, 5.4, 0) that the game spins it about.
constexpr float CURL_TURN = 38.0f;

// Angles in degrees about X, Y, Z for every group.
struct Pose {
    float angle[GROUP_COUNT][3] = {};

    void set(int g, float x, float y, float z)
    {
        angle[g][0] = x;
        angle[g][1] = y;
        angle[g][2] = z;
    }
    // Angles given for the right limb; the left one mirrors them (a mirror
    // in X keeps turns about X and reverses those about Y and Z).
    void setLimb(int side, Limb limb, float x, float y, float z)
    {
        const float mirror = side == RIGHT ? 1.0f : -1.0f;
        set(limbGroup(side, limb), x, y * mirror, z * mirror);
    }
    void setBoth(Limb limb, float x, float y, float z)
    {
        setLimb(RIGHT, limb, x, y, z);
        setLimb(LEFT, limb, x, y, z);
    }
};

// Signs, for a figure facing -Z: +X swings a hanging limb forward and tips
// the torso or head back; -X on a shin bends the knee; +X on a foot lifts the
// toes; +Y turns the front toward the figure's right; for the right arm -Z
// lifts it sideways.

Pose standPose(float breath)
{
    Pose p;
    p.set(TORSO, 1.5f * breath, 0.0f, 0.0f);
    p.set(HEAD, -1.0f - 1.5f * breath, 0.0f, 0.0f);
    p.setBoth(UPPER_ARM, 2.0f, 0.0f, 4.0f - 3.0f * breath);
    p.setBoth(FOREARM, 10.0f, 0.0f, 0.0f);
    p.setBoth(HAND, 0.0f, 0.0f, -6.0f);
    p.set(PONYTAIL, -3.0f * breath, 0.0f, 0.0f);
    p.set(SCARF_TAIL, -2.0f * breath, 0.0f, 0.0f);
    return p;
}

Pose walkPose(int k)
{
    const float phase = static_cast<float>(k) / static_cast<float>(WALK_FRAMES) * TWO_PI;
    const float swing = fsin(phase);
    Pose p;
    p.set(PELVIS, 0.0f, -6.0f * swing, 0.0f);
    p.set(TORSO, -10.0f, 14.0f * swing, 0.0f);
    p.set(HEAD, 10.0f, -8.0f * swing, 0.0f);
    p.set(PONYTAIL, -22.0f - 10.0f * fcos(2.0f * phase), 6.0f * swing, 0.0f);
    p.set(SCARF_TAIL, -45.0f - 12.0f * fsin(2.0f * phase), 0.0f, 8.0f * swing);
    for (int side = 0; side < 2; ++side) {
        // The left leg runs half a cycle behind the right one.
        const float legPhase = phase + (side == RIGHT ? 0.0f : PI);
        const float legSwing = fsin(legPhase);
        // Knees bend most while the leg swings through from back to front.
        const float bend = 10.0f + 65.0f * std::max(0.0f, fcos(legPhase));
        p.setLimb(side, THIGH, 40.0f * legSwing + 5.0f, 0.0f, 0.0f);
        p.setLimb(side, SHIN, -bend, 0.0f, 0.0f);
        p.setLimb(side, FOOT, 12.0f * legSwing, 0.0f, 0.0f);
        p.setLimb(side, UPPER_ARM, -40.0f * legSwing, 0.0f, 6.0f);
        p.setLimb(side, FOREARM, 60.0f + 10.0f * legSwing, 0.0f, 0.0f);
        p.setLimb(side, HAND, 0.0f, 0.0f, -10.0f);
    }
    return p;
}

Pose waitPose(float look, float tap)
{
    Pose p;
    p.set(TORSO, 0.0f, 6.0f * look, 0.0f);
    p.set(HEAD, -4.0f, 28.0f * look, 4.0f * look);
    p.set(PONYTAIL, 0.0f, -10.0f * look, 0.0f);
    // Hands on hips.
    p.setBoth(UPPER_ARM, -12.0f, 0.0f, -32.0f);
    p.setBoth(FOREARM, 15.0f, 0.0f, 80.0f);
    p.setBoth(HAND, 0.0f, 0.0f, 10.0f);
    p.setLimb(LEFT, FOOT, 22.0f * tap, 0.0f, 0.0f);
    return p;
}

Pose curlPose(float tight)
{
    Pose p;
    p.set(PELVIS, CURL_TURN, 0.0f, 0.0f);
    p.set(TORSO, -50.0f - 5.0f * tight, 0.0f, 0.0f);
    p.set(HEAD, -65.0f, 0.0f, 0.0f);
    p.set(PONYTAIL, 10.0f, 0.0f, 0.0f);
    p.set(SCARF_TAIL, -10.0f, 0.0f, 0.0f);
    p.setBoth(THIGH, 115.0f + 5.0f * tight, 0.0f, -4.0f);
    p.setBoth(SHIN, -150.0f, 0.0f, 0.0f);
    p.setBoth(FOOT, -20.0f, 0.0f, 0.0f);
    p.setBoth(UPPER_ARM, 70.0f, 0.0f, 10.0f);
    p.setBoth(FOREARM, 50.0f + 5.0f * tight, 0.0f, 0.0f);
    return p;
}

Pose cheerPose(float reach)
{
    Pose p;
    p.set(TORSO, 6.0f, 0.0f, 0.0f);
    p.set(HEAD, 8.0f, 0.0f, 0.0f);
    p.setBoth(UPPER_ARM, 10.0f, 0.0f, -140.0f - 15.0f * reach);
    p.setBoth(FOREARM, 10.0f + 20.0f * (1.0f - reach), 0.0f, 0.0f);
    p.setBoth(THIGH, 6.0f * reach, 0.0f, -4.0f);
    p.setBoth(SHIN, -10.0f * reach, 0.0f, 0.0f);
    return p;
}

Pose wavePose(float wave)
{
    Pose p;
    p.set(HEAD, 0.0f, 6.0f, 4.0f);
    p.setLimb(RIGHT, UPPER_ARM, 5.0f, 0.0f, -120.0f);
    p.setLimb(RIGHT, FOREARM, 0.0f, 0.0f, 45.0f * wave - 15.0f);
    p.setLimb(RIGHT, HAND, 0.0f, 0.0f, 15.0f * wave);
    return p;
}

AniAngle storedAngle(float degrees)
{
    AniAngle angle;
    const long whole = std::lround(degrees);
    angle.sign = whole < 0 ? 0 : 1;
    angle.degrees = static_cast<uint16_t>(whole < 0 ? -whole : whole);
    return angle;
}

AniClip clip(const char* name, uint8_t playSpeed, const std::vector<int>& frames)
{
    AniClip c;
    c.name = name;
    c.playSpeed = playSpeed;
    c.loopFrame = 0;
    for (int frame : frames)
        c.frames.push_back(static_cast<uint16_t>(frame));
    return c;
}

AniFile buildAnimation(const CharacterMesh& mesh)
{
    std::vector<Pose> frames(KEY_FRAME_COUNT);
    for (int i = 0; i < 3; ++i)
        frames[FRAME_STAND + i] = standPose(static_cast<float>(i) * 0.5f);
    for (int k = 0; k < WALK_FRAMES; ++k)
        frames[FRAME_WALK + k] = walkPose(k);
    frames[FRAME_WAIT + 0] = waitPose(0.0f, 0.0f);
    frames[FRAME_WAIT + 1] = waitPose(1.0f, 0.0f);
    frames[FRAME_WAIT + 2] = waitPose(-1.0f, 0.0f);
    frames[FRAME_WAIT + 3] = waitPose(0.0f, 1.0f);
    frames[FRAME_CURL + 0] = curlPose(0.0f);
    frames[FRAME_CURL + 1] = curlPose(1.0f);
    frames[FRAME_CHEER + 0] = cheerPose(0.0f);
    frames[FRAME_CHEER + 1] = cheerPose(1.0f);
    frames[FRAME_WAVE + 0] = wavePose(0.0f);
    frames[FRAME_WAVE + 1] = wavePose(1.0f);

    AniFile ani;
    ani.keyFrameCount = KEY_FRAME_COUNT;
    ani.groups.resize(GROUP_COUNT);
    for (int g = 0; g < GROUP_COUNT; ++g) {
        AniGroup& group = ani.groups[g];
        group.name = GROUP_NAMES[g];
        group.pivot[0] = mesh.pivots[g].x;
        group.pivot[1] = mesh.pivots[g].y;
        group.pivot[2] = mesh.pivots[g].z;
        group.vertexIndices = mesh.groupVertices[g];
        for (int k = 0; k < KEY_FRAME_COUNT; ++k)
            for (int axis = 0; axis < 3; ++axis)
                group.angles.push_back(storedAngle(frames[k].angle[g][axis]));
    }

    // Each chain names a group and then its ancestors, so a hand turns with
    // its forearm, upper arm, torso and pelvis; every chain also poses the
    // ancestors it lists.
    std::vector<uint8_t>& h = ani.hierarchy;
    const auto chain = [&](std::initializer_list<int> groups) {
        h.push_back(HIERARCHY_CHAIN);
        for (int g : groups)
            h.push_back(static_cast<uint8_t>(g));
    };
    for (int side = 0; side < 2; ++side) {
        chain({limbGroup(side, HAND), limbGroup(side, FOREARM), limbGroup(side, UPPER_ARM), TORSO, PELVIS});
        chain({limbGroup(side, FOOT), limbGroup(side, SHIN), limbGroup(side, THIGH), PELVIS});
    }
    chain({PONYTAIL, HEAD, TORSO, PELVIS});
    chain({SCARF_TAIL, TORSO, PELVIS});
    h.push_back(HIERARCHY_SINGLE);

    std::vector<int> walk;
    for (int k = 0; k < WALK_FRAMES; ++k)
        walk.push_back(FRAME_WALK + k);
    const int w = FRAME_WAIT;
    ani.clips.push_back(clip("Stand", 6, {FRAME_STAND, FRAME_STAND + 1, FRAME_STAND + 2, FRAME_STAND + 1}));
    ani.clips.push_back(clip("Cheer", 24, {FRAME_CHEER, FRAME_CHEER + 1}));
    ani.clips.push_back(clip("Walk", 64, walk));
    // Repeated frames hold a pose: look right, look left, tap a foot.
    ani.clips.push_back(clip("Wait", 8, {w, w + 1, w + 1, w, w + 2, w + 2, w, w + 3, w, w + 3, w, w}));
    // Position 0 shows the spinning curled figure, later positions the
    // solid ball, so the roll flickers between the two.
    ani.clips.push_back(clip("Roll", 80, {FRAME_CURL, FRAME_CURL + 1}));
    ani.clips.push_back(clip("Start", 6, {FRAME_REST, FRAME_REST, FRAME_WAVE, FRAME_WAVE + 1, FRAME_WAVE,
                                          FRAME_WAVE + 1, FRAME_REST}));
    return ani;
}

// ---------------------------------------------------------------------------
// Ball

// Centre and radius of the ball the curled figure shows as; the game places
// the curl's centre 3.8 above the feet.
constexpr Float3 BALL_CENTRE{0.0f, 3.8f, 0.0f};
// The ball just touches the ground under the feet and holds the curled
// figure (no vertex more than about 3.1 from the spin centre) with room to spare.
constexpr float BALL_RADIUS = 3.8f;

TmfModel buildBallModel()
{
    TmfModel ball;
    Frame frame = frameAt(BALL_CENTRE);
    // Poles on the X axis, the axis the curled figure spins about.
    frame.axisX = {0.0f, -1.0f, 0.0f};
    frame.axisY = {1.0f, 0.0f, 0.0f};
    frame.axisZ = {0.0f, 0.0f, 1.0f};
    addEllipsoid(ball, frame, {BALL_RADIUS, BALL_RADIUS, BALL_RADIUS}, 32, 20, uvOf(BALL_PIXELS));
    return ball;
}

} // namespace

bool generateCharacter(const std::string& dataDir)
{
    const std::string folder = dataDir + "/Characters/";
    const CharacterMesh mesh = buildCharacterMesh();
    return writeModelFile(folder + "Kivra.tmf", mesh.model) && writePng(folder + "Kivra.png", paintCharacterTexture()) &&
           writeDataFile(folder + "Kivra.ani", writeAni(buildAnimation(mesh))) &&
           writeModelFile(folder + "Ball.tmf", buildBallModel());
}
