#pragma once
// Writing a whole file so that a failure never leaves a damaged one behind.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <system_error>

// Writes Bytes as the new contents of File. A regular file (or a new one) is written to a
// temporary file in the same folder, flushed to the disk and renamed over File only when
// all of it is there: on failure File is as it was (or still absent) and no temporary file
// is left. An existing file keeps its permissions; a symbolic link is followed, not
// replaced, one that points to no file yet as well. What cannot be replaced by renaming (a device, a pipe) is written
// directly. On failure Error holds the system's reason.
bool WriteFileReplacing(const std::filesystem::path& File, std::span<const std::uint8_t> Bytes, std::error_code& Error);

// The same for contents the caller writes onto the open file itself, as they are made:
// Write returns true once all of it is written, or false with errno set (ECANCELED for
// contents given up on the way), and File is then left as it was. The file is seekable
// unless File is a device or a pipe.
using TWriteContents = std::function<bool(int Fd)>;
bool WriteFileReplacing(const std::filesystem::path& File, const TWriteContents& Write, std::error_code& Error);

// Writes all of Bytes, going on after short writes and interruptions; false with errno set.
bool WriteAll(int Fd, std::span<const std::uint8_t> Bytes);
