/*
 * Turns Ogg Vorbis data into an AudioClip of interleaved float samples. read() loads the whole
 * file into memory and hands the bytes to parse(), then names the result. parse() checks the
 * stream's format and length before it decodes in chunks, and each exit after a successful open
 * closes the decoder first.
 */
#include "engine/audio/OggFile.h"

#include <climits>
#include <fstream>
#include <iterator>
#include <vector>

#include <fmt/format.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {

namespace {
// Longer sounds than the game has (its music loop is under a minute) are refused before decoding.
constexpr unsigned kMaxFrames = 44100u * 60u * 10u;
}  // namespace

std::shared_ptr<const AudioClip> OggFile::read(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot be opened", path.string());
        return nullptr;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto clip = parse(bytes, path.string(), error);
    if (!clip) return nullptr;
    // parse() returns a pointer to const, so the name is set on a copy of the clip; the samples
    // are copied along with it.
    auto named = std::make_shared<AudioClip>(*clip);
    named->name = path.stem().string();
    return named;
}

std::shared_ptr<const AudioClip> OggFile::parse(std::span<const unsigned char> bytes, const std::string& source,
                                                std::string& error) {
    // stb_vorbis takes the length as an int, so the size is checked before it is narrowed. The
    // decoder reads from these bytes in place, and they must stay alive until it is closed.
    if (bytes.size() > size_t(INT_MAX)) {
        error = fmt::format("{}: too large", source);
        return nullptr;
    }
    int code = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &code, nullptr);
    if (!v) {
        error = fmt::format("{}: not an Ogg Vorbis file (stb_vorbis error {})", source, code);
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    auto clip = std::make_shared<AudioClip>();
    clip->channels = info.channels;
    clip->sampleRate = int(info.sample_rate);
    if ((info.channels != 1 && info.channels != 2) || info.sample_rate < 8000 || info.sample_rate > 192000) {
        error = fmt::format("{}: {} channels at {} Hz (mono or stereo, 8 to 192 kHz are played)", source, info.channels,
                            info.sample_rate);
        stb_vorbis_close(v);
        return nullptr;
    }
    const unsigned frames = stb_vorbis_stream_length_in_samples(v);
    // The limit counts frames, not time: 26,460,000 frames last ten minutes at 44.1 kHz but about
    // 551 seconds at 48 kHz.
    if (frames > kMaxFrames) {
        error = fmt::format("{}: {} frames, longer than the {} a clip may have", source, frames, kMaxFrames);
        stb_vorbis_close(v);
        return nullptr;
    }
    clip->samples.reserve(size_t(frames) * size_t(info.channels));
    std::vector<float> chunk(4096 * size_t(info.channels));
    for (;;) {
        // The size passed in counts floats, while the result counts frames per channel: a full
        // stereo chunk passes 8192 and gets 4096 back, hence the multiplication below.
        const int got = stb_vorbis_get_samples_float_interleaved(v, info.channels, chunk.data(), int(chunk.size()));
        if (got <= 0) break;
        clip->samples.insert(clip->samples.end(), chunk.begin(), chunk.begin() + size_t(got) * size_t(info.channels));
        // Bounds the decoded amount as well as the declared length. The loop ends at most one
        // chunk past the limit, and what was decoded is kept.
        if (clip->frames() > kMaxFrames) break;
    }
    stb_vorbis_close(v);
    if (clip->samples.empty()) {
        error = fmt::format("{}: holds no audio", source);
        return nullptr;
    }
    return clip;
}

}  // namespace engine
