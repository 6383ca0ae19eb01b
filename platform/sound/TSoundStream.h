#pragma once
// A sound that is made while it plays, block by block, and never ends: an endless tone
// that neither repeats nor loops. The output owns it from the moment it is handed over;
// its audio thread reads it.

#include <cstdint>

class TSoundStream {
public:
    virtual ~TSoundStream() = default;

    virtual int Rate() const = 0;

    // Writes the next Frames frames, interleaved left/right, at full scale. Runs on the
    // audio thread: it allocates nothing, takes no lock and waits for nothing.
    virtual void Read(float* Out, std::uint32_t Frames) = 0;

    // Makes this stream go on from where Previous stands Offset frames from now (Offset may
    // be negative: Previous was read ahead), so that switching from the one to the other
    // there keeps every common component's phase. True when the switch is seamless as it
    // is: only frequencies changed. False when the sounds differ otherwise and need a
    // crossfade, which the kept phases keep from dipping. Neither stream is being read.
    virtual bool Continue(const TSoundStream& Previous, std::int64_t Offset) = 0;

    // For fades that are no steeper than the sound: its largest magnitude (0..1) and an
    // upper bound of its largest change from one frame to the next.
    virtual float Peak() const = 0;
    virtual float Steepest() const = 0;
};
