/*
 * Echoes lines to the log file or stderr, as the settings allow, and then adds them to an
 * in-memory capture that contains() and count() search. Settings and capture sit together in one
 * state per session, so calls act on the current session. Only copyOutput() is told which sessions
 * to use, and it shares the open file between them.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>

#include "engine/core/Session.h"

namespace engine {
namespace {

struct LogState {
    std::vector<std::string> lines;
    // Shared with the sessions started from this one that write to the same file.
    std::shared_ptr<FILE> file;
    bool echo = true;
    bool debugEcho = false;
    size_t limit = 0;
    bool fileFailed = false;
    size_t dropped = 0;
};

LogState& state() { return Session::current().slot<LogState>(); }

void write(std::string line, bool isDebug = false) {
    auto& s = state();
    // Debug lines need both flags to be echoed, but they are captured either way.
    if (s.echo && (!isDebug || s.debugEcho)) {
        FILE* out = s.file ? s.file.get() : stderr;
        // Whole lines, when sessions on other threads write to the same file.
        flockfile(out);
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputc('\n', out);
        // Flushing after every line brings a full disk to light here, while the line is being
        // written. The flag stays set until the next setFile().
        if (s.file && (std::fflush(out) != 0 || std::ferror(out))) s.fileFailed = true;
        funlockfile(out);
    }
    if (s.limit && s.lines.size() >= s.limit) {
        // With a limit of 100, the 101st line first drops the oldest 50, leaving 51 once it is
        // added. The minimum of 1 matters for a limit of 1, whose half rounds to 0.
        const size_t drop = std::max<size_t>(1, s.limit / 2);
        s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<long>(drop));
        s.dropped += drop;
    }
    s.lines.push_back(std::move(line));
}

}  // namespace

void Log::info(std::string_view line) { write(std::string(line)); }
void Log::debug(std::string_view line) { write(std::string(line), true); }
void Log::setDebugEcho(bool on) { state().debugEcho = on; }
void Log::warn(std::string_view line) { write("warning: " + std::string(line)); }
void Log::error(std::string_view line) { write("error: " + std::string(line)); }

const std::vector<std::string>& Log::lines() { return state().lines; }

bool Log::contains(std::string_view line) {
    const auto& l = state().lines;
    return std::find(l.begin(), l.end(), line) != l.end();
}

size_t Log::count(std::string_view line) {
    const auto& l = state().lines;
    return static_cast<size_t>(std::count(l.begin(), l.end(), line));
}

void Log::clear() {
    state().lines.clear();
    state().dropped = 0;
}

size_t Log::droppedLines() { return state().dropped; }

bool Log::setFile(const std::string& path) {
    auto& s = state();
    // This closes the old file unless another session still shares it. If the open below fails,
    // echo falls back to stderr.
    s.file.reset();
    s.fileFailed = false;
    if (path.empty()) return true;
    if (FILE* f = std::fopen(path.c_str(), "a")) s.file = std::shared_ptr<FILE>(f, [](FILE* p) { std::fclose(p); });
    return s.file != nullptr;
}

void Log::copyOutput(Session& from, Session& to) {
    const LogState* f = from.findSlot<LogState>();
    if (!f) return;
    LogState& t = to.slot<LogState>();
    t.file = f->file;
    t.echo = f->echo;
    t.debugEcho = f->debugEcho;
    t.limit = f->limit;
}

bool Log::fileWriteFailed() { return state().fileFailed; }

void Log::setEcho(bool on) { state().echo = on; }
bool Log::echoesToStderr() { return state().echo && !state().file; }
void Log::setCaptureLimit(size_t maxLines) { state().limit = maxLines; }

}  // namespace engine
