/*
 * Decodes a sound file, from disk or from a string in memory, into one vector of doubles per
 * channel. Both entry points only open a libsndfile handle and pass it to ReadAll, which checks
 * it, reads the frames and closes it. For a string, libsndfile calls back into the small functions
 * below, which share the position kept in TMemory.
 */
#include "TWaveFile.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include <sndfile.h>

namespace {

// A file in memory, for libsndfile's virtual I/O.
struct TMemory {
    // A reference, so the string has to outlive the handle; ReadAll closes that before FromBytes
    // returns.
    const std::string& Bytes;
    sf_count_t At = 0;
};

sf_count_t Length(void* Memory) { return sf_count_t(static_cast<TMemory*>(Memory)->Bytes.size()); }

sf_count_t Seek(sf_count_t Offset, int Whence, void* Memory)
{
    auto& M = *static_cast<TMemory*>(Memory);
    const sf_count_t Base = Whence == SEEK_SET ? 0 : Whence == SEEK_CUR ? M.At : Length(Memory);
    // Keeps At within 0 to the length, which ReadBytes relies on: in 100 bytes, 10 past the end
    // lands on 100.
    M.At = std::clamp<sf_count_t>(Base + Offset, 0, Length(Memory));
    return M.At;
}

sf_count_t ReadBytes(void* Out, sf_count_t Count, void* Memory)
{
    auto& M = *static_cast<TMemory*>(Memory);
    const sf_count_t Taken = std::min(Count, Length(Memory) - M.At);
    std::memcpy(Out, M.Bytes.data() + M.At, std::size_t(Taken));
    M.At += Taken;
    return Taken;
}

sf_count_t WriteBytes(const void*, sf_count_t, void*) { return 0; }

sf_count_t Tell(void* Memory) { return static_cast<TMemory*>(Memory)->At; }

TWaveFile ReadAll(SNDFILE* File, const SF_INFO& Info, const std::string& Name)
{
    // The null check sits here for both callers; with no handle, sf_strerror gives the reason the
    // last open failed.
    if (File == nullptr)
        throw std::runtime_error(Name + ": " + sf_strerror(nullptr));
    TWaveFile Wave;
    Wave.Rate = Info.samplerate;
    Wave.Format = Info.format;
    const int Encoding = Info.format & SF_FORMAT_SUBMASK;
    Wave.Float = Encoding == SF_FORMAT_FLOAT;
    Wave.Bits = Encoding == SF_FORMAT_PCM_16 ? 16 : Encoding == SF_FORMAT_PCM_24 ? 24 : 32;
    const auto Channels = std::size_t(Info.channels);
    std::vector<double> Frames(std::size_t(Info.frames) * Channels);
    const sf_count_t Read = sf_readf_double(File, Frames.data(), Info.frames);
    sf_close(File);
    // Sized by the frames really read, so a short read gives shorter channels, not trailing zeros.
    Wave.Channels.assign(Channels, std::vector<double>(std::size_t(Read)));
    for (std::size_t F = 0; F < std::size_t(Read); ++F)
        for (std::size_t C = 0; C < Channels; ++C)
            Wave.Channels[C][F] = Frames[F * Channels + C];
    return Wave;
}

} // namespace

TWaveFile TWaveFile::Read(const std::string& Path)
{
    SF_INFO Info{};
    SNDFILE* File = sf_open(Path.c_str(), SFM_READ, &Info);
    return ReadAll(File, Info, Path);
}

TWaveFile TWaveFile::FromBytes(const std::string& Bytes)
{
    TMemory Memory{Bytes};
    SF_VIRTUAL_IO Io{Length, Seek, ReadBytes, WriteBytes, Tell};
    SF_INFO Info{};
    SNDFILE* File = sf_open_virtual(&Io, SFM_READ, &Info, &Memory);
    return ReadAll(File, Info, "a file in memory");
}
