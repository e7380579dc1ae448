// Checks the generated models, the character's animation and the object
// textures as the game will use them: faces wound to be seen from outside
// (or, for the sky, from inside), the logo in view of the title camera, the
// character's joints holding together in every key frame a clip plays, and
// the curled figure inside its ball.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "assets/ani.h"
#include "assets/tmf.h"
#include "game/animation.h"
#include "game/matrix.h"
#include "game/model.h"

#include "generated_data.h"
#include "tests/png_file.h"

namespace {

const std::string& DATA_DIR = GENERATED_DATA_DIR;

TmfModel loadModel(const std::string& name)
{
    const std::vector<uint8_t> bytes = readBinaryFile(DATA_DIR + name);
    TmfModel model;
    std::string error;
    EXPECT_TRUE(readTmf(bytes.data(), bytes.size(), name.c_str(), model, error)) << error;
    return model;
}

AniFile loadCharacterAnimation()
{
    const std::vector<uint8_t> bytes = readBinaryFile(DATA_DIR + "Characters/Kivra.ani");
    AniFile ani;
    std::string error;
    EXPECT_TRUE(readAni(bytes.data(), bytes.size(), "Kivra.ani", ani, error)) << error;
    return ani;
}

Float3 position(const ModelVertex& v) { return {v.position[0], v.position[1], v.position[2]}; }
Float3 normal(const ModelVertex& v) { return {v.normal[0], v.normal[1], v.normal[2]}; }

RgbaImage loadRgba(const std::string& name)
{
    return readPngFile(DATA_DIR + name);
}

// Hands the model and its animation to the game's animation code, as the
// model preview tool does, so that the tests pose the generated character with
// the game's own posing. False (the fault reported) when they do not fit.
bool useCharacter(const std::vector<ModelVertex>& rest, const AniFile& ani)
{
    characterRestModel = Model{};
    characterRestModel.vertices = rest;
    characterRestModel.vertexCount = static_cast<uint16_t>(rest.size());
    return useAnimationFile(ani, "Kivra.ani");
}

// The positions after the game poses one key frame, without blending, over
// `start`: a vertex no group is posed with keeps its position there.
std::vector<Float3> posedPositions(int keyFrame, const Model& start)
{
    characterPosedModel = start;
    poseKeyFrame(keyFrame);
    std::vector<Float3> out;
    for (const ModelVertex& v : characterPosedModel.vertices)
        out.push_back(position(v));
    return out;
}

// The game's character slots, animation record and matrices are shared by
// the tests.
class GeneratedCharacter : public testing::Test {
protected:
    void SetUp() override
    {
        resetMatrixState();
        resetAnimation();
        resetModels();
    }
    void TearDown() override
    {
        resetAnimation();
        resetModels();
    }
};

} // namespace

TEST(GeneratedModels, ClosedModelsFaceOutwardWithUnitNormals)
{
    for (const char* name : {"Characters/Kivra.tmf", "Characters/Ball.tmf", "Objects/General/Ring.tmf",
                             "Objects/General/Spring.tmf", "Title/Logo.tmf"}) {
        const TmfModel model = loadModel(name);
        ASSERT_GT(model.indices.size(), 0u) << name;
        ASSERT_EQ(model.indices.size() % 3, 0u) << name;
        for (const ModelVertex& v : model.vertices)
            ASSERT_NEAR(length(normal(v)), 1.0f, 1e-3f) << name;
        // A triangle is seen from the side its cross product points to, which
        // must be the side its normals light.
        size_t againstNormals = 0;
        double volume = 0.0;
        for (size_t t = 0; t < model.indices.size(); t += 3) {
            const ModelVertex& a = model.vertices[model.indices[t]];
            const ModelVertex& b = model.vertices[model.indices[t + 1]];
            const ModelVertex& c = model.vertices[model.indices[t + 2]];
            const Float3 n = cross(position(b) - position(a), position(c) - position(a));
            againstNormals += dot(n, normal(a) + normal(b) + normal(c)) <= 0.0f;
            volume += dot(position(a), cross(position(b), position(c))) / 6.0;
        }
        EXPECT_EQ(againstNormals, 0u) << name;
        // The volume enclosed with outward cross products is positive.
        EXPECT_GT(volume, 0.0) << name;
    }
}

TEST(GeneratedModels, SkyDomeIsSeenFromInsideAndClosesRoundTheCamera)
{
    const TmfModel dome = loadModel("Levels/TestZone/BG.tmf");
    float radius = 0.0f;
    for (const ModelVertex& v : dome.vertices)
        radius = std::max(radius, length(position(v)));
    // The title draws it 20 units off the camera; the far plane is at 1000.
    EXPECT_GT(radius, 60.0f);
    EXPECT_LT(radius, 950.0f);
    double area = 0.0;
    size_t outward = 0;
    for (size_t t = 0; t < dome.indices.size(); t += 3) {
        const Float3 a = position(dome.vertices[dome.indices[t]]);
        const Float3 b = position(dome.vertices[dome.indices[t + 1]]);
        const Float3 c = position(dome.vertices[dome.indices[t + 2]]);
        const Float3 n = cross(b - a, c - a);
        outward += dot(n, a + b + c) >= 0.0f;
        area += length(n) * 0.5;
    }
    EXPECT_EQ(outward, 0u);
    // No gap anywhere the camera might look: the faces cover the sphere.
    EXPECT_GT(area, 0.97 * 4.0 * 3.14159265 * radius * radius);
}

TEST(GeneratedModels, LogoFacesTheTitleCameraInTheUpperScreen)
{
    const TmfModel logo = loadModel("Title/Logo.tmf");
    resetMatrixState();
    Matrix projection;
    buildPerspective(projection, 0.7853982f, 240.0f / 320.0f, 1.0f, 1000.0f);
    // At rest the title draws the logo 23 units ahead of a camera at the origin.
    const auto toScreen = [&](const ModelVertex& v) {
        const Float3 p{v.position[0], v.position[1], v.position[2] + 23.0f};
        const float* m = projection.m;
        const float w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
        return Float3{(p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12]) / w, (p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13]) / w,
                  0.0f};
    };
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const ModelVertex& v : logo.vertices) {
        const Float3 s = toScreen(v);
        left = std::min(left, s.x), right = std::max(right, s.x);
        bottom = std::min(bottom, s.y), top = std::max(top, s.y);
    }
    EXPECT_GT(left, -1.0f);
    EXPECT_LT(right, 1.0f);
    EXPECT_GT(right - left, 1.2f) << "the logo should span most of the screen";
    // Above the middle: the menu text takes the lower part.
    EXPECT_GT(bottom, 0.05f);
    EXPECT_LT(top, 1.0f);

    // Faces turned toward the camera are clockwise on screen (the game culls
    // counter-clockwise ones), and they make up a solid amount of area.
    double seenArea = 0.0;
    size_t culledFronts = 0;
    for (size_t t = 0; t < logo.indices.size(); t += 3) {
        const ModelVertex& a = logo.vertices[logo.indices[t]];
        const Float3 sa = toScreen(a);
        const Float3 sb = toScreen(logo.vertices[logo.indices[t + 1]]);
        const Float3 sc = toScreen(logo.vertices[logo.indices[t + 2]]);
        const float signedArea = ((sb.x - sa.x) * (sc.y - sa.y) - (sc.x - sa.x) * (sb.y - sa.y)) * 0.5f;
        if (signedArea < 0.0f)
            seenArea -= signedArea;
        culledFronts += a.normal[2] < -0.5f && signedArea > 0.0f;
    }
    EXPECT_EQ(culledFronts, 0u);
    EXPECT_GT(seenArea, 0.1 * (right - left) * (top - bottom));
}

TEST_F(GeneratedCharacter, StandsOnItsFeetFacingMinusZ)
{
    const TmfModel kivra = loadModel("Characters/Kivra.tmf");
    const AniFile ani = loadCharacterAnimation();
    float low = 1e9f, high = -1e9f;
    for (const ModelVertex& v : kivra.vertices)
        low = std::min(low, v.position[1]), high = std::max(high, v.position[1]);
    EXPECT_NEAR(low, 0.0f, 0.01f);
    EXPECT_GT(high, 9.0f);
    EXPECT_LT(high, 10.5f);

    // The game turns the model by pi - facingAngle, which carries model -Z
    // onto the walking direction: the toes must point that way.
    int feet = 0;
    for (const AniGroup& group : ani.groups) {
        if (group.name.rfind("Foot", 0) != 0)
            continue;
        ++feet;
        float front = 0.0f, back = 0.0f;
        for (uint16_t i : group.vertexIndices)
            front = std::min(front, kivra.vertices[i].position[2]), back = std::max(back, kivra.vertices[i].position[2]);
        EXPECT_GT(-front, back + 0.5f) << group.name;
    }
    EXPECT_EQ(feet, 2);
}

TEST_F(GeneratedCharacter, GroupsCoverTheMeshAndClipsPlayDefinedFrames)
{
    const TmfModel kivra = loadModel("Characters/Kivra.tmf");
    const AniFile ani = loadCharacterAnimation();
    ASSERT_LE(ani.groups.size(), static_cast<size_t>(MAX_ANIM_GROUPS));
    std::vector<int> owners(kivra.vertices.size(), 0);
    for (const AniGroup& group : ani.groups)
        for (uint16_t i : group.vertexIndices) {
            ASSERT_LT(i, kivra.vertices.size()) << group.name;
            ++owners[i];
        }
    for (size_t i = 0; i < owners.size(); ++i)
        ASSERT_EQ(owners[i], 1) << "vertex " << i << " should belong to exactly one group";

    // Frame 35 is the rest pose shown before any clip runs.
    ASSERT_GT(ani.keyFrameCount, 35);
    for (const AniGroup& group : ani.groups)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(group.angles[35 * 3 + axis].degrees, 0) << group.name;

    // The clips the game and the title pick: stand, walk, wait, roll, start.
    ASSERT_GE(ani.clips.size(), 6u);
    for (size_t c : {0u, 2u, 3u, 4u, 5u})
        EXPECT_FALSE(ani.clips[c].frames.empty()) << "clip " << c;
    EXPECT_GE(ani.clips[2].frames.size(), 4u) << "a walk cycle";
    EXPECT_EQ(ani.clips[5].frames[0], 35) << "the start pose";
    for (const AniClip& clip : ani.clips) {
        EXPECT_GT(clip.playSpeed, 0) << clip.name;
        EXPECT_LE(clip.playSpeed, 240) << clip.name;
        for (uint16_t frame : clip.frames)
            EXPECT_LT(frame, ani.keyFrameCount) << clip.name;
    }
}

TEST_F(GeneratedCharacter, LimbsStayJoinedInEveryPlayedFrame)
{
    const TmfModel kivra = loadModel("Characters/Kivra.tmf");
    AniFile ani = loadCharacterAnimation();
    std::map<std::string, size_t> byName;
    for (size_t g = 0; g < ani.groups.size(); ++g)
        byName[ani.groups[g].name] = g;
    // Each part and the part it hangs from.
    const std::vector<std::pair<std::string, std::string>> joints = {
        {"HandR", "ForearmR"}, {"ForearmR", "UpperArmR"}, {"UpperArmR", "Torso"}, {"HandL", "ForearmL"},
        {"ForearmL", "UpperArmL"}, {"UpperArmL", "Torso"}, {"FootR", "ShinR"}, {"ShinR", "ThighR"},
        {"ThighR", "Pelvis"}, {"FootL", "ShinL"}, {"ShinL", "ThighL"}, {"ThighL", "Pelvis"},
        {"Head", "Torso"}, {"Torso", "Pelvis"}, {"Ponytail", "Head"}, {"ScarfTail", "Torso"},
    };
    // Every joint gets two extra vertices at the child's pivot, one carried by
    // the child and one by the parent, so the game poses the joint with each.
    std::vector<ModelVertex> rest = kivra.vertices;
    for (const auto& [child, parent] : joints) {
        ASSERT_TRUE(byName.count(child) && byName.count(parent)) << child << " / " << parent;
        const float* pivot = ani.groups[byName[child]].pivot;
        const ModelVertex pin{{pivot[0], pivot[1], pivot[2]}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f}};
        for (size_t g : {byName[child], byName[parent]}) {
            ani.groups[g].vertexIndices.push_back(static_cast<uint16_t>(rest.size()));
            rest.push_back(pin);
        }
    }
    ASSERT_TRUE(useCharacter(rest, ani));
    // A pin the walk never poses stays not-a-number.
    Model start = characterRestModel;
    for (size_t i = kivra.vertices.size(); i < start.vertices.size(); ++i)
        start.vertices[i].position[0] = std::nanf("");
    for (const AniClip& clip : ani.clips) {
        for (uint16_t frame : clip.frames) {
            const std::vector<Float3> points = posedPositions(frame, start);
            size_t pin = kivra.vertices.size();
            for (const auto& [child, parent] : joints) {
                const Float3 a = points[pin++];
                const Float3 b = points[pin++];
                ASSERT_FALSE(std::isnan(a.x)) << child << " is never posed";
                ASSERT_FALSE(std::isnan(b.x)) << parent << " is never posed";
                // The joint, carried by either part, ends in the same place.
                EXPECT_LT(length(a - b), 1e-3f)
                    << child << " comes off " << parent << " in key frame " << frame << " of " << clip.name;
            }
        }
    }
}

TEST_F(GeneratedCharacter, CurledFigureSpinsInsideTheBall)
{
    const TmfModel kivra = loadModel("Characters/Kivra.tmf");
    const TmfModel ball = loadModel("Characters/Ball.tmf");
    const AniFile ani = loadCharacterAnimation();
    // The ball is drawn round the point 3.8 above the feet.
    const Float3 centre{0.0f, 3.8f, 0.0f};
    float ballRadius = 1e9f;
    for (const ModelVertex& v : ball.vertices)
        ballRadius = std::min(ballRadius, length(position(v) - centre));
    for (const ModelVertex& v : ball.vertices)
        ASSERT_NEAR(length(position(v) - centre), ballRadius, 0.01f);
    EXPECT_GT(ballRadius, 3.0f);

    // The curled figure spins about (0, 5.4, 0), which the game moves onto
    // the ball's centre: every vertex must stay inside the ball.
    ASSERT_GT(ani.clips.size(), 4u);
    ASSERT_TRUE(useCharacter(kivra.vertices, ani));
    for (uint16_t frame : ani.clips[4].frames) {
        const std::vector<Float3> points = posedPositions(frame, characterRestModel);
        float farthest = 0.0f;
        for (const Float3& p : points)
            farthest = std::max(farthest, length(p - Float3{0.0f, 5.4f, 0.0f}));
        EXPECT_LT(farthest, ballRadius - 0.2f) << "key frame " << frame;
    }
}

TEST(GeneratedTextures, SparkleAndShadowFadeOutBeforeTheQuadEdges)
{
    for (const char* name : {"Objects/General/Sparkle.png", "Objects/Shadow.png"}) {
        const RgbaImage image = loadRgba(name);
        ASSERT_GT(image.width, 8) << name;
        // The quads show 0.05 .. 0.99 of the texture: clear there, solid in
        // the middle.
        const int near = static_cast<int>(0.05f * image.width);
        const int far = static_cast<int>(0.99f * image.width) - 1;
        for (int i = near; i <= far; ++i) {
            EXPECT_EQ(pixelAt(image, i, near)[3], 0) << name;
            EXPECT_EQ(pixelAt(image, i, far)[3], 0) << name;
            EXPECT_EQ(pixelAt(image, near, i)[3], 0) << name;
            EXPECT_EQ(pixelAt(image, far, i)[3], 0) << name;
        }
        const int middle = static_cast<int>(0.52f * image.width);
        EXPECT_GT(pixelAt(image, middle, middle)[3], 200) << name;
    }
}

TEST(GeneratedTextures, ReflectionAndSkyTexturesWrapWithoutASeam)
{
    struct Wrap {
        const char* name;
        bool vertical;
    };
    // The ring's reflection map repeats both ways; the sky wraps round.
    for (const Wrap& wrap : {Wrap{"Objects/General/Ring.png", true}, Wrap{"Levels/TestZone/BG.png", false}}) {
        const RgbaImage image = loadRgba(wrap.name);
        ASSERT_GT(image.width, 8) << wrap.name;
        int worst = 0;
        for (int y = 0; y < image.height; ++y)
            for (int k = 0; k < 3; ++k)
                worst = std::max(worst, std::abs(pixelAt(image, 0, y)[k] - pixelAt(image, image.width - 1, y)[k]));
        if (wrap.vertical)
            for (int x = 0; x < image.width; ++x)
                for (int k = 0; k < 3; ++k)
                    worst = std::max(worst, std::abs(pixelAt(image, x, 0)[k] - pixelAt(image, x, image.height - 1)[k]));
        EXPECT_LE(worst, 24) << wrap.name;
    }
}
