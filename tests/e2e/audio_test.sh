#!/usr/bin/env bash
# The game's sound through the real executable. Headless, --capture writes
# audio.wav beside the pictures, and ffmpeg makes a video with sound from the
# folder as the README shows (checked with ffprobe). In a window, SDL's dummy
# and disk audio drivers take the sound (the disk driver's file holds it); a
# driver that does not exist leaves the game silent with one line on stderr;
# --mute opens no device.
source "$(dirname "$0")/lib.sh"
e2e_use_xvfb "$@"
e2e_make_run_dir
cd "$RUN_DIR"
DEMO=Data/Demo.replay

# Headless capture: every 30th picture, the sound of every step.
status=0
"$ZEPHYRO_EXE" --headless --replay "$DEMO" --capture shots --every 30 >game.log 2>&1 || status=$?
[ "$status" -eq 0 ] || e2e_fail "the headless capture ended with status $status"
[ -f shots/audio.wav ] || e2e_fail "no shots/audio.wav"
[ ! -e shots/audio.wav.part ] || e2e_fail "audio.wav's temporary file was left behind"
[ ! -s game.log ] || e2e_fail "the headless capture wrote to stderr: $(cat game.log)"
# 2400 steps of 800 stereo 16-bit frames and the 44-byte header.
[ "$(stat -c %s shots/audio.wav)" -eq $((44 + 2400 * 800 * 4)) ] ||
    e2e_fail "audio.wav holds $(stat -c %s shots/audio.wav) bytes, not 2400 steps of sound"

# The README's recipe: pictures every 30 steps are 2 a second.
ffmpeg -v error -framerate 2 -pattern_type glob -i 'shots/frame-*.png' -i shots/audio.wav \
    -c:v libx264 -pix_fmt yuv420p -c:a aac -b:a 192k -shortest demo.mp4 >ffmpeg.log 2>&1 ||
    e2e_fail "ffmpeg could not make the video: $(cat ffmpeg.log)"
streams=$(ffprobe -v error -show_entries stream=codec_type,codec_name,sample_rate,channels -of csv=p=0 demo.mp4)
grep -qx 'h264,video' <<<"$streams" || e2e_fail "the video has no H.264 stream: $streams"
grep -qx 'aac,audio,48000,2' <<<"$streams" || e2e_fail "the video has no 48 kHz stereo sound: $streams"
duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 demo.mp4)
awk -v d="$duration" 'BEGIN { exit !(d > 39 && d < 41) }' || e2e_fail "the video lasts $duration s, not 40"
# The sound in the video is not silence.
loudest=$(ffmpeg -v info -i demo.mp4 -af volumedetect -f null - 2>&1 | sed -n 's/.*max_volume: \(-*[0-9.]*\) dB/\1/p')
awk -v v="$loudest" 'BEGIN { exit !(v > -20) }' || e2e_fail "the video's sound peaks at $loudest dB"
e2e_log "passed: audio.wav covers every step; ffmpeg made a 40 s video with its sound"

# A window with the dummy driver: sound goes to a device, nothing is said.
run_windowed()
{
    rm -f game.log
    e2e_start_game --replay "$DEMO" --frames 240 "$@"
    e2e_wait_window
    e2e_wait_exit 60
    [ "$GAME_STATUS" -eq 0 ] || e2e_fail "the game ended with status $GAME_STATUS"
}
SDL_AUDIODRIVER=dummy SDL_AUDIO_DRIVER=dummy run_windowed
[ ! -s game.log ] || e2e_fail "with the dummy audio driver the game wrote: $(cat game.log)"

# The disk driver writes what the game played (SDL2 and SDL3 name its file
# differently).
SDL_AUDIODRIVER=disk SDL_AUDIO_DRIVER=disk SDL_DISKAUDIOFILE=played.raw SDL_AUDIO_DISK_OUTPUT_FILE=played.raw run_windowed
[ -s played.raw ] || e2e_fail "the disk audio driver got no sound"
[ "$(tr -d '\0' <played.raw | head -c 1 | wc -c)" -eq 1 ] || e2e_fail "the disk audio driver got only silence"

# Muted: no device at all.
rm -f played.raw
SDL_AUDIODRIVER=disk SDL_AUDIO_DRIVER=disk SDL_DISKAUDIOFILE=played.raw SDL_AUDIO_DISK_OUTPUT_FILE=played.raw run_windowed --mute
[ ! -e played.raw ] || e2e_fail "--mute still opened the audio device"

# No such driver: silence, one line, the game plays on.
SDL_AUDIODRIVER=no_such_driver SDL_AUDIO_DRIVER=no_such_driver run_windowed
[ "$(grep -c '^zephyro: no sound: ' game.log)" -eq 1 ] && [ "$(wc -l <game.log)" -eq 1 ] ||
    e2e_fail "a missing audio driver should give one line, not: $(cat game.log)"
e2e_log "passed: dummy and disk drivers play, --mute opens none, a missing driver is one line"
