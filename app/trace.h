// The trace of a run: one CSV line of the player, its animation and the
// camera per frame step.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

constexpr const char* TRACE_HEADER =
    "frame,mode,x,y,z,speed,direction,velocityY,airborne,airMode,freeFly,clip,clipPos,cameraX,cameraY,cameraZ";

struct TraceRow {
    uint64_t frame = 0;
    int32_t mode = 0;
    float x = 0, y = 0, z = 0;
    float speed = 0;
    int32_t direction = 0;
    float velocityY = 0;
    int32_t airborne = 0;
    int32_t airMode = 0;
    int32_t freeFly = 0;
    int32_t clip = 0;
    int32_t clipPos = 0;
    float cameraX = 0, cameraY = 0, cameraZ = 0;
};

// One line without its line feed. Floats are written with nine significant
// digits, so each reads back to the same float.
std::string formatTraceRow(const TraceRow& row);

// The row of the game state after frame step `frame`, run in `mode`.
TraceRow sampleTrace(uint64_t frame, int32_t mode);

// Writes `line` and its line feed and flushes it, so that a watcher (or a
// test) sees how far the run is. False when any of it could not be written
// (a full disk): the file then lacks rows and must not be kept.
bool writeTraceLine(std::FILE* file, const std::string& line);
