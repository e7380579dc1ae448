/*
 * Runs one command-line session from a single file-wide state object. prepareRunSession fills it
 * and opens the outputs, and startRunSession settles the first mode and where the keys come from.
 * Each frame step is then bracketed by beginFrameStep and endFrameStep, while takeKeyboardEvents
 * notes presses for the next step and captureFrame queues pictures. finishRunSession renames the
 * finished part files to their real names and clears the state, so whatever needs the options or
 * flags has to run before it.
 */
#include "app/run_session.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "app/audio.h"
#include "app/button_keys.h"
#include "app/buttons.h"
#include "app/game_mode.h"
#include "app/capture_writer.h"
#include "app/platform.h"
#include "app/settings.h"
#include "app/trace.h"
#include "assets/file_bytes.h"
#include "assets/file_platform.h"
#include "assets/replay_file.h"
#include "render/frame_pixels.h"

namespace {

constexpr const char* PART_SUFFIX = ".part";

struct RunSession {
    Options options;
    bool active = false;
    bool replaying = false;
    bool recording = false;
    Replay replay;
    // Position in the replay: the run being played and how many of its frames were already handed
    // out. nextReplayFrame moves both.
    size_t runIndex = 0;
    uint32_t runOffset = 0;
    // Built up in memory during the run; finishRunSession turns it into text and writes it in one
    // go.
    Replay record;
    std::vector<uint8_t> pendingPresses;
    // Owned by the session. Null when no trace was asked for, and again after a failed write,
    // which is how endFrameStep stops tracing.
    std::FILE* trace = nullptr;
    bool over = false;
    // frameCount counts finished frame steps and numbers the trace rows; presentedCount counts
    // frames offered for capture and only serves the captureEvery interval.
    uint64_t frameCount = 0;
    uint64_t presentedCount = 0;
    bool captureFailed = false;
    bool traceFailed = false;
    // What was on disk before the run, so that discardRunStart removes only what the run itself
    // created.
    bool settingsExisted = false;
    bool captureDirExisted = false;
};

RunSession session;

std::string partPath(const std::string& path) { return path + PART_SUFFIX; }

void removePart(const std::string& path)
{
    // An empty path means the option was not given; without this test a file named just ".part"
    // would be removed.
    if (!path.empty())
        std::remove(partPath(path).c_str());
}

// The result is false every time, so a caller can print and refuse in one return statement.
bool fail(const std::string& message)
{
    std::fprintf(stderr, "zephyro: %s\n", message.c_str());
    return false;
}

// Opened, empty, at start, so that an unwritable place is refused before the
// run; the file gets its name only when the run has ended well.
bool openPart(const char* option, const std::string& path, std::FILE** kept)
{
    std::FILE* file = std::fopen(partPath(path).c_str(), "wb");
    if (!file)
        return fail(std::string(option) + " " + path + ": cannot write " + partPath(path) + " (" +
                    std::strerror(errno) + ")");
    // With `kept` the caller owns the open file. Without it the opening is only a test, and the
    // file is opened again when there is something to write.
    if (kept)
        *kept = file;
    else
        std::fclose(file);
    return true;
}

bool finishPart(const std::string& path)
{
    if (replaceFile(partPath(path), path))
        return true;
    fail("cannot rename " + partPath(path) + " to " + path + " (" + std::strerror(errno) + ")");
    return false;
}

bool replayAtEnd() { return session.runIndex >= session.replay.runs.size(); }

// Needs replayAtEnd() to be false, as the index is not checked. For runs of 3 and 1 frames, the
// third call moves to run 1 at offset 0 and the fourth moves to index 2, which is the end. The run
// is taken before the index moves, so the frame returned is still the old run's.
const ReplayFrame& nextReplayFrame()
{
    const ReplayRun& run = session.replay.runs[session.runIndex];
    if (++session.runOffset >= run.count) {
        session.runIndex++;
        session.runOffset = 0;
    }
    return run.frame;
}

// Equal neighbours share one entry: frames A, A, B are stored as A with count 2 and B with count
// 1.
void recordFrame(const ReplayFrame& frame)
{
    std::vector<ReplayRun>& runs = session.record.runs;
    if (!runs.empty() && sameReplayFrame(runs.back().frame, frame)) {
        runs.back().count++;
        return;
    }
    runs.push_back(ReplayRun{frame, 1});
}

// The replay ran out: a headless run ends, a windowed one goes on with the
// keyboard.
void leaveReplay()
{
    session.replaying = false;
    if (session.options.headless) {
        session.over = true;
        return;
    }
    useKeySource(session.recording ? KeySource::Recording : KeySource::Live);
}

// Reported once: a full disk would otherwise print on every frame.
void reportCaptureFailure(const std::string& error)
{
    if (session.captureFailed)
        return;
    session.captureFailed = true;
    fail("--capture: " + error + "; no more frames are saved");
}

} // namespace

bool prepareRunSession(const Options& options)
{
    resetRunSession();
    session.options = options;
    session.active = true;
    std::error_code ignored;
    session.settingsExisted = std::filesystem::exists(SETTINGS_FILE, ignored);
    session.captureDirExisted = !options.captureDir.empty() && std::filesystem::exists(options.captureDir, ignored);
    // The replay is read before any output is opened, so a bad one leaves no part file behind.
    if (!options.replayPath.empty()) {
        std::vector<uint8_t> bytes;
        std::string fault;
        if (!readFileBytes(options.replayPath, bytes, fault))
            return fail("--replay " + fault);
        if (!readReplay(bytes.data(), bytes.size(), options.replayPath.c_str(), session.replay, fault))
            return fail(fault);
        session.replaying = true;
    }
    if (!options.tracePath.empty()) {
        if (!openPart("--trace", options.tracePath, &session.trace))
            return false;
        if (!writeTraceLine(session.trace, TRACE_HEADER)) {
            // Saved first, because closing and removing the files in finishRunSession can change
            // errno.
            const int error = errno;
            finishRunSession(false);
            return fail("--trace " + options.tracePath + ": cannot write " + partPath(options.tracePath) + " (" +
                        std::strerror(error) + ")");
        }
    }
    // If this fails, finishRunSession(false) also closes and removes the trace part opened above.
    if (!options.recordPath.empty() && !openPart("--record", options.recordPath, nullptr)) {
        finishRunSession(false);
        return false;
    }
    if (!options.captureDir.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options.captureDir, error);
        // create_directories returns false for a folder that already exists, so the error code is
        // tested and not its result.
        if (error || !std::filesystem::is_directory(options.captureDir, error)) {
            finishRunSession(false);
            return fail("--capture " + options.captureDir + ": cannot create the folder (" +
                        (error ? error.message() : "a file of that name is in the way") + ")");
        }
        // Started last: nothing after this point in the function can refuse the run.
        setAudioCapture(options.captureDir);
        startCaptureWriter(captureWorkerCount());
    }
    session.recording = !options.recordPath.empty();
    return true;
}

// Reads the options kept by prepareRunSession, so it has to come after that call.
void chooseVideoDriver()
{
    if (session.options.headless)
        selectHeadlessVideo();
}

bool startRunSession(uint64_t digest, int32_t& mode)
{
    const Replay& replay = session.replay;
    // A replay that carries no digest is accepted without comparison.
    if (session.replaying && replay.hasDigest && replay.digest != digest) {
        const std::string message = session.options.replayPath + ": recorded with other data or mods (its data " +
                                    formatDigest(replay.digest) + ", this game's " + formatDigest(digest) + ")";
        if (!session.options.force)
            return fail(message + "; play it anyway with --force");
        // Used only to print the warning; its false result is dropped and the run goes on.
        fail(message + "; played anyway (--force)");
    }
    if (session.replaying && replay.start != REPLAY_START_UNSET)
        mode = replay.start == REPLAY_START_GAME ? MODE_GAME : MODE_TITLE;

    // Filled in after the replay has had its say on `mode`, so a recording made from a replay
    // starts in the same mode as that replay.
    session.record.hasDigest = true;
    session.record.digest = digest;
    session.record.start = mode == MODE_GAME ? REPLAY_START_GAME : REPLAY_START_TITLE;
    if (session.replaying)
        useKeySource(KeySource::Replay);
    else if (session.recording)
        useKeySource(KeySource::Recording);
    // A replay without frames ends here, before beginFrameStep could ask for a frame from an empty
    // list.
    if (session.replaying && replayAtEnd())
        leaveReplay();
    return true;
}

bool runSessionActive() { return session.active; }

bool runSessionHeadless() { return session.active && session.options.headless; }

bool runSessionDraws() { return !session.active || !session.options.noDraw; }

bool runSessionForcesFrame(bool running)
{
    if (!session.active)
        return false;
    return session.options.headless || (session.recording && !running);
}

bool runSessionOver() { return session.over; }

PassEvents beginFrameStep()
{
    PassEvents presses;
    ReplayFrame frame;
    if (session.replaying) {
        frame = nextReplayFrame();
        // Only the replay's presses are returned to the loop; the keyboard's already reached it
        // through takeKeyboardEvents.
        for (uint8_t press : frame.presses)
            presses.push_back(PassEvent{PassEventKind::GlobalKey, press});
    }
    const uint16_t held = beginStepKeys(frame.held);
    if (session.recording) {
        // The buttons beginStepKeys reports are recorded, whichever source they came from, so
        // playing and recording can be combined.
        frame.held = held;
        frame.presses.insert(frame.presses.end(), session.pendingPresses.begin(), session.pendingPresses.end());
        // Cleared so that a press is recorded with one frame only.
        session.pendingPresses.clear();
        recordFrame(frame);
    }
    return presses;
}

// The step is counted first, so the first trace row is number 1. The replay's end is tested after
// the step, which lets its last frame play in full, and a limit of 3 ends the run after the third
// step.
void endFrameStep(int32_t mode)
{
    session.frameCount++;
    if (session.trace && !writeTraceLine(session.trace, formatTraceRow(sampleTrace(session.frameCount, mode)))) {
        // Said at once; the run goes on, and ends with EXIT_OUTPUT_FAILED.
        fail("--trace " + session.options.tracePath + ": cannot write (" + std::strerror(errno) +
             "); the trace is not kept");
        session.traceFailed = true;
        // Closed only after the message above has used errno, and before the removal, since
        // Windows does not delete a file that is still open this way.
        std::fclose(session.trace);
        session.trace = nullptr;
        removePart(session.options.tracePath);
    }
    if (session.replaying && replayAtEnd())
        leaveReplay();
    if (session.options.frameLimit != 0 && session.frameCount >= session.options.frameLimit)
        session.over = true;
}

PassEvents takeKeyboardEvents(const PassEvents& events)
{
    if (!session.active)
        return events;
    PassEvents taken;
    for (const PassEvent& event : events) {
        if (event.kind == PassEventKind::Quit) {
            if (session.recording)
                session.pendingPresses.push_back(REPLAY_PRESS_ESCAPE);
        } else if (event.kind == PassEventKind::GlobalKey) {
            // Dropped before it is noted, so a recording made during a replay does not pick up
            // keys the game never acted on.
            if (session.replaying && event.press != REPLAY_PRESS_ESCAPE)
                continue;
            if (session.recording)
                session.pendingPresses.push_back(event.press);
        }
        taken.push_back(event);
    }
    return taken;
}

void captureFrame()
{
    if (!session.active || session.options.captureDir.empty() || session.captureFailed)
        return;
    session.presentedCount++;
    // With captureEvery at 3, presented frames 3, 6 and 9 are saved. The value must not be 0, as
    // it divides here.
    if (session.presentedCount % session.options.captureEvery != 0)
        return;
    CaptureFrame frame;
    readFramePixels(frame.width, frame.height, frame.rgb);
    // Named after the frame step that presents it, as the trace counts them.
    char name[32];
    // endFrameStep has not counted this step yet, hence the 1 added: after 41 finished steps the
    // name is frame-000042.png. Even a 20-digit number fits, taking 31 of the 32 bytes.
    std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(session.frameCount + 1));
    frame.path = (std::filesystem::path(session.options.captureDir) / name).generic_string();
    std::string error;
    if (!queueCapture(std::move(frame), error))
        reportCaptureFailure(error);
}

bool finishCaptures()
{
    std::string error;
    if (!stopCaptureWriter(error))
        reportCaptureFailure(error);
    // Returns the lasting flag and not the result of this stop, so a capture that failed earlier
    // in the run still counts.
    return !session.captureFailed;
}

// Must run while the session still holds its flags: in a cleared session settingsExisted is false,
// and the settings file would be taken for one the run had created.
void discardRunStart()
{
    std::error_code ignored;
    if (!session.settingsExisted)
        std::filesystem::remove(SETTINGS_FILE, ignored);
    // Only an empty folder is removed: remove() refuses any other.
    if (!session.options.captureDir.empty() && !session.captureDirExisted)
        std::filesystem::remove(session.options.captureDir, ignored);
}

bool finishRunSession(bool started)
{
    // Comes first because stopping the writer can still set captureFailed, which the next line
    // reads.
    finishCaptures();
    bool complete = !session.traceFailed && !session.captureFailed;
    if (!finishAudioCapture(started))
        complete = false;
    if (session.trace) {
        // Buffered rows may reach the disk only at the close, so its result decides whether the
        // trace is whole.
        const bool written = std::fclose(session.trace) == 0;
        session.trace = nullptr;
        if (started && !written)
            fail("--trace " + session.options.tracePath + ": cannot write the trace");
        // finishPart stands left of the && so that the trace is still renamed when another output
        // has failed.
        if (started && written)
            complete = finishPart(session.options.tracePath) && complete;
        else
            removePart(session.options.tracePath);
        complete = complete && written;
    }
    if (!session.options.recordPath.empty()) {
        bool written = false;
        if (started) {
            const std::string text = writeReplay(session.record);
            std::FILE* file = std::fopen(partPath(session.options.recordPath).c_str(), "wb");
            if (file) {
                written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
                // fclose stands first so that the file is closed even after a short write.
                written = std::fclose(file) == 0 && written;
            }
        }
        if (written)
            complete = finishPart(session.options.recordPath) && complete;
        else {
            if (started)
                fail("--record " + session.options.recordPath + ": cannot write the recording");
            removePart(session.options.recordPath);
            complete = false;
        }
    }
    // Gives the keys back to the player, also after a headless replay, which ends without changing
    // the source.
    if (session.active)
        useKeySource(KeySource::Live);
    session = RunSession{};
    return complete;
}

// Drops the session without finishing it: the writer is stopped and the trace closed, but no part
// file is renamed or removed and the key source stays as it is.
void resetRunSession()
{
    std::string ignored;
    stopCaptureWriter(ignored);
    if (session.trace)
        std::fclose(session.trace);
    session = RunSession{};
}
