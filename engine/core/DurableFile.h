#pragma once
// A small file kept on disk safely: replaced so that a crash at any moment leaves either the old
// content or the new, never a mix, and read without ever blocking on a pipe put in its place.
//
// A replacement writes a temporary of its own beside the file (a name no other writer uses, created
// exclusively and never through a symbolic link), fsyncs it, renames it over the file and fsyncs
// the folder. Every file the game replaces goes through it: the preference store, the remote
// configuration cache, baked meshes, generated sounds and the levels table.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class DurableFile {
public:
    // Where a replacement stopped, for callers that word their own messages.
    enum class Step {
        None,        // nothing failed
        Refused,     // the target exists and is not a regular file (a folder, a pipe ...)
        Folder,      // the folder could not be created
        Create,      // no temporary could be created beside the target
        Write,       // writing or syncing the temporary failed
        Replace,     // the rename over the target failed
        SyncFolder,  // the new content is in place but the folder could not be synced
    };

    explicit DurableFile(std::filesystem::path target);
    ~DurableFile();  // removes a staged temporary that was never put in place
    DurableFile(const DurableFile&) = delete;
    DurableFile& operator=(const DurableFile&) = delete;

    // Writes `data` to a new temporary beside the target and syncs it; the target is untouched.
    bool stage(std::string_view data);
    // Renames the staged temporary over the target, then syncs the folder.
    bool commit();
    // stage, then commit.
    bool write(std::string_view data) { return stage(data) && commit(); }

    const std::filesystem::path& target() const { return target_; }
    const std::filesystem::path& temporary() const { return temporary_; }
    Step failedStep() const { return failedStep_; }
    int failedErrno() const { return failedErrno_; }
    // What failed, naming the path and the cause; empty while nothing failed.
    const std::string& error() const { return error_; }
    // True once the new content has replaced the target (also when only the folder sync failed).
    bool replaced() const { return replaced_; }

    // One call: write `data` over `target`; false with the reason in `error`.
    static bool write(const std::filesystem::path& target, std::string_view data, std::string& error);

    // "<path>.tmp.<pid>.<n>", with n counting up in this process, so no other writer uses it.
    static std::filesystem::path temporaryName(const std::filesystem::path& path);

    // Empty when `path` is a regular file or does not exist; otherwise what it is ("a folder",
    // "a named pipe", "a device", "a socket"). Symbolic links are followed.
    static std::string kindOf(const std::filesystem::path& path);

    struct ReadResult {
        enum class Status { Missing, Ok, Failed } status = Status::Missing;
        std::string text;   // the content, when Ok
        std::string error;  // when Failed: "is a named pipe", "is larger than 1048576 bytes", ...
    };
    // Reads a regular file of at most `maxBytes`; a pipe, a folder or a device is refused, never
    // waited on.
    static ReadResult read(const std::filesystem::path& path, std::size_t maxBytes);

private:
    bool fail(Step step, std::string what);

    std::filesystem::path target_;
    std::filesystem::path temporary_;  // staged and not yet renamed while non-empty
    Step failedStep_ = Step::None;
    int failedErrno_ = 0;
    std::string error_;
    bool replaced_ = false;
};

}  // namespace engine
