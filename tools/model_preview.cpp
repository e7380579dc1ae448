// Renders a .tmf model into a PNG contact sheet of orthographic views, for
// looking at generated models without the game. Triangles are culled as the
// game culls them (counter-clockwise on screen is dropped); where only a
// back face is nearest the pixel shows magenta, so a hole or a wrongly wound
// triangle stands out.
//
//   model_preview out.png model.tmf texture.png|- [options]
//     --ani file.ani --frame K   pose the model with key frame K
//     --views front,right,back,left,top,bottom,inside
//     --reflect                  texture as a reflection map (the ring)
//     --size N                   pixels per view (default 256)
//     --around x,y,z             print the farthest vertex's distance from a point
//     --camera x,y,z             one view through the game's projection (45
//                                degrees, 4:3) from a camera at the origin
//                                looking along +Z, the model moved by x,y,z
//     --under picture.png        draw over an earlier picture of the same size
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "assets/ani.h"
#include "assets/file_bytes.h"
#include "assets/image_decode.h"
#include "assets/png_write.h"
#include "assets/tmf.h"
#include "game/animation.h"
#include "game/model.h"


namespace {

// The camera looks along forward, so "front", looking along +Z, shows the side that faces -Z. The
// two flags pick the projection in render and game is tested first; with both clear the view is
// orthographic. Forward and up must not be parallel, since render takes their cross product as the
// screen's right.
struct View {
    std::string name;
    Float3 forward;
    Float3 up;
    bool inside = false; // camera at the model's centre looking along forward
    bool game = false;   // the game's projection from the origin
    // Added to the vertices instead of moving the camera, and read only when game is set.
    Float3 offset{0, 0, 0};
};

// An unknown name returns false with the directions still zero, so the caller must drop that view.
// The up vector for top and bottom is +Z because their line of sight runs along Y.
bool viewNamed(const std::string& name, View& view)
{
    view.name = name;
    if (name == "front")
        view.forward = {0, 0, 1}, view.up = {0, 1, 0};
    else if (name == "back")
        view.forward = {0, 0, -1}, view.up = {0, 1, 0};
    else if (name == "right")
        view.forward = {1, 0, 0}, view.up = {0, 1, 0};
    else if (name == "left")
        view.forward = {-1, 0, 0}, view.up = {0, 1, 0};
    else if (name == "top")
        view.forward = {0, -1, 0}, view.up = {0, 0, 1};
    else if (name == "bottom")
        view.forward = {0, 1, 0}, view.up = {0, 0, 1};
    else if (name == "inside")
        view.forward = {0, 0, 1}, view.up = {0, 1, 0}, view.inside = true;
    else
        return false;
    return true;
}

// A width of 0 means there is no texture, which sample answers with opaque white. Otherwise rgba
// holds width * height pixels of four bytes, row after row.
struct Texture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Takes the nearest texel without filtering and writes its four channels as 0..1.
void sample(const Texture& texture, float u, float v, float out[4])
{
    if (texture.width == 0) {
        out[0] = out[1] = out[2] = out[3] = 1.0f;
        return;
    }
    // Keeping only the fraction makes the texture repeat, for negative coordinates too: u = -0.25
    // becomes 0.75, column 192 of 256. A tiny negative u can round to exactly 1.0, which would
    // index one past the last column without the min below.
    u -= std::floor(u);
    v -= std::floor(v);
    const int x = std::min(texture.width - 1, static_cast<int>(u * static_cast<float>(texture.width)));
    const int y = std::min(texture.height - 1, static_cast<int>(v * static_cast<float>(texture.height)));
    const uint8_t* p = &texture.rgba[(static_cast<size_t>(y) * texture.width + x) * 4];
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<float>(p[i]) / 255.0f;
}

// Poses the model with key frame k as the game poses its character, without
// blending. False (the fault printed) when the animation does not fit the
// model.
bool pose(TmfModel& model, const AniFile& ani, int k, const std::string& aniPath)
{
    // The animation functions are not handed the model: it goes in through the global rest model
    // and comes back in the global posed model. Both must therefore be filled before the animation
    // is taken into use, and a call overwrites whatever they held.
    characterRestModel.vertices = model.vertices;
    characterRestModel.vertexCount = static_cast<uint16_t>(model.vertices.size());
    characterPosedModel = characterRestModel;
    if (!useAnimationFile(ani, aniPath.c_str()))
        return false;
    poseKeyFrame(k);
    model.vertices = characterPosedModel.vertices;
    return true;
}

// One picture for all views side by side, so width is the view size times the number of views.
// There are three floats of rgb and one depth per pixel, and a smaller depth is nearer.
struct Canvas {
    int width;
    int height;
    std::vector<float> rgb;
    std::vector<float> depth;
};

// Draws one view into the columns originX .. originX + size - 1. All vertices are projected to
// pixel positions local to the view, then each triangle is filled pixel by pixel against the
// canvas's depth. Centre and scale frame the orthographic views; the game projection uses neither.
void render(Canvas& canvas, int originX, int size, int height, const TmfModel& model, const Texture& texture, const View& view,
            bool reflect, Float3 centre, float scale)
{
    const Float3 forward = normalize(view.forward);
    const Float3 up = normalize(view.up);
    // This order of the cross product gives a left-handed view: for front, up +Y and forward +Z
    // make right +X. Swapping the operands would mirror the picture and turn every front face into
    // a back face.
    const Float3 right = cross(up, forward);
    // The light follows the view, nearly overhead and slightly from the camera's side. A surface
    // facing the camera gets 0.45 + 0.8 * 0.11, about 0.54 of its texture's brightness, while one
    // facing up reaches the limit of 1.
    const Float3 toLight = normalize(up * 0.9f - forward * 0.1f);
    const float half = static_cast<float>(size) * 0.5f;
    const float halfHeight = static_cast<float>(height) * 0.5f;

    struct Projected {
        float x, y, depth;
        bool ok;
    };
    // Indexed like the model's vertices, so triangles sharing a vertex share its projection. Where
    // ok is false the position may be meaningless, even infinite, and must not be used.
    std::vector<Projected> projected(model.vertices.size());
    for (size_t i = 0; i < model.vertices.size(); ++i) {
        const ModelVertex& v = model.vertices[i];
        const Float3 p = Float3{v.position[0], v.position[1], v.position[2]} - centre;
        const float d = dot(p, forward);
        if (view.game) {
            // The game's perspective: x scaled by 1.81066, y by 2.41421, w = z + 1.
            const Float3 q = Float3{v.position[0], v.position[1], v.position[2]} + view.offset;
            // On a 4:3 picture both axes get the same pixel scale: at 256 by 192, 1.81066 * 128
            // and 2.41421 * 96 are both about 231.8. Vertices at z 1 or nearer are marked
            // unusable, which also keeps w well away from zero.
            const float w = q.z + 1.0f;
            projected[i] = {half + 1.81066f * q.x / w * half, halfHeight - 2.41421f * q.y / w * halfHeight, q.z,
                            q.z > 1.0f};
        } else if (view.inside) {
            // A wide perspective from the centre, for domes.
            projected[i] = {half + dot(p, right) / d * half, half - dot(p, up) / d * half, d, d > 0.1f};
        } else {
            // Scale is in pixels per model unit. Screen y is subtracted because pixel rows count
            // downward while up points upward.
            projected[i] = {half + dot(p, right) * scale, half - dot(p, up) * scale, d, true};
        }
    }
    for (size_t t = 0; t + 2 < model.indices.size(); t += 3) {
        const uint16_t idx[3] = {model.indices[t], model.indices[t + 1], model.indices[t + 2]};
        const Projected& a = projected[idx[0]];
        const Projected& b = projected[idx[1]];
        const Projected& c = projected[idx[2]];
        // There is no clipping: one vertex too near the camera or behind it drops the whole
        // triangle.
        if (!a.ok || !b.ok || !c.ok)
            continue;
        // Screen y grows downward here, so clockwise on the screen has a
        // positive signed area in these pixel coordinates.
        const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        // The area divides the weights below, so triangles seen edge-on or collapsed to a line are
        // left out.
        if (std::fabs(area) < 1e-9f)
            continue;
        // For example (0,0), (10,0), (10,10) runs clockwise on the screen and gives +100, a front
        // face.
        const bool front = area > 0.0f;
        // The triangle's bounding box, cut to this view. Without the limit at size - 1 a triangle
        // reaching past the edge would be painted into the neighbouring view.
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(size - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(height - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // Pixels are tested at their centres. Each weight is the share of the area
                // opposite its corner; dividing by the signed area makes all three positive inside
                // the triangle for either winding, so back faces are filled as well.
                const float px = static_cast<float>(x) + 0.5f;
                const float py = static_cast<float>(y) + 0.5f;
                const float wa = ((b.x - px) * (c.y - py) - (c.x - px) * (b.y - py)) / area;
                const float wb = ((c.x - px) * (a.y - py) - (a.x - px) * (c.y - py)) / area;
                const float wc = 1.0f - wa - wb;
                if (wa < 0.0f || wb < 0.0f || wc < 0.0f)
                    continue;
                const float depth = wa * a.depth + wb * b.depth + wc * c.depth;
                const size_t pixel = static_cast<size_t>(y) * canvas.width + originX + x;
                // At equal depth the triangle drawn first stays, which settles pixels lying
                // exactly on an edge shared by two triangles.
                if (depth >= canvas.depth[pixel])
                    continue;
                // Depth is stored for back faces and for transparent texels too, so both hide
                // whatever is drawn later behind them. What shows through a transparent texel thus
                // depends on the order of the triangles.
                canvas.depth[pixel] = depth;
                // Magenta stands unless the triangle is a front face, which replaces it below.
                float color[3] = {1.0f, 0.0f, 1.0f};
                if (front) {
                    const ModelVertex* v[3] = {&model.vertices[idx[0]], &model.vertices[idx[1]],
                                               &model.vertices[idx[2]]};
                    Float3 n{0, 0, 0};
                    float u = 0.0f, tv = 0.0f;
                    const float w[3] = {wa, wb, wc};
                    for (int k = 0; k < 3; ++k) {
                        n = n + Float3{v[k]->normal[0], v[k]->normal[1], v[k]->normal[2]} * w[k];
                        u += v[k]->texCoord[0] * w[k];
                        tv += v[k]->texCoord[1] * w[k];
                    }
                    // Averaging unit normals shortens them, which would dim the light and bend the
                    // reflection.
                    n = normalize(n);
                    if (reflect) {
                        // Eye-space reflection of the view ray, as the ring's
                        // texture generation does.
                        const Float3 eyeNormal{dot(n, right), dot(n, up), dot(n, forward)};
                        const Float3 ray{0, 0, 1};
                        // A normal pointing straight at the camera, (0, 0, -1), reflects to (0, 0,
                        // -1) and reads the texture at (0, 0). The components run from -1 to 1,
                        // and sample wraps the negative ones.
                        const Float3 r = ray - eyeNormal * (2.0f * dot(eyeNormal, ray));
                        u = r.x;
                        tv = r.y;
                    }
                    float texel[4];
                    sample(texture, u, tv, texel);
                    const float light = std::min(1.0f, 0.45f + 0.8f * std::max(0.0f, dot(n, toLight)));
                    for (int k = 0; k < 3; ++k)
                        color[k] = texel[k] * light;
                    // Blend by the texture's alpha, as the game does.
                    for (int k = 0; k < 3; ++k)
                        color[k] = color[k] * texel[3] + canvas.rgb[pixel * 3 + k] * (1.0f - texel[3]);
                }
                for (int k = 0; k < 3; ++k)
                    canvas.rgb[pixel * 3 + k] = color[k];
            }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: model_preview out.png model.tmf texture.png|- [--ani f --frame k] [--views a,b] "
                             "[--reflect] [--size n]\n");
        return 2;
    }
    const std::string outPath = argv[1];
    const std::string modelPath = argv[2];
    const std::string texturePath = argv[3];
    std::string aniPath;
    // Negative means no key frame was chosen. The model is posed only when both an animation and a
    // frame are given.
    int frame = -1;
    int size = 256;
    bool reflect = false;
    std::string viewList = "front,right,back,top";
    std::string underPath;
    bool gameCamera = false;
    Float3 cameraOffset{0, 0, 0};
    Float3 around{0, 0, 0};
    bool hasAround = false;
    // An option with a value consumes the next argument too. Unknown arguments, and such an option
    // standing last without its value, are passed over silently. The camera and around options
    // take effect only if all three numbers parse.
    for (int i = 4; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--ani" && i + 1 < argc)
            aniPath = argv[++i];
        else if (arg == "--frame" && i + 1 < argc)
            frame = std::atoi(argv[++i]);
        else if (arg == "--views" && i + 1 < argc)
            viewList = argv[++i];
        else if (arg == "--size" && i + 1 < argc)
            size = std::atoi(argv[++i]);
        else if (arg == "--camera" && i + 1 < argc)
            gameCamera = std::sscanf(argv[++i], "%f,%f,%f", &cameraOffset.x, &cameraOffset.y, &cameraOffset.z) == 3;
        else if (arg == "--under" && i + 1 < argc)
            underPath = argv[++i];
        else if (arg == "--reflect")
            reflect = true;
        else if (arg == "--around" && i + 1 < argc)
            hasAround = std::sscanf(argv[++i], "%f,%f,%f", &around.x, &around.y, &around.z) == 3;
    }

    std::vector<uint8_t> modelBytes;
    TmfModel model;
    std::string error;
    // The || stops at the first failure, so error holds the message of the step that failed and
    // unread bytes are never parsed.
    if (!readFileBytes(modelPath, modelBytes, error) || !readTmf(modelBytes.data(), modelBytes.size(), modelPath.c_str(), model, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (!aniPath.empty() && frame >= 0) {
        std::vector<uint8_t> aniBytes;
        AniFile ani;
        if (!readFileBytes(aniPath, aniBytes, error) || !readAni(aniBytes.data(), aniBytes.size(), aniPath.c_str(), ani, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        if (!pose(model, ani, frame, aniPath))
            return 1;
    }

    Texture texture;
    // With "-", or when the picture cannot be read or decoded, the width stays 0 and the model is
    // drawn in plain white.
    if (texturePath != "-") {
        std::vector<uint8_t> bytes;
        RgbaImage image;
        if (readFileBytes(texturePath, bytes, error) && decodeRgbaImage(bytes.data(), bytes.size(), image)) {
            texture.width = image.width;
            texture.height = image.height;
            texture.rgba = std::move(image.pixels);
        }
    }

    // Measured after posing, so the views are framed round the posed shape.
    Float3 low{1e30f, 1e30f, 1e30f};
    Float3 high{-1e30f, -1e30f, -1e30f};
    for (const ModelVertex& v : model.vertices) {
        low = {std::min(low.x, v.position[0]), std::min(low.y, v.position[1]), std::min(low.z, v.position[2])};
        high = {std::max(high.x, v.position[0]), std::max(high.y, v.position[1]), std::max(high.z, v.position[2])};
    }
    const Float3 centre = (low + high) * 0.5f;
    if (hasAround) {
        float farthest = 0.0f;
        for (const ModelVertex& v : model.vertices)
            farthest = std::max(farthest, std::sqrt(dot(Float3{v.position[0], v.position[1], v.position[2]} - around,
                                                         Float3{v.position[0], v.position[1], v.position[2]} - around)));
        std::printf("farthest vertex from (%.2f %.2f %.2f): %.3f; box centre (%.2f %.2f %.2f)\n", around.x, around.y,
                    around.z, farthest, centre.x, centre.y, centre.z);
    }
    const float extent = std::max({high.x - low.x, high.y - low.y, high.z - low.z});
    // The longest side of the box fills nine tenths of a view: an extent of 2 at size 256 gives
    // 115.2 pixels per unit. The lower limit avoids a division by zero for a single point, and a
    // negative scale for a model without vertices, whose extent is negative.
    const float scale = static_cast<float>(size) * 0.9f / std::max(extent, 1e-3f);
    std::printf("%s: %zu vertices, %zu triangles, bounds (%.2f %.2f %.2f) .. (%.2f %.2f %.2f)\n", modelPath.c_str(),
                model.vertices.size(), model.indices.size() / 3, low.x, low.y, low.z, high.x, high.y, high.z);

    std::vector<View> views;
    std::stringstream list(viewList);
    std::string name;
    // With the game camera the loop runs once and the view list is ignored. Otherwise it takes the
    // names between commas and skips those viewNamed rejects.
    while (gameCamera ? views.empty() : static_cast<bool>(std::getline(list, name, ','))) {
        View view;
        if (gameCamera) {
            view.name = "camera";
            view.forward = {0, 0, 1};
            view.up = {0, 1, 0};
            view.game = true;
            view.offset = cameraOffset;
            views.push_back(view);
        } else if (viewNamed(name, view)) {
            views.push_back(view);
        }
    }
    if (views.empty())
        return 2;

    const int height = gameCamera ? size * 3 / 4 : size;
    Canvas canvas{size * static_cast<int>(views.size()), height, {}, {}};
    canvas.rgb.assign(static_cast<size_t>(canvas.width) * canvas.height * 3, 0.22f);
    // Starting at the largest float lets the first triangle to reach a pixel win, also over an
    // earlier picture, which brings no depth of its own.
    canvas.depth.assign(static_cast<size_t>(canvas.width) * canvas.height, std::numeric_limits<float>::max());
    // The picture is used only if it decodes and matches the whole sheet's size; otherwise the
    // grey background stays. The index steps from three channels to four, skipping alpha: i = 7 is
    // pixel 2, channel 1, byte 9.
    if (!underPath.empty()) {
        std::vector<uint8_t> bytes;
        RgbaImage under;
        if (readFileBytes(underPath, bytes, error) && decodeRgbaImage(bytes.data(), bytes.size(), under) &&
            under.width == canvas.width && under.height == canvas.height)
            for (size_t i = 0; i < canvas.rgb.size(); ++i)
                canvas.rgb[i] = static_cast<float>(under.pixels[i / 3 * 4 + i % 3]) / 255.0f;
    }
    // All views share one centre and scale, so sizes can be compared between the orthographic
    // ones.
    for (size_t i = 0; i < views.size(); ++i)
        render(canvas, static_cast<int>(i) * size, size, height, model, texture, views[i], reflect, centre, scale);

    std::vector<uint8_t> out(static_cast<size_t>(canvas.width) * canvas.height * 3);
    // Clamped before the conversion, since a value outside 0..255 would not fit the byte; the
    // background's 0.22 becomes 56.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<uint8_t>(std::lround(std::min(1.0f, std::max(0.0f, canvas.rgb[i])) * 255.0f));
    if (!writePngFile(outPath, out.data(), out.size(), canvas.width, canvas.height, 3, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
