// One whole in-game frame on the generated level, through the game's own
// window set-up (Mesa's software renderer under SDL's offscreen driver, the
// default 640 x 480 window, vertical sync off), over a scripted 1,000-frame
// run. Each frame is split into:
//
//   simulation   control, physics, objects and animation (runGameFrame up to
//                its draw step)
//   recolour     the level's per-vertex fade and shade rewrite
//   probes       the shadows' ground probes (player or cursor, and rings)
//   submission   the rest of renderGameFrame: matrices, binds, draw calls
//   finish       the buffer swap plus glFinish, so that the rasteriser's
//                work for the frame is inside the frame
//
// The recolour and probe shares are measured by running the same recolouring
// and probes again right after the frame (both leave the same result; like
// the frame, they skip the cells and shadows out of view) and are taken out
// of the draw time.
//
// Every phase is timed twice: on the wall clock, and as the CPU time of the
// whole process, which includes the work of Mesa's rasteriser threads and
// does not grow when other programs share the cores. Reported: per phase the
// median and 99th percentile of the CPU time in microseconds; for the whole
// frame the same for both clocks, and the uncapped frame rates they give.
//
// The "Dense" cases stand at the centre of generated dense levels (about 136
// triangles a cell, tests/level_fixture.h) of 8, 24, 64 and 96 cells a side,
// for the curve over the level's size: the scripted run would leave the
// smaller ones within a few hundred frames.
//
// The "InView" cases stand still at the start with rings placed in rows in
// front of the camera, all of them in view: the worst case of the placed
// rings, which the scripted run (passing them by) never sees. The series
// over the number of rings in view gives each ring's cost.
//
// Compare builds with LP_NUM_THREADS=0 (every phase on the main thread, far
// steadier); the frame rate with the driver's own threads is its wall time.
//
// Run from anywhere: ./build/bench/bench_frame
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include "app/app.h"
#include "app/settings.h"
#include "bench/statistics.h"
#include "game/camera.h"
#include "game/game_frame.h"
#include "game/level.h"
#include "game/model.h"
#include "game/objects.h"
#include "game/player.h"
#include "game/probes.h"
#include "render/gl.h"
#include "render/scene.h"
#include "render/texture.h"
#include "tests/level_fixture.h"

namespace {

constexpr int FRAMES = 1000;
constexpr int PLACED_RINGS = MAX_OBJECTS - 868;

// Scancodes of the arrows and Left Ctrl.
constexpr int KEY_RIGHT = 79;
constexpr int KEY_LEFT = 80;
constexpr int KEY_UP = 82;
constexpr int KEY_A = 224;

KeyState keys[512] = {};

// A moment on both clocks, in microseconds.
struct Stamp {
    double wall;
    double cpu;
};

Stamp now()
{
    timespec wall{};
    timespec cpu{};
    clock_gettime(CLOCK_MONOTONIC, &wall);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return {static_cast<double>(wall.tv_sec) * 1e6 + static_cast<double>(wall.tv_nsec) * 1e-3,
            static_cast<double>(cpu.tv_sec) * 1e6 + static_cast<double>(cpu.tv_nsec) * 1e-3};
}

Stamp operator-(Stamp a, Stamp b) { return {a.wall - b.wall, a.cpu - b.cpu}; }

Stamp drawStart;
Stamp drawTime;
Stamp finishTime;

void timedPresenter()
{
    drawStart = now();
    renderGameFrame();
    const Stamp drawEnd = now();
    drawTime = drawEnd - drawStart;
    presentFrame();
    glFinish();
    finishTime = now() - drawEnd;
}

// The same rewrite drawLevel does for the frame just drawn.
void recolourWindow()
{
    const CellWindow window = levelCellWindow();
    for (int layer = 0; layer < level.layerCount; ++layer) {
        for (int32_t row = window.firstRow; row < window.rowEnd; ++row) {
            for (int32_t column = window.firstColumn; column < window.columnEnd; ++column) {
                LevelMesh& mesh = level.mesh(layer, row, column);
                if (mesh.vertexCount != 0 && !levelMeshOutOfView(mesh)) {
                    recolorLevelMesh(mesh, camera.x, camera.y, camera.z);
                }
            }
        }
    }
}

// The ground probes of the frame just drawn: one per ring, one for the
// player, each unless its shadow was out of view.
void probeShadows()
{
    GroundHit sink{};
    if (!shadowOutOfView(player.x, player.y, player.z, SHADOW_DROP, PLAYER_SHADOW_HALF_X, PLAYER_SHADOW_HALF_Z)) {
        sink = probeGroundBelow(player.x, player.y, player.z, SHADOW_DROP);
    }
    for (const GameObject& object : gameObjects) {
        if (object.active > 0 && object.type == OBJ_RING
            && !shadowOutOfView(object.x, object.y, object.z, SHADOW_DROP, RING_SHADOW_HALF_X, RING_SHADOW_HALF_Z)) {
            const GroundHit hit = probeGroundBelow(object.x, object.y, object.z, SHADOW_DROP);
            sink.hit = sink.hit || hit.hit;
        }
    }
    benchmark::DoNotOptimize(sink);
}

// Keys for frame n of the run: north across the plaza and up the stairs with
// jumps, then east and south-east along the valley, then back west.
void setKeysForFrame(int frame)
{
    std::fill(std::begin(keys), std::end(keys), 0);
    if (frame < 350) {
        keys[KEY_UP] = 1;
    } else if (frame < 600) {
        keys[KEY_RIGHT] = 1;
        keys[KEY_UP] = frame % 200 < 100;
    } else {
        keys[KEY_LEFT] = 1;
    }
    keys[KEY_A] = frame % 90 == 45;
}

bool started = false;

bool startGame()
{
    if (started) {
        return true;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!SDL_Init(SDL_INIT_VIDEO)) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return false;
    }
    const std::filesystem::path runDir = ZEPHYRO_RUN_DIR;
    std::filesystem::current_path(runDir);
    resetSettings();
    vsync = false;
    if (!createWindow()) {
        std::fprintf(stderr, "createWindow: %s\n", SDL_GetError());
        return false;
    }
    if (!loadAssets() || !loadLevel(START_LEVEL)) {
        std::fprintf(stderr, "%s\n", dataErrorMessage().c_str());
        return false;
    }
    loadLevelTextures();
    keyboardState = keys;
    std::printf("renderer: %s, window %d x %d\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                windowWidth, windowHeight);
    started = true;
    return true;
}

struct Phase {
    const char* name;
    std::vector<double> micros;
};

// Frames of the standing cases: the rings keep turning, nothing else moves.
constexpr int STANDING_FRAMES = 300;
constexpr int NOT_STANDING = -1;

// `count` rings in rows of 12, 6 units apart, from 24 units in front of the
// player at the start onwards, at its height: the camera behind it sees
// them all.
void placeRingsInView(int count)
{
    for (int i = 0; i < count; ++i) {
        placeObject(OBJ_RING, player.x + 6.0f * (static_cast<float>(i % 12) - 5.5f), player.y + 4.0f,
                    player.z + 24.0f + 6.0f * static_cast<float>(i / 12));
    }
}

int ringsInView()
{
    int seen = 0;
    for (const GameObject& object : gameObjects) {
        seen += object.active > 0 && object.type == OBJ_RING && !ringOutOfView(object.x, object.y, object.z);
    }
    return seen;
}

// What a case runs: the scripted run (standingRings NOT_STANDING), with the
// placement area filled or not, on the shipped level or a dense one of
// denseCells a side; or standing at the start with that many rings placed in
// view. Every case reports the same counters (the CSV output needs them).
struct FrameCase {
    bool fillPlacementArea = false;
    int denseCells = 0;
    int standingRings = NOT_STANDING;
};

void runFrames(benchmark::State& state, const FrameCase& scene)
{
    if (!startGame()) {
        state.SkipWithError("no window or no generated data");
        return;
    }
    if (scene.denseCells > 0)
        buildLevel(denseLevel(scene.denseCells));
    const bool standing = scene.standingRings != NOT_STANDING;
    Phase simulation{"sim", {}};
    Phase recolour{"recolour", {}};
    Phase probes{"probes", {}};
    Phase submission{"submit", {}};
    Phase finish{"finish", {}};
    Phase frameCpu{"frame_cpu", {}};
    Phase frameWall{"frame_wall", {}};
    std::vector<double> inView;
    for (auto _ : state) {
        // A fresh game each time: player, camera and objects from the start.
        resetGameFrame();
        resetPlayer();
        resetCamera();
        resetObjects();
        resetScene();
        setFramePresenter(timedPresenter);
        std::fill(std::begin(keys), std::end(keys), 0);
        runGameFrame();
        if (scene.fillPlacementArea) {
            // East of the plaza, off the run's path, on flat ground: every
            // ring stays and casts a shadow each frame.
            for (int i = 0; i < PLACED_RINGS; ++i) {
                placeObject(OBJ_RING, 60.0f + 8.0f * static_cast<float>(i % 16), 5.0f,
                            -60.0f + 8.0f * static_cast<float>(i / 16));
            }
        }
        if (standing)
            placeRingsInView(scene.standingRings);
        const int frames = standing ? STANDING_FRAMES : FRAMES;
        for (int frame = 0; frame < frames; ++frame) {
            if (!standing)
                setKeysForFrame(frame);
            const Stamp start = now();
            runGameFrame();
            const Stamp whole = now() - start;

            const Stamp recolourStart = now();
            recolourWindow();
            const Stamp recoloured = now() - recolourStart;
            const Stamp probeStart = now();
            probeShadows();
            const Stamp probed = now() - probeStart;

            simulation.micros.push_back((drawStart - start).cpu);
            recolour.micros.push_back(recoloured.cpu);
            probes.micros.push_back(probed.cpu);
            submission.micros.push_back(std::max(0.0, drawTime.cpu - recoloured.cpu - probed.cpu));
            finish.micros.push_back(finishTime.cpu);
            frameCpu.micros.push_back(whole.cpu);
            frameWall.micros.push_back(whole.wall);
            inView.push_back(ringsInView());
        }
        int rings = 0;
        for (const GameObject& object : gameObjects) {
            rings += object.type == OBJ_RING ? 1 : 0;
        }
        state.counters["rings_left"] = rings;
    }
    for (const Phase* phase : {&simulation, &recolour, &probes, &submission, &finish, &frameCpu, &frameWall}) {
        state.counters[std::string(phase->name) + "_med_us"] = percentile(phase->micros, 0.5);
        state.counters[std::string(phase->name) + "_p99_us"] = percentile(phase->micros, 0.99);
    }
    state.counters["rings_in_view"] = percentile(inView, 0.5);
    state.counters["fps_cpu"] = 1e6 / percentile(frameCpu.micros, 0.5);
    state.counters["fps_wall"] = 1e6 / percentile(frameWall.micros, 0.5);
    // The other cases run on the shipped level.
    if (scene.denseCells > 0 && !loadLevel(START_LEVEL))
        state.SkipWithError("the shipped level could not be loaded again");
}

void BM_GameFrame(benchmark::State& state) { runFrames(state, {}); }
void BM_GameFrameWithPlacedRings(benchmark::State& state) { runFrames(state, {true, 0, NOT_STANDING}); }
void BM_GameFrameDense(benchmark::State& state)
{
    runFrames(state, {false, static_cast<int>(state.range(0)), 0});
}

// The base: standing at the start with no placed ring.
void BM_GameFrameStanding(benchmark::State& state) { runFrames(state, {false, 0, 0}); }
void BM_GameFrameWithPlacedRingsInView(benchmark::State& state) { runFrames(state, {false, 0, PLACED_RINGS}); }
void BM_GameFrameRingsInView(benchmark::State& state)
{
    runFrames(state, {false, 0, static_cast<int>(state.range(0))});
}

BENCHMARK(BM_GameFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrameWithPlacedRings)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrameDense)->Arg(8)->Arg(24)->Arg(64)->Arg(96)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrameStanding)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrameWithPlacedRingsInView)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrameRingsInView)->Arg(1)->Arg(50)->Arg(100)->Arg(150)->Arg(PLACED_RINGS)->Iterations(1)->Unit(
    benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
