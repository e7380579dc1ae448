/*
 * Turns interleaved PCM samples into a complete Ogg Vorbis stream held in memory. Samples enter
 * the analysis state in chunks, leave it as blocks, become packets through the bitrate manager,
 * and are packed into pages that are appended to the result. The three header packets must precede
 * the audio, and a zero-length write must follow the last samples to end the stream.
 */
#include "datagen/ogg_encode.h"

#include <vorbis/vorbisenc.h>

namespace {

// Any fixed number will do; a random one would change the file each run.
constexpr int STREAM_SERIAL = 0x5A3D0001;
constexpr int BLOCK_FRAMES = 1024;

// The page's pointers refer to memory owned by the stream state, so the bytes are copied before
// the next call on it.
void appendPage(std::vector<uint8_t>& bytes, const ogg_page& page)
{
    bytes.insert(bytes.end(), page.header, page.header + page.header_len);
    bytes.insert(bytes.end(), page.body, page.body + page.body_len);
}

} // namespace

std::vector<uint8_t> encodeOggVorbis(const PcmSound& sound, float quality)
{
    std::vector<uint8_t> bytes;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, static_cast<long>(sound.channels), static_cast<long>(sound.sampleRate),
                               quality) != 0) {
        vorbis_info_clear(&info);
        return bytes;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "make_data");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, STREAM_SERIAL);

    ogg_packet header;
    ogg_packet commentHeader;
    ogg_packet codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // The headers on pages of their own, as the format asks.
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage(bytes, page);

    const uint64_t frames = sound.frames();
    uint64_t done = 0;
    bool ended = false;
    while (!ended) {
        const uint64_t left = frames - done;
        // For 2500 frames the counts are 1024, 1024, 452 and then 0.
        const int count = left < BLOCK_FRAMES ? static_cast<int>(left) : BLOCK_FRAMES;
        if (count == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, count);
            for (int i = 0; i < count; ++i) {
                // The input is interleaved and the encoder's buffer has one array per channel: in
                // stereo, frame 3 of channel 1 is samples[7].
                for (uint32_t channel = 0; channel < sound.channels; ++channel)
                    buffer[channel][i] = sound.samples[(done + static_cast<uint64_t>(i)) * sound.channels + channel] /
                                         32768.0f;
            }
            vorbis_analysis_wrote(&dsp, count);
            done += static_cast<uint64_t>(count);
        }
        // A chunk may yield no block yet, since the encoder holds samples back until it has enough
        // to analyse.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(bytes, page);
                    if (ogg_page_eos(&page))
                        ended = true;
                }
            }
        }
        // Without an end-of-stream page the loop would keep coming back with count 0, so the
        // remainder is flushed and the loop stopped here.
        if (count == 0 && !ended) {
            while (ogg_stream_flush(&stream, &page) != 0)
                appendPage(bytes, page);
            ended = true;
        }
    }
    // The info goes last because the analysis state points to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return bytes;
}
