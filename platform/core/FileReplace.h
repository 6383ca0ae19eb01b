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

// The same for contents made as they are written: Next gives one piece after the other,
// and an empty one at the end. Only a piece at a time need be in memory.
using TNextBytes = std::function<std::span<const std::uint8_t>()>;
bool WriteFileReplacing(const std::filesystem::path& File, const TNextBytes& Next, std::error_code& Error);
