// The encoding of captured frames: the six README pictures (640 x 480 frames
// of the demo) encoded as PNG, fast (what --capture uses) and compact (the
// generated data's encoder), one picture per iteration in turn. The counters
// give the encoded size as a share of the raw pixels. The writer's code is
// the same API in every build, so this file can be built against an older
// checkout to compare the two:
//
//   LP_NUM_THREADS=0 bench_capture_encode --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "assets/file_bytes.h"
#include "assets/image_decode.h"
#include "assets/png_write.h"

namespace {

struct Frame {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;
};

const std::vector<Frame>& frames()
{
    static const std::vector<Frame> loaded = [] {
        std::vector<Frame> out;
        for (const char* name : {"title", "menu", "level", "spring", "jump", "free-fly"}) {
            const std::string path = std::string(ZEPHYRO_SOURCE_DIR) + "/docs/" + name + ".png";
            std::vector<uint8_t> bytes;
            std::string error;
            RgbaImage image;
            if (!readFileBytes(path, bytes, error) || !decodeRgbaImage(bytes.data(), bytes.size(), image)) {
                std::fprintf(stderr, "bench_capture_encode: cannot read %s\n", path.c_str());
                std::exit(1);
            }
            Frame frame{image.width, image.height, {}};
            frame.rgb.reserve(static_cast<size_t>(image.width) * image.height * 3);
            for (size_t p = 0; p < image.pixels.size(); p += 4)
                frame.rgb.insert(frame.rgb.end(), image.pixels.begin() + static_cast<long>(p),
                                 image.pixels.begin() + static_cast<long>(p + 3));
            out.push_back(std::move(frame));
        }
        return out;
    }();
    return loaded;
}

void encodeFrames(benchmark::State& state, PngEncoding encoding)
{
    const std::vector<Frame>& all = frames();
    std::vector<uint8_t> png;
    size_t index = 0;
    size_t rawBytes = 0;
    size_t encodedBytes = 0;
    for (auto _ : state) {
        const Frame& frame = all[index];
        index = (index + 1) % all.size();
        if (!encodePng(frame.rgb.data(), frame.rgb.size(), frame.width, frame.height, 3, png, encoding)) {
            state.SkipWithError("encodePng failed");
            return;
        }
        benchmark::DoNotOptimize(png.data());
        rawBytes += frame.rgb.size();
        encodedBytes += png.size();
    }
    state.counters["size_share"] = rawBytes == 0 ? 0.0 : static_cast<double>(encodedBytes) / rawBytes;
    state.SetBytesProcessed(static_cast<int64_t>(rawBytes));
}

void BM_EncodeCaptureFast(benchmark::State& state) { encodeFrames(state, PngEncoding::FAST); }
void BM_EncodeCaptureCompact(benchmark::State& state) { encodeFrames(state, PngEncoding::COMPACT); }

} // namespace

BENCHMARK(BM_EncodeCaptureFast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeCaptureCompact)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
