#include "app/ReplayFile.h"

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/DurableFile.h"
#include "engine/core/PointerEvent.h"
#include "services/remoteconfig/RemoteConfig.h"

namespace app {

const char* const kGameVersion = "1.0.0";

namespace {

using Kind = engine::TapEvent::Kind;

constexpr std::string_view kMagic = "hunt-replay ";
constexpr size_t kCrcLine = 15;                   // "crc32 XXXXXXXX\n"
constexpr size_t kMaxFileBytes = 64u << 20;       // far above a long session
constexpr size_t kMaxPath = 64;                   // deeper than any scene
constexpr int kMaxActions = 64;                   // action codes the kit may have
constexpr uint64_t kMaxDocumentBytes = 1u << 20;  // a remote configuration document

// A window's frames each have a time step of their own: StepFrame is one frame after a change of
// step, so that they cost two or three bytes each.
enum Op : uint8_t {
    End = 0x00,
    Run = 0x01,         // varint n: n frames
    BareRun = 0x02,     // varint n: n frames stepped alone
    StepMicros = 0x03,  // zigzag varint: the step changes by so many microseconds
    FixedStep = 0x04,   // the step is the header's 1/fps again
    StepFrame = 0x05,   // zigzag varint: StepMicros, then one frame
    Input = 0x10,       // + the input's kind, then its fields
};

uint32_t crc32(std::string_view bytes) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void putVarint(std::string& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(char(uint8_t(v) | 0x80));
        v >>= 7;
    }
    out.push_back(char(uint8_t(v)));
}

void putFloat(std::string& out, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    for (int i = 0; i < 4; ++i) out.push_back(char(uint8_t(bits >> (8 * i))));
}

uint64_t zigzag(int64_t v) { return (uint64_t(v) << 1) ^ uint64_t(v >> 63); }
int64_t unzigzag(uint64_t v) { return int64_t(v >> 1) ^ -int64_t(v & 1); }

void putInput(std::string& out, const engine::TapEvent& e) {
    out.push_back(char(Input + uint8_t(e.kind)));
    auto path = [&] {
        putVarint(out, e.path.size());
        for (uint32_t i : e.path) putVarint(out, i);
    };
    switch (e.kind) {
        case Kind::Press: out.push_back(char(e.action)); break;
        case Kind::Held:
        case Kind::Toggled:
            out.push_back(char(e.action));
            out.push_back(char(e.on ? 1 : 0));
            break;
        case Kind::Move:
        case Kind::Look:
            putFloat(out, e.a.x);
            putFloat(out, e.a.y);
            break;
        case Kind::Drag:
            out.push_back(char(e.phase));
            path();
            putFloat(out, e.a.x);
            putFloat(out, e.a.y);
            putFloat(out, e.b.x);
            putFloat(out, e.b.y);
            break;
        case Kind::Click: path(); break;
        case Kind::RemoteAnswer:
            out.push_back(char(e.action));
            out.push_back(char(e.phase));
            putVarint(out, e.text.size());
            out += e.text;
            break;
        default: break;
    }
}

// The text up to the next newline, moving `at` past it.
std::optional<std::string_view> line(std::string_view bytes, size_t& at) {
    const size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) return std::nullopt;
    auto text = bytes.substr(at, end - at);
    at = end + 1;
    return text;
}

// What a replay needs from its header, checked here so that a replay never starts on a bad one.
std::string checkHeader(const nlohmann::json& h) {
    if (!h.is_object()) return "its header is not a JSON object";
    auto need = [&](const char* key, bool ok) -> std::string {
        if (!h.contains(key)) return fmt::format("its header has no \"{}\"", key);
        return ok ? "" : fmt::format("its header's \"{}\" is not what a replay holds", key);
    };
    const auto has = [&](const char* key) { return h.contains(key); };
    const auto& null = nlohmann::json();
    auto at = [&](const char* key) -> const nlohmann::json& { return has(key) ? h[key] : null; };
    for (const auto& problem :
         {need("game", at("game").is_string()), need("seed", at("seed").is_number_unsigned()),
          need("fps",
               at("fps").is_number_integer() && at("fps").get<int64_t>() >= 1 && at("fps").get<int64_t>() <= 1000),
          need("window", at("window").is_boolean()), need("bot", at("bot").is_boolean()),
          need("botSkill", at("botSkill").is_string()), need("scene", at("scene").is_string()),
          need("level", at("level").is_null() || (at("level").is_number_integer() && at("level").get<int64_t>() >= 1 &&
                                                  at("level").get<int64_t>() <= 1000)),
          need("continueAfterLevel", at("continueAfterLevel").is_boolean()),
          need("clock", at("clock").is_number_unsigned()), need("reachable", at("reachable").is_boolean()),
          need("settings", at("settings").is_object()), need("remote", at("remote").is_object()),
          need("remoteOrigin", at("remoteOrigin").is_number_unsigned() && at("remoteOrigin").get<uint64_t>() <= 2),
          need("store", at("store").is_array())})
        if (!problem.empty()) return problem;
    for (const auto& e : h["store"])
        if (!e.is_array() || e.size() != 3 || !e[0].is_string() || !e[1].is_string() ||
            !((e[1] == "int" && e[2].is_number_integer()) || (e[1] == "float" && e[2].is_number()) ||
              (e[1] == "text" && e[2].is_string())))
            return "its header's starting store holds an entry that is not [key, int|float|text, value]";
    return "";
}

}  // namespace

uint32_t replayChecksum(std::string_view bytes) { return crc32(bytes); }

double replayStep(double dt) { return double(std::llround(dt * 1e6)) / 1e6; }

void ReplayFrameWriter::flushRun() {
    if (run_ == 0) return;
    out_.push_back(char(runBare_ ? BareRun : Run));
    putVarint(out_, run_);
    run_ = 0;
}

void ReplayFrameWriter::frame(const std::vector<engine::TapEvent>& inputs, double dt, bool bare) {
    const int64_t micros = dt == step_ ? -1 : std::llround(dt * 1e6);
    if (micros != micros_ || bare != runBare_ || !inputs.empty()) flushRun();
    if (micros != micros_ && micros >= 0 && !bare) {
        for (const auto& e : inputs) putInput(out_, e);
        out_.push_back(char(StepFrame));
        putVarint(out_, zigzag(micros - std::max<int64_t>(micros_, 0)));
        micros_ = micros;
        runBare_ = false;
        ++frames_;
        return;
    }
    if (micros != micros_) {
        if (micros < 0) {
            out_.push_back(char(FixedStep));
        } else {
            out_.push_back(char(StepMicros));
            putVarint(out_, zigzag(micros - std::max<int64_t>(micros_, 0)));
        }
        micros_ = micros;
    }
    for (const auto& e : inputs) putInput(out_, e);
    runBare_ = bare;
    ++run_;
    ++frames_;
}

std::string ReplayFrameWriter::finish() {
    flushRun();
    out_.push_back(char(End));
    return std::move(out_);
}

bool ReplayFrameReader::fail(const std::string& why) {
    fault_ = fmt::format("its frame stream is damaged at byte {}: {}", at_, why);
    return false;
}

bool ReplayFrameReader::next(ReplayFrame& frame) {
    frame.inputs.clear();
    auto dt = [&] { return micros_ < 0 ? step_ : double(micros_) / 1e6; };
    if (run_ > 0) {
        --run_;
        frame.dt = dt();
        frame.bare = runBare_;
        return true;
    }
    if (ended_ || !fault_.empty()) return false;
    auto byte = [&](uint8_t& b) {
        if (at_ >= in_.size()) return false;
        b = uint8_t(in_[at_++]);
        return true;
    };
    auto varint = [&](uint64_t& v) {
        v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t b;
            if (!byte(b)) return false;
            v |= uint64_t(b & 0x7F) << shift;
            if (!(b & 0x80)) return true;
        }
        return false;
    };
    auto real = [&](float& f) {
        if (in_.size() - at_ < 4) return false;
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= uint32_t(uint8_t(in_[at_++])) << (8 * i);
        std::memcpy(&f, &bits, 4);
        return std::isfinite(f);
    };
    auto path = [&](std::vector<uint32_t>& p) {
        uint64_t n;
        if (!varint(n) || n == 0 || n > kMaxPath) return false;
        for (uint64_t i = 0; i < n; ++i) {
            uint64_t v;
            if (!varint(v) || v > UINT32_MAX) return false;
            p.push_back(uint32_t(v));
        }
        return true;
    };
    for (;;) {
        uint8_t op;
        if (!byte(op)) return fail("it stops before its end mark");
        if (op == End) {
            if (!frame.inputs.empty()) return fail("inputs after the last frame");
            if (at_ != in_.size()) return fail("bytes after its end mark");
            ended_ = true;
            return false;
        }
        if (op == Run || op == BareRun) {
            uint64_t n;
            if (!varint(n) || n == 0) return fail("a run of frames without a length");
            run_ = n - 1;
            runBare_ = op == BareRun;
            frame.dt = dt();
            frame.bare = runBare_;
            return true;
        }
        if (op == FixedStep) {
            micros_ = -1;
            continue;
        }
        if (op == StepMicros || op == StepFrame) {
            uint64_t z;
            if (!varint(z)) return fail("a time step cut short");
            // Frames of the window are at most a tenth of a second; an hour is surely damage.
            constexpr int64_t kHour = 3'600'000'000;
            const int64_t change = unzigzag(z);
            const int64_t m = change < -kHour || change > kHour ? -1 : std::max<int64_t>(micros_, 0) + change;
            if (m < 0 || m > kHour) return fail("a time step out of range");
            micros_ = m;
            if (op == StepMicros) continue;
            runBare_ = false;
            frame.dt = dt();
            frame.bare = false;
            return true;
        }
        if (op < Input || op >= Input + uint8_t(Kind::Count)) return fail(fmt::format("an unknown op code {}", op));
        engine::TapEvent e;
        e.kind = Kind(op - Input);
        bool ok = true;
        uint8_t b = 0;
        switch (e.kind) {
            case Kind::Press: ok = byte(e.action) && e.action < kMaxActions; break;
            case Kind::Held:
            case Kind::Toggled:
                ok = byte(e.action) && e.action < kMaxActions && byte(b) && b <= 1;
                e.on = b == 1;
                break;
            case Kind::Move:
            case Kind::Look: ok = real(e.a.x) && real(e.a.y); break;
            case Kind::Drag:
                ok = byte(e.phase) && e.phase <= uint8_t(engine::PointerEvent::Phase::End) && path(e.path) &&
                     real(e.a.x) && real(e.a.y) && real(e.b.x) && real(e.b.y);
                break;
            case Kind::Click: ok = path(e.path); break;
            case Kind::RemoteAnswer: {
                uint64_t n = 0;
                ok = byte(e.action) && e.action <= 2 && byte(e.phase) && e.phase <= 2 && varint(n) &&
                     n <= kMaxDocumentBytes && n <= in_.size() - at_;
                if (!ok) break;
                e.text = std::string(in_.substr(at_, n));
                at_ += n;
                std::string why;
                ok = e.text.empty() || services::RemoteConfig::parseDocument(e.text, why).has_value();
                break;
            }
            default: break;
        }
        if (!ok) return fail(fmt::format("input of kind {} is cut short or out of range", int(e.kind)));
        frame.inputs.push_back(std::move(e));
    }
}

std::string encodeReplay(const ReplayFile& replay) {
    std::string out = fmt::format("{}{}\n", kMagic, kReplayFormat);
    out += replay.header.dump() + "\n";
    out += std::to_string(replay.frames.size()) + "\n";
    out += replay.frames;
    out += replay.ending.dump() + "\n";
    out += fmt::format("crc32 {:08x}\n", crc32(out));
    return out;
}

std::optional<ReplayFile> parseReplay(std::string_view bytes, std::string& fault) {
    if (bytes.size() > kMaxFileBytes) return fault = "it is larger than any replay", std::nullopt;
    size_t at = 0;
    const auto first = line(bytes, at);
    if (!first || first->substr(0, kMagic.size()) != kMagic)
        return fault = "it is not a replay (it does not start with \"hunt-replay\")", std::nullopt;
    if (*first != fmt::format("{}{}", kMagic, kReplayFormat))
        return fault = fmt::format("it is of replay format \"{}\"; this game reads format {} only",
                                   first->substr(kMagic.size(), 20), kReplayFormat),
               std::nullopt;
    if (bytes.size() < kCrcLine || bytes.substr(bytes.size() - kCrcLine, 6) != "crc32 " || bytes.back() != '\n')
        return fault = "it is truncated (it has no checksum line at its end)", std::nullopt;
    const auto body = bytes.substr(0, bytes.size() - kCrcLine);
    const auto written = bytes.substr(bytes.size() - kCrcLine + 6, 8);
    if (written != fmt::format("{:08x}", crc32(body)))
        return fault = "it is damaged (its checksum does not match its contents)", std::nullopt;

    ReplayFile r;
    const auto header = line(body, at);
    if (header) r.header = nlohmann::json::parse(*header, nullptr, false);
    if (!header || r.header.is_discarded()) return fault = "its header is not JSON", std::nullopt;
    if (auto problem = checkHeader(r.header); !problem.empty()) return fault = problem, std::nullopt;
    if (r.header["game"] != kGameVersion)
        return fault = fmt::format("it was recorded by version {} of the game; this is version {}",
                                   r.header["game"].get<std::string>(), kGameVersion),
               std::nullopt;
    const auto length = line(body, at);
    size_t n = 0;
    if (!length || length->empty() || length->size() > 10 ||
        length->find_first_not_of("0123456789") != std::string_view::npos ||
        (n = std::stoull(std::string(*length))) > body.size() - at)
        return fault = "its frame stream's length is missing or runs past the end", std::nullopt;
    r.frames = std::string(body.substr(at, n));
    at += n;
    const auto ending = line(body, at);
    if (ending) r.ending = nlohmann::json::parse(*ending, nullptr, false);
    if (!ending || at != body.size() || !r.ending.is_object() || !r.ending.contains("frames") ||
        !r.ending["frames"].is_number_unsigned() || !r.ending.contains("summary") || !r.ending["summary"].is_string() ||
        !r.ending.contains("store") || !r.ending["store"].is_array() ||
        (r.ending.contains("inputs") && !r.ending["inputs"].is_number_unsigned()))
        return fault = "its ending (frames, summary, final store) is missing or not JSON", std::nullopt;

    ReplayFrameReader reader(r.frames, 1.0 / r.header["fps"].get<int>());
    ReplayFrame frame;
    uint64_t frames = 0;
    while (reader.next(frame)) ++frames;
    if (!reader.fault().empty()) return fault = reader.fault(), std::nullopt;
    if (frames != r.ending["frames"].get<uint64_t>())
        return fault = fmt::format("its frame stream holds {} frames, its ending says {}", frames,
                                   r.ending["frames"].get<uint64_t>()),
               std::nullopt;
    return r;
}

std::optional<ReplayFile> readReplay(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return error = "cannot read the replay " + path, std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    std::string fault;
    auto replay = parseReplay(text.str(), fault);
    if (!replay) error = fmt::format("the replay {} is refused: {}", path, fault);
    return replay;
}

bool writeReplay(const std::string& path, const ReplayFile& replay, std::string& error) {
    std::string why;
    if (engine::DurableFile::write(path, encodeReplay(replay), why)) return true;
    error = fmt::format("cannot write the replay {}: {}", path, why);
    return false;
}

}  // namespace app
