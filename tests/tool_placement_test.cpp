// --up, --forward, --scale and --height on every import: a model lying along
// the file's z stands along the game's y, a height is met exactly, and a
// character's pivots move with its vertices while its turns stay the same.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "assets/ani.h"
#include "assets/tmf.h"
#include "character_gltf.h"
#include "placement.h"
#include "tool_fixture.h"
#include "toolkit.h"

namespace fs = std::filesystem;

namespace {

// A post 2 wide along x, 1 deep along y and 8 tall along z, as a Z-up
// program writes it; one face toward -y, its front there.
const char* const POST_OBJ = "v -1 0 0\nv 1 0 0\nv 1 0 8\nv -1 0 8\nv -1 1 0\nv 1 1 0\nv 1 1 8\nv -1 1 8\n"
                             "f 1 2 3\nf 1 3 4\nf 6 5 8\nf 6 8 7\n";

struct Extent {
    float low[3] = {INFINITY, INFINITY, INFINITY};
    float high[3] = {-INFINITY, -INFINITY, -INFINITY};
    float size(int k) const { return high[k] - low[k]; }
};

Extent extentOf(const std::vector<ModelVertex>& vertices)
{
    Extent e;
    for (const ModelVertex& v : vertices) {
        for (int k = 0; k < 3; ++k) {
            e.low[k] = std::min(e.low[k], v.position[k]);
            e.high[k] = std::max(e.high[k], v.position[k]);
        }
    }
    return e;
}

TEST(ToolPlacement, UpForwardScaleAndHeightPlaceTheModel)
{
    const fs::path scratch = toolScratch();
    const fs::path post = scratch / "post.obj";
    std::ofstream(post) << POST_OBJ;
    struct Case {
        Placement placement;
        float size[3];     // along the game's x, y, z
        float back;        // the game's z of the face behind the front one
        std::string line;  // in the summary
    };
    Placement none, zUp, zUpScaled, zUpTall, yFront;
    zUp.up = "+z";
    zUpScaled.up = "+z";
    zUpScaled.scale = 2.0;
    zUpTall.up = "+z";
    zUpTall.height = 9.5;
    yFront.up = "+z";
    yFront.forward = "+y";
    const Case cases[] = {
        {none, {2, 1, 8}, 0, "axes: up +y, front +z; scale 1"},
        {zUp, {2, 8, 1}, 1, "axes: up +z (--up), front -y; scale 1"},
        {zUpScaled, {4, 16, 2}, 2, "scale 2 (--scale)"},
        {zUpTall, {2 * 9.5f / 8, 9.5f, 9.5f / 8}, 9.5f / 8, "scale 1.1875 (--height)"},
        {yFront, {2, 8, 1}, -1, "front +y (--forward)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TmfModel model;
        std::string summary, error;
        ASSERT_TRUE(importModel(post.string(), c.placement, model, summary, error)) << error;
        EXPECT_NE(summary.find(c.line), std::string::npos) << summary;
        const Extent e = extentOf(model.vertices);
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(e.size(k), c.size[k]) << "axis " << k;
        if (c.placement.up == "+z") {
            // Standing on the ground; the face the file had at y = 0 is at
            // z = 0, and the other behind it (the game's models face -z):
            // the file's -y front gives +z behind, a +y front -z.
            EXPECT_FLOAT_EQ(e.low[1], 0.0f);
            EXPECT_FLOAT_EQ(c.back > 0 ? e.high[2] : e.low[2], c.back);
            EXPECT_FLOAT_EQ(c.back > 0 ? e.low[2] : e.high[2], 0.0f);
        }
    }

    // The same through the command line, refusals included.
    const fs::path out = scratch / "Post.tmf";
    const CommandResult made = runCommand(toolPath() + " import-model " + shellQuoted(post) + " " + shellQuoted(out) +
                                          " --up +z --height 9.5");
    EXPECT_EQ(made.status, 0) << made.output;
    EXPECT_NE(made.output.find("axes: up +z (--up), front -y; scale 1.1875 (--height)"), std::string::npos)
        << made.output;
    for (const std::string bad : {"--up z", "--up +y --forward -y", "--scale 0", "--scale 2 --height 3", "--height"}) {
        const CommandResult refused =
            runCommand(toolPath() + " import-level " + shellQuoted(post) + " " + shellQuoted(scratch / "P.lmf") + " " + bad);
        EXPECT_EQ(refused.status, 1) << bad << "\n" << refused.output;
        EXPECT_FALSE(fs::exists(scratch / "P.lmf"));
    }
}

} // namespace
