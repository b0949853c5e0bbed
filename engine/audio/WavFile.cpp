/*
 * Converts between AudioClip and RIFF/WAVE bytes. Reading walks the chunk list until the sample
 * data, checks that the format fields agree with each other, and only then converts samples;
 * 16-bit data stays integer in the clip and float data stays float. Writing builds the complete
 * file in memory, a 44-byte header and then the samples, before passing it on to be stored. Both
 * directions assemble numbers byte by byte, so the host's byte order does not matter.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/core/DurableFile.h"

namespace engine {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr uint32_t kMaxSampleRate = 384000;  // Hz; anything above is a damaged header

// Little-endian, and read by bytes because a chunk body may start at an address not aligned for
// wider types. Callers check that the bytes exist.
uint16_t u16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void put16(std::vector<unsigned char>& out, uint16_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
}
void put32(std::vector<unsigned char>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
}
// The tag must have at least four characters; exactly four are written, without the terminator,
// which is why "fmt " carries a space.
void putTag(std::vector<unsigned char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// Returns null so that parse() can set the error and leave in one statement.
std::shared_ptr<const AudioClip> fail(std::string& error, const std::string& source, std::string_view what) {
    error = fmt::format("{}: not a usable WAV file: {}", source, what);
    return nullptr;
}

}  // namespace

std::shared_ptr<const AudioClip> WavFile::read(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot open the file", path.string());
        return nullptr;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = fmt::format("{}: read error", path.string());
        return nullptr;
    }
    // parse() built the clip as a fresh non-const object, so naming it here is safe.
    auto clip = std::const_pointer_cast<AudioClip>(parse(bytes, path.string(), error));
    if (clip) clip->name = path.stem().string();
    return clip;
}

std::shared_ptr<const AudioClip> WavFile::parse(std::span<const unsigned char> bytes, const std::string& source,
                                                std::string& error) {
    // Bytes 4 to 7 hold the RIFF size, which is not checked; the chunk walk relies on the real
    // length of the buffer instead.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail(error, source, "no RIFF/WAVE header");

    bool haveFormat = false;
    uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t sampleRate = 0;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;

    size_t at = 12;
    // A chunk header takes 8 bytes, so fewer than 8 left over at the end are ignored.
    while (at + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + at;
        const uint32_t size = u32(chunk + 4);
        const size_t bodyAt = at + 8;
        // Subtracting from the buffer size cannot wrap, since the loop condition keeps bodyAt
        // within it; this also keeps the later additions to the position in range.
        if (size > bytes.size() - bodyAt)
            return fail(error, source,
                        fmt::format("chunk '{}' claims {} bytes but only {} remain (truncated file)",
                                    std::string(reinterpret_cast<const char*>(chunk), 4), size, bytes.size() - bodyAt));
        const unsigned char* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) return fail(error, source, "format chunk shorter than 16 bytes");
            format = u16(body);
            channels = u16(body + 2);
            sampleRate = u32(body + 4);
            blockAlign = u16(body + 12);
            bits = u16(body + 14);
            // The extensible form keeps the real format code at offset 24 of the body, so 26 bytes
            // are needed. Replacing the code here lets the checks below treat both forms alike.
            if (format == kFormatExtensible) {
                if (size < 26) return fail(error, source, "extensible format chunk too short");
                format = u16(body + 24);  // first two bytes of the sub-format GUID
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Requiring the format first means the walk can stop at the data chunk; whatever
            // follows it is never looked at.
            if (!haveFormat) return fail(error, source, "data chunk comes before the format chunk");
            data = body;
            dataSize = size;
            break;
        }
        // A body of 5 bytes at offset 20 puts the next header at 26, not 25. Unknown chunks are
        // skipped by the same step.
        at = bodyAt + size + (size & 1u);  // chunks are padded to an even size
    }

    if (!haveFormat) return fail(error, source, "no format chunk");
    if (!data) return fail(error, source, "no data chunk");
    if (channels != 1 && channels != 2)
        return fail(error, source, fmt::format("{} channels (only mono and stereo are supported)", channels));
    if (sampleRate == 0 || sampleRate > kMaxSampleRate)
        return fail(error, source, fmt::format("sample rate {} Hz is out of range", sampleRate));
    const bool pcm16 = format == kFormatPcm && bits == 16;
    const bool float32 = format == kFormatFloat && bits == 32;
    if (!pcm16 && !float32)
        return fail(error, source,
                    fmt::format("sample format {} with {} bits (only 16-bit PCM and 32-bit float are supported)",
                                format, bits));
    const size_t bytesPerSample = bits / 8u;
    // 16-bit stereo must give 2 * 2 = 4. Passing this check also proves blockAlign is not zero,
    // which the remainder below depends on.
    if (blockAlign != channels * bytesPerSample)
        return fail(error, source,
                    fmt::format("block align {} does not match {} channels of {} bits", blockAlign, channels, bits));
    if (dataSize % blockAlign != 0)
        return fail(error, source, fmt::format("data size {} is not a whole number of frames", dataSize));

    auto clip = std::make_shared<AudioClip>();
    clip->channels = channels;
    clip->sampleRate = static_cast<int>(sampleRate);
    // Counts single samples, not frames: 400 bytes of 16-bit stereo are 200 samples in 100 frames.
    const size_t count = dataSize / bytesPerSample;
    if (pcm16) {
        clip->pcm16.resize(count);
        for (size_t i = 0; i < count; ++i) clip->pcm16[i] = static_cast<int16_t>(u16(data + i * bytesPerSample));
        return clip;
    }
    clip->samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t raw = u32(data + i * bytesPerSample);
        float v;
        // Copying the bits is the defined way to reinterpret them as a float.
        std::memcpy(&v, &raw, sizeof v);
        clip->samples[i] = std::isfinite(v) ? v : 0.0f;  // one NaN would poison the whole mix
    }
    return clip;
}

// Takes clips of either storage, since samples are fetched through clip.sample(). The clip's
// sample rate is written as it is, without the range check that parse() makes.
bool WavFile::write(const std::filesystem::path& path, const AudioClip& clip, WavFormat format, std::string& error) {
    if (clip.channels != 1 && clip.channels != 2) {
        error = fmt::format("{}: cannot write clip '{}' with {} channels", path.string(), clip.name, clip.channels);
        return false;
    }
    const uint16_t bits = format == WavFormat::Pcm16 ? 16 : 32;
    const uint16_t blockAlign = static_cast<uint16_t>(clip.channels * bits / 8);
    const size_t frames = clip.frames();
    const uint32_t dataSize = static_cast<uint32_t>(frames * blockAlign);

    std::vector<unsigned char> out;
    out.reserve(44 + dataSize);
    putTag(out, "RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36.
    put32(out, 36 + dataSize);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, format == WavFormat::Pcm16 ? kFormatPcm : kFormatFloat);
    put16(out, static_cast<uint16_t>(clip.channels));
    put32(out, static_cast<uint32_t>(clip.sampleRate));
    // Bytes per second: 44100 Hz in 16-bit stereo gives 44100 * 4 = 176400.
    put32(out, static_cast<uint32_t>(clip.sampleRate) * blockAlign);
    put16(out, blockAlign);
    put16(out, bits);
    putTag(out, "data");
    put32(out, dataSize);
    for (size_t i = 0; i < frames * static_cast<size_t>(clip.channels); ++i) {
        const float s = clip.sample(i);
        if (format == WavFormat::Pcm16) {
            // The same scale as reading (x / 32768), so a round trip is exact to half a step.
            const float c = std::isfinite(s) ? s : 0.0f;
            // Clamping comes before narrowing, because 1.0 scales to 32768, one more than int16_t
            // holds, and would wrap to the lowest value. It becomes 32767, while -1.0 fits exactly
            // as -32768.
            const long v = std::clamp(std::lround(c * 32768.0f), -32768L, 32767L);
            put16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
        } else {
            // Float samples keep their exact bits, including values outside [-1, 1] and non-finite
            // ones; parse() turns the latter into 0 when the file is read back.
            uint32_t raw;
            std::memcpy(&raw, &s, sizeof raw);
            put32(out, raw);
        }
    }

    // Replaced whole, so that a build stopped midway never leaves a cut-off sound behind.
    return DurableFile::write(path, std::string_view(reinterpret_cast<const char*>(out.data()), out.size()), error);
}

}  // namespace engine
