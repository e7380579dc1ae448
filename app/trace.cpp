/*
 * Turns the live game state into lines of a CSV trace. sampleTrace copies the player, animation
 * and camera globals into a TraceRow, formatTraceRow makes text of it, and writeTraceLine puts
 * that text and its line feed into the file.
 */
#include "app/trace.h"

#include <cstdio>

#include "game/animation.h"
#include "game/camera.h"
#include "game/control.h"
#include "game/player.h"

std::string formatTraceRow(const TraceRow& row)
{
    char line[512];
    // The values must stay in the order of TRACE_HEADER's names, since nothing else ties a value
    // to its column. The cast of `frame` matches %llu on platforms where uint64_t is another type.
    std::snprintf(line, sizeof line, "%llu,%d,%.9g,%.9g,%.9g,%.9g,%d,%.9g,%d,%d,%d,%d,%d,%.9g,%.9g,%.9g",
                  static_cast<unsigned long long>(row.frame), row.mode, static_cast<double>(row.x),
                  static_cast<double>(row.y), static_cast<double>(row.z), static_cast<double>(row.speed),
                  row.direction, static_cast<double>(row.velocityY), row.airborne, row.airMode, row.freeFly, row.clip,
                  row.clipPos, static_cast<double>(row.cameraX), static_cast<double>(row.cameraY),
                  static_cast<double>(row.cameraZ));
    return line;
}

bool writeTraceLine(std::FILE* file, const std::string& line)
{
    const bool written = std::fputs(line.c_str(), file) >= 0 && std::fputc('\n', file) != EOF;
    // The flush runs even after a failed write, and its result counts too: buffered text may meet
    // a full disk only here.
    return std::fflush(file) == 0 && written;
}

TraceRow sampleTrace(uint64_t frame, int32_t mode)
{
    TraceRow row;
    row.frame = frame;
    row.mode = mode;
    row.x = player.x;
    row.y = player.y;
    row.z = player.z;
    row.speed = player.speed;
    row.direction = player.direction;
    row.velocityY = player.velocityY;
    row.airborne = player.airborne;
    row.airMode = player.airMode;
    row.freeFly = freeFlyMode;
    // The clip being played into and its position in that clip's frame list.
    row.clip = characterAnimation.toClip;
    row.clipPos = characterAnimation.toPos;
    row.cameraX = camera.x;
    row.cameraY = camera.y;
    row.cameraZ = camera.z;
    return row;
}
