#include <gtest/gtest.h>

#include "assets/angles.h"
#include "game/matrix.h"
#include "render/view_volume.h"

namespace {

// The game's camera: a quarter-pi perspective with near 1 and far 1000 at
// (0, 15, -32), looking along +z.
ViewVolume gameVolume()
{
    Matrix projection{};
    resetMatrixState();
    buildPerspective(projection, QUARTER_PI, 0.75f, 1.0f, 1000.0f);
    Matrix view{};
    buildLookAt(view, {0.0f, 15.0f, -32.0f}, {0.0f, 15.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    return viewVolumeOf(projection, view);
}

} // namespace

TEST(ViewVolume, OnlyWhatLiesWhollyOutsideIsOutside)
{
    const ViewVolume volume = gameVolume();
    struct Case {
        const char* name;
        Float3 a;
        Float3 b;
        float radius;
        bool outside;
    };
    const Case cases[] = {
        {"straight ahead", {0, 15, 100}, {0, 15, 100}, 1, false},
        {"behind the camera", {0, 15, -60}, {0, 15, -60}, 5, true},
        {"behind, but reaching past the eye", {0, 15, -60}, {0, 15, -60}, 40, false},
        {"far to the left", {-400, 15, 50}, {-400, 15, 50}, 5, true},
        {"far to the right", {400, 15, 50}, {400, 15, 50}, 5, true},
        {"high above", {0, 400, 50}, {0, 400, 50}, 5, true},
        // The game's projection keeps 1 in its last element, which puts the
        // far plane at world z 1967 here rather than 1000 units ahead.
        {"past the far plane", {0, 15, 2000}, {0, 15, 2000}, 5, true},
        {"straddling the far plane", {0, 15, 1965}, {0, 15, 1965}, 5, false},
        // 82 units ahead the right edge of the view is about 45 units out;
        // (70, 15, 50) lies some 22 units past it.
        {"straddling the right edge", {70, 15, 50}, {70, 15, 50}, 30, false},
        {"just past the right edge", {70, 15, 50}, {70, 15, 50}, 15, true},
        {"a column reaching down into view", {0, 200, 50}, {0, 10, 50}, 1, false},
        {"a column wholly above the view", {0, 300, 50}, {0, 200, 50}, 1, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(capsuleOutside(volume, c.a, c.b, c.radius), c.outside) << c.name;
    }
}

TEST(ViewVolume, DegenerateMatricesHoldNothingOut)
{
    Matrix zero{};
    const ViewVolume volume = viewVolumeOf(zero, zero);
    EXPECT_FALSE(capsuleOutside(volume, {1e6f, 1e6f, 1e6f}, {1e6f, 1e6f, 1e6f}, 0.0f));
    const ViewVolume identity = viewVolumeOf(IDENTITY_MATRIX, IDENTITY_MATRIX);
    EXPECT_FALSE(capsuleOutside(identity, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, 0.0f));
    EXPECT_TRUE(capsuleOutside(identity, {5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, 1.0f));
}
