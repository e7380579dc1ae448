/*
 * Drives the character's skeletal animation through global state and compares the posed vertices
 * with hand-computed positions, normals and angles. A test fills the rest and posed models, the
 * vertex groups, the clips and the hierarchy, calls stepAnimation, prepareAnimation or
 * setAnimation, then reads the posed model or the playback counters. A simple rig gives key frame
 * k an angle of 10k degrees, so a blend between two key frames can be read back as one number. The
 * file tests write a small .ani to disk first and load it over the same globals, which is why the
 * model has to be set before loadAnimation checks vertex indices against it.
 */
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "assets/ani.h"
#include "game/model.h"
#include "play_fixture.h"

namespace {

// Radians in one degree: multiplying turns degrees into the radians the groups store, dividing
// turns a measured angle back.
constexpr float DEGREE = 0.017453292f;

ModelVertex vertexAt(float x, float y, float z, float nx, float ny, float nz)
{
    return ModelVertex{{x, y, z}, {nx, ny, nz}, {0.0f, 0.0f}};
}

// Rest and posed models start as equal copies. One blank vertex is appended but left out of
// vertexCount, so four vertices give an array of five and a count of four; a bounds check has to
// go by the count, not the array's size.
void setCharacter(const std::vector<ModelVertex>& vertices)
{
    Model model;
    model.vertices = vertices;
    model.vertices.push_back(ModelVertex{});
    model.vertexCount = static_cast<uint16_t>(vertices.size());
    characterRestModel = model;
    characterPosedModel = model;
}

// Compares with a small tolerance because the cosine of a quarter turn in single precision is not
// exactly zero. The index is not checked, so it must lie within the vertices given to
// setCharacter.
void expectPosition(int vertex, float x, float y, float z)
{
    const float* p = characterPosedModel.vertices[vertex].position;
    EXPECT_NEAR(p[0], x, 1e-5) << "vertex " << vertex;
    EXPECT_NEAR(p[1], y, 1e-5) << "vertex " << vertex;
    EXPECT_NEAR(p[2], z, 1e-5) << "vertex " << vertex;
}

void expectNormal(int vertex, float x, float y, float z)
{
    const float* n = characterPosedModel.vertices[vertex].normal;
    EXPECT_NEAR(n[0], x, 1e-5) << "vertex " << vertex;
    EXPECT_NEAR(n[1], y, 1e-5) << "vertex " << vertex;
    EXPECT_NEAR(n[2], z, 1e-5) << "vertex " << vertex;
}

// Leaves the group's rotation arrays as they were, so a test sets its angles separately. The pivot
// is the point the group turns about.
void setGroup(int g, std::vector<uint16_t> vertices, float px, float py, float pz)
{
    VertexGroup& group = characterAnimation.groups[g];
    group.vertexIndices = std::move(vertices);
    // Counted from the stored vector, since the parameter has been moved from by now.
    group.vertexCount = static_cast<uint16_t>(group.vertexIndices.size());
    group.pivot[0] = px;
    group.pivot[1] = py;
    group.pivot[2] = pz;
}

// The entries of frames are key frame numbers, while loopFrame is a position in that list: {1, 2,
// 3} with loopFrame 0 returns to key frame 1. Entries past the new frameCount keep their old
// values, and the list must fit the clip's array.
void setClip(int c, std::vector<uint16_t> frames, uint8_t loopFrame, uint8_t playSpeed)
{
    AnimationClip& clip = characterAnimation.clips[c];
    clip.frameCount = static_cast<uint8_t>(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        clip.frames[i] = frames[i];
    }
    clip.loopFrame = loopFrame;
    clip.playSpeed = playSpeed;
}

void setHierarchy(std::vector<uint8_t> bytes)
{
    characterAnimation.hierarchy = std::move(bytes);
    characterAnimation.hierarchyLength = static_cast<uint16_t>(characterAnimation.hierarchy.size());
}

class CharacterAnimationTest : public PlayTest {
protected:
    // The animation lives in globals shared by the whole test program, so what one test leaves
    // behind would otherwise reach the next.
    void TearDown() override
    {
        PlayTest::TearDown();
        resetGameState();
        resetAppState();
    }

    // One group turning vertex 0, (0, 1, 0), about Z by 10 degrees per key
    // frame, so the posed x is -sin of the blended angle.
    void makeTurningRig()
    {
        setCharacter({vertexAt(0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f)});
        setGroup(0, {0}, 0.0f, 0.0f, 0.0f);
        for (int k = 0; k < MAX_KEYFRAMES; ++k) {
            characterAnimation.groups[0].rotZ[k] = static_cast<float>(10 * k) * DEGREE;
        }
        // A group number that comes before any marker is posed as a single group.
        setHierarchy({0});
    }
    // Turning (0, 1, 0) by an angle t about Z gives (-sin t, cos t, 0), so atan2(-x, y) returns t.
    // Results wrap beyond 180 degrees: key frame 19, at 190, would read as -170, so the clips here
    // keep to low key frames.
    float posedAngleDegrees() const
    {
        const float* p = characterPosedModel.vertices[0].position;
        return std::atan2(-p[0], p[1]) / DEGREE;
    }
};

TEST_F(CharacterAnimationTest, ChainsPoseEachGroupByItselfThenItsAncestors)
{
    // Vertex 0 is in the hand, 1 in the arm, 2 in a separate single group,
    // 3 in none.
    setCharacter({
        vertexAt(2.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f),
        vertexAt(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f),
        vertexAt(0.0f, 1.0f, 5.0f, 0.0f, 1.0f, 0.0f),
        vertexAt(7.0f, 7.0f, 7.0f, 0.0f, 0.0f, 1.0f),
    });
    // Differs from the rest position of 7, so the test can tell a vertex left alone from one
    // copied back from the rest model.
    characterPosedModel.vertices[3].position[0] = 9.0f;
    setGroup(0, {0}, 1.0f, 0.0f, 0.0f);
    setGroup(1, {1}, 0.0f, 0.0f, 0.0f);
    setGroup(2, {2}, 0.0f, 0.0f, 5.0f);
    characterAnimation.groups[0].rotZ[3] = 90.0f * DEGREE;
    characterAnimation.groups[1].rotZ[3] = 90.0f * DEGREE;
    // X first, then Y: +y goes to +z, then +z to +x.
    characterAnimation.groups[2].rotX[3] = 90.0f * DEGREE;
    // The order shows in the result: about the pivot (0, 0, 5), X then Y takes the vertex to (1,
    // 0, 5), whereas Y then X would take it to (0, 0, 6).
    characterAnimation.groups[2].rotY[3] = 90.0f * DEGREE;
    setHierarchy({HIERARCHY_CHAIN, 0, 1, HIERARCHY_SINGLE, 2});
    // A single entry at speed 0 blends key frame 3 with itself, so the pose is exactly that key
    // frame.
    setClip(0, {3}, 0, 0);

    stepAnimation();

    // Hand: a quarter turn about (1, 0, 0) to (1, 1, 0), then the arm's
    // quarter turn about the origin to (-1, 1, 0).
    expectPosition(0, -1.0f, 1.0f, 0.0f);
    // Normals turn with the group but ignore its pivot: (1, 0, 0) goes to (0, 1, 0) by the hand's
    // turn and to (-1, 0, 0) by the arm's.
    expectNormal(0, -1.0f, 0.0f, 0.0f);
    expectPosition(1, 0.0f, 1.0f, 0.0f);
    expectNormal(1, -1.0f, 0.0f, 0.0f);
    expectPosition(2, 1.0f, 0.0f, 5.0f);
    expectNormal(2, 1.0f, 0.0f, 0.0f);
    expectPosition(3, 9.0f, 7.0f, 7.0f);
    // The rest copy is never changed.
    EXPECT_EQ(characterRestModel.vertices[0].position[0], 2.0f);
}

TEST_F(CharacterAnimationTest, PrepareShowsKeyFrame35OnSingleGroupsOnly)
{
    setCharacter({
        vertexAt(1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f),
        vertexAt(1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f),
    });
    setGroup(0, {0}, 0.0f, 0.0f, 0.0f);
    setGroup(1, {1}, 0.0f, 0.0f, 0.0f);
    for (int g = 0; g < 2; ++g) {
        // A different angle at key frame 0 exposes a pose taken from the wrong frame, which would
        // put vertex 0 near (0.71, 0.71, 0).
        characterAnimation.groups[g].rotZ[0] = 45.0f * DEGREE;
        characterAnimation.groups[g].rotZ[35] = 90.0f * DEGREE;
    }
    // Group 0 stands outside the chain and must move; group 1 is inside it and must stay at rest.
    setHierarchy({0, HIERARCHY_CHAIN, 1, HIERARCHY_SINGLE});

    prepareAnimation();

    expectPosition(0, 0.0f, 1.0f, 0.0f);
    expectNormal(0, 0.0f, 1.0f, 0.0f);
    expectPosition(1, 1.0f, 0.0f, 0.0f);
}

TEST_F(CharacterAnimationTest, PlaySpeedSetsHowFastKeyFramesPass)
{
    // Playback state expected after a number of steps. Speed is added to subStep, and 240
    // sub-steps make one key frame: three steps at 120 pass one key frame and leave 120, halfway
    // between 10 and 20 degrees, hence 15.
    struct SpeedCase {
        uint8_t playSpeed;
        int steps;
        // Both positions are 0 after a reset, so the first span holds entry 0; crossing it leads
        // to positions 1 and 2, not 0 and 1.
        uint16_t fromPos;
        uint16_t toPos;
        uint16_t subStep;
        float angle;
    };
    // Clip over key frames 0, 1, 2, 3 looping to the start.
    const SpeedCase cases[] = {
        {0, 5, 0, 0, 0, 0.0f},
        {120, 1, 0, 0, 120, 0.0f},
        {120, 2, 1, 2, 0, 10.0f},
        {120, 3, 1, 2, 120, 15.0f},
        {120, 8, 0, 1, 0, 0.0f},
        {240, 1, 1, 2, 0, 10.0f},
        {240, 3, 3, 0, 0, 30.0f},
        {240, 4, 0, 1, 0, 0.0f},
        // Above 240 the blend passes extra key frames instead of running
        // past its to-frame: 16 steps of 255 are exactly 17 key frames.
        {255, 1, 1, 2, 15, 10.625f},
        {255, 16, 1, 2, 0, 10.0f},
    };
    for (const SpeedCase& c : cases) {
        // Without this the positions and sub-step of the previous case would carry over into the
        // next.
        resetAnimation();
        makeTurningRig();
        setClip(0, {0, 1, 2, 3}, 0, c.playSpeed);
        for (int step = 0; step < c.steps; ++step) {
            stepAnimation();
            // Checked after each step, because a remainder of 240 or more would carry the blend
            // past its to-frame.
            ASSERT_LT(characterAnimation.subStep, SUBSTEPS_PER_KEYFRAME);
        }
        SCOPED_TRACE(::testing::Message() << "speed " << int{c.playSpeed} << ", " << c.steps << " steps");
        EXPECT_EQ(characterAnimation.fromPos, c.fromPos);
        EXPECT_EQ(characterAnimation.toPos, c.toPos);
        EXPECT_EQ(characterAnimation.subStep, c.subStep);
        if (c.steps > 0 && c.playSpeed > 0) {
            EXPECT_NEAR(posedAngleDegrees(), c.angle, 1e-3);
        }
    }
}

TEST_F(CharacterAnimationTest, LoopAndEmptyClipsStayInsideTheirFrameLists)
{
    makeTurningRig();
    // A one-entry clip looping to 0 stays on its entry.
    setClip(0, {7}, 0, 240);
    // At speed 240 a step is a whole key frame, so the loop is taken on each pass.
    for (int step = 0; step < 3; ++step) {
        stepAnimation();
        EXPECT_EQ(characterAnimation.fromPos, 0);
        EXPECT_EQ(characterAnimation.toPos, 0);
    }
    EXPECT_NEAR(posedAngleDegrees(), 70.0f, 1e-3);

    // A clip slot the file left empty plays as key frame 0.
    setClip(5, {}, 0, 0);
    // Writing both clips directly avoids the blend that setAnimation would start.
    characterAnimation.fromClip = 5;
    characterAnimation.toClip = 5;
    characterAnimation.clips[5].playSpeed = 240;
    // 300 key frames are more than an 8-bit frameCount can describe, so a position that kept
    // advancing would have run off any list.
    for (int step = 0; step < 300; ++step) {
        stepAnimation();
    }
    EXPECT_EQ(characterAnimation.fromPos, 0);
    EXPECT_EQ(characterAnimation.toPos, 0);
    EXPECT_NEAR(posedAngleDegrees(), 0.0f, 1e-3);

    // A loop position past the end holds the last entry.
    resetAnimation();
    makeTurningRig();
    // Positions go from 0, 0 to 1, 2 and then stay at 2, 2, which is key frame 3 and so 30
    // degrees.
    setClip(0, {1, 2, 3}, 9, 240);
    for (int step = 0; step < 5; ++step) {
        stepAnimation();
    }
    EXPECT_EQ(characterAnimation.fromPos, 2);
    EXPECT_EQ(characterAnimation.toPos, 2);
    EXPECT_NEAR(posedAngleDegrees(), 30.0f, 1e-3);
}

TEST_F(CharacterAnimationTest, SwitchingClipsBlendsFromTheCurrentFrame)
{
    makeTurningRig();
    setClip(ANIM_STAND, {5, 6}, 0, 60);
    setClip(ANIM_WALK, {1, 2, 3}, 0, 100);
    setClip(ANIM_ROLL, {9}, 0, 100);
    // A reference, so the checks below see what setAnimation and stepAnimation change.
    CharacterAnimation& a = characterAnimation;
    a.fromClip = ANIM_WALK;
    a.toClip = ANIM_WALK;
    a.fromPos = 1;
    a.toPos = 2;
    a.subStep = 100;

    // The clip already playing: nothing changes, not even the sub-step.
    setAnimation(ANIM_WALK);
    EXPECT_EQ(a.subStep, 100);
    EXPECT_EQ(a.toPos, 2);

    // The blend under way is dropped: the new one starts from walking position 1, key frame 2,
    // with the sub-step back at 0.
    setAnimation(ANIM_STAND);
    EXPECT_EQ(a.toClip, ANIM_STAND);
    EXPECT_EQ(a.toPos, 0);
    EXPECT_EQ(a.subStep, 0);
    EXPECT_EQ(a.fromClip, ANIM_WALK);
    EXPECT_EQ(a.fromPos, 1);

    // From walking key frame 2 toward standing's first, key frame 5.
    stepAnimation();
    // The clip being entered sets the pace: standing's 60 of 240 is a quarter, giving 27.5
    // degrees. Walking's 100 would have given 32.5.
    EXPECT_NEAR(posedAngleDegrees(), 0.75f * 20.0f + 0.25f * 50.0f, 1e-3);
    // Three more steps complete the 240 sub-steps, and standing takes over as the from-clip.
    for (int step = 0; step < 3; ++step) {
        stepAnimation();
    }
    EXPECT_EQ(a.fromClip, ANIM_STAND);
    EXPECT_EQ(a.fromPos, 0);
    EXPECT_EQ(a.toPos, 1);
    EXPECT_EQ(a.subStep, 0);
    EXPECT_NEAR(posedAngleDegrees(), 50.0f, 1e-3);

    // Leaving the roll restarts the new clip at once.
    a.fromClip = ANIM_ROLL;
    a.toClip = ANIM_ROLL;
    a.fromPos = 0;
    rollSpin = 3.0f;
    setAnimation(ANIM_WALK);
    EXPECT_EQ(a.fromClip, ANIM_WALK);
    EXPECT_EQ(a.fromPos, 0);
    EXPECT_EQ(a.toPos, 0);
    EXPECT_EQ(rollSpin, 0.0f);
    // Both positions are walking's first entry, key frame 1, so the angle is 10 degrees whatever
    // the sub-step.
    stepAnimation();
    EXPECT_NEAR(posedAngleDegrees(), 10.0f, 1e-3);
}

class AnimationFile : public CharacterAnimationTest {
protected:
    std::string path;

    // The file is named after the running test, so tests in this fixture do not overwrite one
    // another's. Nine vertices make index 8, used by smallFile, the last valid one.
    void SetUp() override
    {
        CharacterAnimationTest::SetUp();
        std::filesystem::create_directories(ZEPHYRO_TEST_OUTPUT_DIR);
        path = std::string(ZEPHYRO_TEST_OUTPUT_DIR) + "/" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ani";
        setCharacter(std::vector<ModelVertex>(9, vertexAt(0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f)));
    }

    // A valid file that tests alter in one place. Its two groups are identical, and angles holds
    // three axes for each of two key frames, hence six pairs of sign byte and whole degrees.
    static AniFile smallFile()
    {
        AniFile file;
        file.keyFrameCount = 2;
        AniGroup group;
        group.pivot[1] = 0.5f;
        group.vertexIndices = {0, 8};
        // Key frame 0: X -90, Y +90, Z 0; key frame 1: X +45, Y -1, Z +359.
        group.angles = {{0, 90}, {1, 90}, {1, 0}, {1, 45}, {0, 1}, {1, 359}};
        file.groups = {group, group};
        file.hierarchy = {HIERARCHY_CHAIN, 1, 0, HIERARCHY_SINGLE};
        // After the name come the play speed, the loop position and the key frame list.
        file.clips = {AniClip{"stand", 30, 1, {1, 0}}, AniClip{"walk", 241, 0, {0}}};
        return file;
    }

    void write(const std::vector<uint8_t>& bytes)
    {
        FILE* out = std::fopen(path.c_str(), "wb");
        // A fatal assertion returns from this helper, not from the test that called it.
        ASSERT_NE(out, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
};

TEST_F(AnimationFile, LoadsGroupsClipsAndSignedAngles)
{
    write(writeAni(smallFile()));
    // A stale value, so the check at the end proves that loading puts playback back on clip 0.
    characterAnimation.fromClip = 3;
    ASSERT_TRUE(loadAnimation(path.c_str()));
    EXPECT_FALSE(hasDataError());

    const VertexGroup& group = characterAnimation.groups[1];
    EXPECT_EQ(group.vertexCount, 2);
    EXPECT_EQ(group.vertexIndices, (std::vector<uint16_t>{0, 8}));
    EXPECT_EQ(group.pivot[1], 0.5f);
    // Sign byte 0 is negative, any other positive.
    EXPECT_FLOAT_EQ(group.rotX[0], -1.5707963f);
    EXPECT_FLOAT_EQ(group.rotY[0], 1.5707963f);
    EXPECT_EQ(group.rotZ[0], 0.0f);
    EXPECT_FLOAT_EQ(group.rotX[1], 45.0f * DEGREE);
    EXPECT_FLOAT_EQ(group.rotY[1], -DEGREE);
    EXPECT_FLOAT_EQ(group.rotZ[1], 359.0f * DEGREE);
    // The file has two key frames and two groups; the slots after them must read as zero and
    // empty.
    EXPECT_EQ(group.rotX[2], 0.0f);
    EXPECT_EQ(characterAnimation.groups[2].vertexCount, 0);

    EXPECT_EQ(characterAnimation.hierarchyLength, 4);
    EXPECT_EQ(characterAnimation.hierarchy[2], 0);
    const AnimationClip& stand = characterAnimation.clips[0];
    EXPECT_EQ(stand.frameCount, 2);
    EXPECT_EQ(stand.frames[0], 1);
    EXPECT_EQ(stand.loopFrame, 1);
    EXPECT_EQ(stand.playSpeed, 30);
    EXPECT_EQ(characterAnimation.clips[1].playSpeed, 241);
    EXPECT_EQ(characterAnimation.clips[2].frameCount, 0);
    EXPECT_EQ(characterAnimation.fromClip, 0);
}

// Slots at or past the file's group count are empty: a hierarchy may name
// them (up to slot 35), alone or inside a chain, and they move nothing.
TEST_F(AnimationFile, AHierarchyMayNameEmptySlots)
{
    // Runs the whole path from file to pose for one hierarchy, starting from the same rest
    // character so that two runs can be compared. Three steps at speed 30 stay within the first
    // span, on the clip's first entry, key frame 1.
    auto posedAfterThreeSteps = [this](const std::vector<uint8_t>& hierarchy) {
        resetAppState();
        setCharacter(std::vector<ModelVertex>(9, vertexAt(0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f)));
        AniFile file = smallFile();
        file.hierarchy = hierarchy;
        write(writeAni(file));
        EXPECT_TRUE(loadAnimation(path.c_str())) << dataErrorMessage();
        EXPECT_FALSE(hasDataError());
        prepareAnimation();
        for (int i = 0; i < 3; ++i)
            stepAnimation();
        // Returned by value, so the second run cannot overwrite the first result.
        return characterPosedModel.vertices;
    };
    const std::vector<ModelVertex> plain = posedAfterThreeSteps({HIERARCHY_CHAIN, 1, 0, HIERARCHY_SINGLE});
    // The same chain with empty slot 2 in the middle and 35 at the end, then both again as single
    // groups.
    const std::vector<ModelVertex> withEmpty =
        posedAfterThreeSteps({HIERARCHY_CHAIN, 1, 2, 0, 35, HIERARCHY_SINGLE, 2, 35});
    EXPECT_EQ(characterAnimation.groups[2].vertexCount, 0);
    ASSERT_EQ(plain.size(), withEmpty.size());
    for (size_t v = 0; v < plain.size(); ++v) {
        for (int axis = 0; axis < 3; ++axis) {
            // Exact equality on purpose: an empty slot may not even add a rounding error.
            EXPECT_EQ(withEmpty[v].position[axis], plain[v].position[axis]) << "vertex " << v;
            EXPECT_EQ(withEmpty[v].normal[axis], plain[v].normal[axis]) << "vertex " << v;
        }
    }
    // The file moved something at all, so the comparison means something.
    EXPECT_NE(plain[0].position[1], 1.0f);
}

TEST_F(AnimationFile, RejectsBadFilesNamingTheFileAndTheFault)
{
    struct BadCase {
        // A fragment the error message must contain, next to the file's path.
        const char* fault;
        void (*spoil)(AniFile&);
    };
    // Some cases sit right on a limit: index 9 is the first past nine vertices, although the array
    // has a tenth blank element, and 36 is the first number past slot 35.
    const BadCase cases[] = {
        {"vertex index 9 is past the model's 9 vertices", [](AniFile& f) { f.groups[1].vertexIndices[1] = 9; }},
        {"not closed", [](AniFile& f) { f.hierarchy = {HIERARCHY_CHAIN, 1, 0}; }},
        {"names group 36", [](AniFile& f) { f.hierarchy = {36}; }},
        {"names group 253", [](AniFile& f) { f.hierarchy = {HIERARCHY_SINGLE, 253}; }},
        {"past the last key frame", [](AniFile& f) { f.clips[0].frames[0] = 100; }},
    };
    for (const BadCase& c : cases) {
        // The first reported error is the one kept, so without a reset a case would be judged by
        // the message of the one before.
        resetAppState();
        AniFile file = smallFile();
        c.spoil(file);
        write(writeAni(file));
        SCOPED_TRACE(c.fault);
        EXPECT_FALSE(loadAnimation(path.c_str()));
        ASSERT_TRUE(hasDataError());
        EXPECT_NE(dataErrorMessage().find(path), std::string::npos) << dataErrorMessage();
        EXPECT_NE(dataErrorMessage().find(c.fault), std::string::npos) << dataErrorMessage();
        // Nothing of the bad file is kept.
        EXPECT_EQ(characterAnimation.groups[0].vertexCount, 0);
        EXPECT_EQ(characterAnimation.clips[0].frameCount, 0);
    }

    resetAppState();
    std::vector<uint8_t> bytes = writeAni(smallFile());
    // One missing byte at the end is enough for the file to be refused.
    bytes.resize(bytes.size() - 1);
    write(bytes);
    EXPECT_FALSE(loadAnimation(path.c_str()));
    EXPECT_TRUE(hasDataError());

    resetAppState();
    // A file that cannot be opened must also be named in the error.
    EXPECT_FALSE(loadAnimation((path + ".missing").c_str()));
    EXPECT_NE(dataErrorMessage().find(".missing"), std::string::npos);
}

} // namespace
