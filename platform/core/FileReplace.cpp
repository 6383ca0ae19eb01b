#include "FileReplace.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::error_code LastError() { return {errno, std::system_category()}; }

// The reason a temporary file could not be made beside the target: the system's, with where
// it happened, for a target that may well exist (a file of /proc, say).
class TTemporaryFileCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "temporary file"; }
    std::string message(int Code) const override
    {
        return "no temporary file can be made beside it (" + std::system_category().message(Code) + ")";
    }
    std::error_condition default_error_condition(int Code) const noexcept override
    {
        return std::system_category().default_error_condition(Code);
    }
};

const std::error_category& TemporaryFileCategory()
{
    static const TTemporaryFileCategory Category;
    return Category;
}

// Closes Fd; a failure counts only when nothing failed before it.
bool Close(int Fd, bool Ok, std::error_code& Error)
{
    if (::close(Fd) != 0 && Ok) {
        Error = LastError();
        return false;
    }
    return Ok;
}

bool WriteDirectly(const fs::path& File, const TWriteContents& Write, std::error_code& Error)
{
    const int Fd = ::open(File.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (Fd < 0) {
        Error = LastError();
        return false;
    }
    const bool Ok = Write(Fd);
    if (!Ok)
        Error = LastError();
    return Close(Fd, Ok, Error);
}

// Creates a new file beside Target, named after its first characters (a name as long as
// the folder allows must still leave room for the rest); O_EXCL makes sure that it is ours.
int CreateTemporary(const fs::path& Folder, const fs::path& Target, fs::path& Temporary)
{
    static std::atomic<unsigned> Counter{0};
    const auto Clock = std::chrono::steady_clock::now().time_since_epoch().count() % 1000000;
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        std::string Name(1, '.');
        for (const std::string& Part : {Target.filename().string().substr(0, 32), std::to_string(::getpid()),
                                        std::to_string(Clock), std::to_string(Counter++)})
            Name.append(Part).append(1, '.');
        Temporary = Folder / Name.append("tmp");
        const int Fd = ::open(Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (Fd >= 0 || errno != EEXIST)
            return Fd;
    }
    return -1;
}

// Where a chain of symbolic links that ends nowhere points; File itself when it is no link.
fs::path DanglingLinkTarget(const fs::path& File, std::error_code& Error)
{
    fs::path Target = File;
    for (int Level = 0; fs::is_symlink(fs::symlink_status(Target)); ++Level) {
        if (Level == 40) { // as the system counts a loop
            Error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
            return File;
        }
        const fs::path Next = fs::read_symlink(Target, Error);
        if (Error)
            return File;
        Target = Next.is_absolute() ? Next : Target.parent_path() / Next;
    }
    return Target;
}

// Makes the rename itself durable. The data is safe already, so a failure is ignored.
void SyncFolder(const fs::path& Folder)
{
    const int Fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Fd >= 0) {
        ::fsync(Fd);
        ::close(Fd);
    }
}

} // namespace

bool WriteAll(int Fd, std::span<const std::uint8_t> Bytes)
{
    while (!Bytes.empty()) {
        const ssize_t Written = ::write(Fd, Bytes.data(), Bytes.size());
        if (Written < 0 && errno == EINTR)
            continue;
        if (Written <= 0) {
            if (Written == 0)
                errno = EIO;
            return false;
        }
        Bytes = Bytes.subspan(static_cast<std::size_t>(Written));
    }
    return true;
}

bool WriteFileReplacing(const fs::path& File, std::span<const std::uint8_t> Bytes, std::error_code& Error)
{
    return WriteFileReplacing(
        File, [Bytes](int Fd) { return WriteAll(Fd, Bytes); }, Error);
}

bool WriteFileReplacing(const fs::path& File, const TWriteContents& Write, std::error_code& Error)
{
    Error.clear();
    struct stat Old {};
    const bool Exists = ::stat(File.c_str(), &Old) == 0; // through symbolic links
    if (!Exists && errno != ENOENT) {
        Error = LastError();
        return false;
    }
    if (Exists && !S_ISREG(Old.st_mode))
        return WriteDirectly(File, Write, Error);

    // A link to a file still to be made is followed too: the file is made where it points.
    fs::path Target = Exists ? File : DanglingLinkTarget(File, Error);
    if (Error)
        return false;
    if (Exists) {
        // Renaming needs only the folder's permission; the file's own is kept as before.
        if (::access(File.c_str(), W_OK) != 0) {
            Error = LastError();
            return false;
        }
        Target = fs::canonical(File, Error);
        if (Error)
            return false;
    }
    if (!Target.has_filename()) {
        Error = std::make_error_code(std::errc::is_a_directory);
        return false;
    }

    const fs::path Folder = Target.has_parent_path() ? Target.parent_path() : fs::path(".");
    fs::path Temporary;
    const int Fd = CreateTemporary(Folder, Target, Temporary);
    if (Fd < 0) {
        // A folder that is there but takes no new file is the news; a missing one is not.
        const std::error_code Why = LastError();
        std::error_code Ignored;
        Error = fs::is_directory(Folder, Ignored) ? std::error_code(Why.value(), TemporaryFileCategory()) : Why;
        return false;
    }
    bool Ok = (!Exists || ::fchmod(Fd, Old.st_mode & 07777) == 0) && Write(Fd) && ::fsync(Fd) == 0;
    if (!Ok)
        Error = LastError();
    Ok = Close(Fd, Ok, Error);
    if (Ok && ::rename(Temporary.c_str(), Target.c_str()) != 0) {
        Error = LastError();
        Ok = false;
    }
    if (!Ok) {
        ::unlink(Temporary.c_str());
        return false;
    }
    SyncFolder(Folder);
    return true;
}
