#pragma once
// What a tone generator needs from a sound output: play a WAV image that lives in memory,
// once or looped, blocking or in the background; stop it; and a per-channel output volume.
// The process's output is a TDeviceOutput; tests put a recording stand-in in its place.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "TSoundStream.h"

class TSoundOutput {
public:
    // Play flags, and the three combinations in use.
    static constexpr std::uint32_t Sync = 0x0;
    static constexpr std::uint32_t Async = 0x1;
    static constexpr std::uint32_t Memory = 0x4;
    static constexpr std::uint32_t Loop = 0x8;
    static constexpr std::uint32_t Looped = Async | Memory | Loop; // 13: over and over, in the background
    static constexpr std::uint32_t Once = Async | Memory;          // 5: once, in the background
    static constexpr std::uint32_t Blocking = Memory;              // 4: once, returning at its end

    virtual ~TSoundOutput() = default;

    // Ends whatever this output plays, then starts Image (a RIFF/WAVE PCM image of 8 or 16
    // bits, one or two channels) as Flags say. Image is borrowed until the next PlaySound
    // or Stop. A null Image only stops. Returns false when the sound did not start, or a
    // blocking play did not reach its end; Fault() then says why when the output is at fault.
    virtual bool PlaySound(const std::uint8_t* Image, std::uint32_t Flags) = 0;
    // Ends whatever this output plays, then plays Stream, which it owns from now on, in the
    // background until the next PlaySound, PlayStream or Stop. A stream that follows
    // another (after a stop that made way for it, see BeginReplacement) goes on from it
    // without a dip. Returns false when the sound did not start; Fault() then says why.
    virtual bool PlayStream(std::unique_ptr<TSoundStream> Stream) = 0;
    // Returns only when the output no longer reads the image that was playing.
    virtual void Stop() = 0;

    // Volume word: left in the low 16 bits, right in the high, 0..65535 each.
    virtual void SetVolume(std::uint32_t Word) = 0;
    virtual std::uint32_t Volume() const = 0;
    // False for a device with one volume for both channels: its word holds that volume in
    // the low half only.
    virtual bool HasSeparateVolumes() const = 0;

    // De-click transitions of what the device hears: a short fade in from silence, out on
    // Stop and at the end of a one-shot sound, and a crossfade when one sound replaces
    // another. The images themselves are never changed.
    virtual void SetFading(bool On) = 0;
    virtual bool Fading() const = 0;
    // Said around a Stop and the PlaySound that follows it when the one only makes way for
    // the other (see TSoundReplacement): with fading, the device goes on hearing the stopped
    // sound until the next begins, however long that takes to make, within a bound. Any
    // other stop fades at once. Stop still returns at once and lets go of the image. Pairs
    // may nest.
    virtual void BeginReplacement() = 0;
    virtual void EndReplacement() = 0;

    // Waits for Limit, or less when the program is ending (a sound that plays on is being
    // cut short): for a player that has nothing to do but listen for its end.
    virtual void Rest(std::chrono::milliseconds Limit) = 0;

    // The rate its device runs at by itself (a sound server's sink rate), at which a sound
    // reaches the speaker without being converted on the way; 0 when it cannot be told.
    virtual int NativeRate() = 0;
    // The rate to make a sound at that is made for this output: the device's own, so that
    // nothing converts it on the way, or Otherwise when that cannot be told.
    int PlaybackRate(int Otherwise)
    {
        const int Native = NativeRate();
        return Native > 0 ? Native : Otherwise;
    }

    // A sound is playing: a one-shot image has not yet come to its end (as the device took
    // it), or a loop or a stream goes on.
    virtual bool IsPlaying() const = 0;

    // Why the output gives no sound: it could not be opened when last asked, or its device
    // has been lost since. Empty while all is well. Asking never opens a device.
    virtual std::string Fault() const = 0;
};
