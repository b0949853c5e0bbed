#pragma once
// A recorded session (`hunt play --record FILE`), as kept on disk: what it started from, every
// input with its frame, and how it ended. docs/modules/app.md describes the format.
//
//   hunt-replay 1\n               the format and its version
//   {header}\n                     JSON: game version, seed, fps, settings, starting store ...
//   N\n                            the byte length of the frame stream that follows
//   <N bytes of frames>
//   {ending}\n                     JSON: frames, the summary line and the final store
//   crc32 XXXXXXXX\n               of every byte before this line
//
// The frames are op codes: a run of frames without input is one op with its length, a frame's
// inputs come before it, and its time step is written only when it changes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/InputTap.h"

namespace app {

constexpr int kReplayFormat = 1;
// The game's version: a replay of another version is refused, since its play may differ.
extern const char* const kGameVersion;

struct ReplayFile {
    nlohmann::json header;
    std::string frames;  // the encoded stream
    nlohmann::json ending;
};

// The file's bytes.
std::string encodeReplay(const ReplayFile& replay);
// The replay in `bytes`, or none with what is wrong in `fault` (the stream is decoded once, so
// that a damaged one is refused before anything plays).
std::optional<ReplayFile> parseReplay(std::string_view bytes, std::string& fault);
// The checksum the last line carries (CRC-32, as zlib's), of the bytes before it.
uint32_t replayChecksum(std::string_view bytes);
// Reads and checks `path`; the error names the file and the fault.
std::optional<ReplayFile> readReplay(const std::string& path, std::string& error);
bool writeReplay(const std::string& path, const ReplayFile& replay, std::string& error);

// One frame as recorded: the inputs that came before it and its time step.
struct ReplayFrame {
    std::vector<engine::TapEvent> inputs;
    double dt = 0.0;
    bool bare = false;  // stepped alone (the end sequence), without the bot's menu walk after it
};

// A time step as the file keeps it (whole microseconds); the recording steps with this value too.
double replayStep(double dt);

class ReplayFrameWriter {
public:
    explicit ReplayFrameWriter(double fixedStep) : step_(fixedStep) {}
    void frame(const std::vector<engine::TapEvent>& inputs, double dt, bool bare);
    // The stream, ended.
    std::string finish();
    uint64_t frames() const { return frames_; }

private:
    void flushRun();
    std::string out_;
    double step_;
    int64_t micros_ = -1;  // the step in force as written; -1: the fixed step
    uint64_t run_ = 0;     // frames without input not yet written
    bool runBare_ = false;
    uint64_t frames_ = 0;
};

class ReplayFrameReader {
public:
    ReplayFrameReader(std::string_view frames, double fixedStep) : in_(frames), step_(fixedStep) {}
    // The next frame; false at the end of the stream or at a fault (then `fault()` says which).
    bool next(ReplayFrame& frame);
    const std::string& fault() const { return fault_; }
    bool ended() const { return ended_; }

private:
    bool fail(const std::string& why);
    std::string_view in_;
    size_t at_ = 0;
    double step_;
    int64_t micros_ = -1;  // the step in force; -1: the fixed step
    uint64_t run_ = 0;     // frames left of a run
    bool runBare_ = false;
    bool ended_ = false;
    std::string fault_;
};

}  // namespace app
