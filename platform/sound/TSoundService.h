#pragma once
// The process's one sound output: plays WAV images that live in memory and applies an
// output volume to its own stream.

#include <cstdint>
#include <memory>

class TSoundService {
public:
    // Play flags; the combinations used are 13 (looped, background), 5 (once, background)
    // and 4 (once, blocking).
    static constexpr std::uint32_t Sync = 0x0;
    static constexpr std::uint32_t Async = 0x1;
    static constexpr std::uint32_t Memory = 0x4;
    static constexpr std::uint32_t Loop = 0x8;

    static TSoundService& Instance();

    // Ends whatever this process plays, then starts Image (a RIFF/WAVE PCM image of 8 or
    // 16 bits, one or two channels) as Flags say. Image is borrowed until the next
    // PlaySound or Stop. A null Image only stops. Returns false when nothing was started.
    // Images come from memory only (Memory must be set); a loop always plays in the
    // background.
    bool PlaySound(const std::uint8_t* Image, std::uint32_t Flags);
    // Returns only when the audio thread no longer reads the image that was playing.
    void Stop();

    // Volume word: left in the low 16 bits, right in the high, 0..65535 each, a linear
    // gain on this process's stream. Starts at 0xFFFFFFFF. Takes effect at once.
    void SetVolume(std::uint32_t Word);
    std::uint32_t Volume() const;
    bool HasSeparateVolumes() const { return true; }

    // An output device could be opened. Asking opens one (at 44100 Hz) if none is open yet.
    bool Available() const;
    bool IsPlaying() const;            // a sound is being played (not yet ended)
    bool IsLooping() const;            // the sound playing is looped
    const std::uint8_t* CurrentImage() const; // the image being read, or null
    int DeviceRate() const;            // sample rate the device is open at, 0 if not open
    int DeviceOpenings() const;        // how often a device was opened in this process

    ~TSoundService();

private:
    TSoundService();
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
