#pragma once
// The engine log of each session: every line goes to stderr (or a file) and to the session's
// in-memory capture that tests and reports read.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Session;

class Log {
public:
    static void info(std::string_view line);
    static void warn(std::string_view line);   // prefixed "warning: "
    static void error(std::string_view line);  // prefixed "error: "
    // Per-frame diagnostics ("chase", "Player Detected"): captured like every line, echoed only
    // when debug echo is on, so that thousands a frame do not flood the terminal.
    static void debug(std::string_view line);
    static void setDebugEcho(bool on);

    static const std::vector<std::string>& lines();
    static bool contains(std::string_view line);  // an exact line was written
    static size_t count(std::string_view line);
    static void clear();

    // Where lines are echoed: stderr by default; an empty path means stderr.
    static bool setFile(const std::string& path);
    // True once a line could not be written to the log file (a full disk, /dev/full).
    static bool fileWriteFailed();
    static void setEcho(bool on);  // tests keep stderr quiet
    static bool echoesToStderr();  // echo on and no log file
    // Keeps the capture from growing without end in long runs (0 = no limit): once full, the
    // older half is dropped.
    static void setCaptureLimit(size_t maxLines);
    // Lines dropped from the capture since the last clear().
    static size_t droppedLines();

    // A new session writes where `from` writes (echo, debug echo, file, capture limit); its
    // capture starts empty.
    static void copyOutput(Session& from, Session& to);
};

}  // namespace engine
