#pragma once
// TLiveSource: a sound that its host changes while it plays. The host hands it values: the
// voice to play next, a stream made on the host's thread with whatever tables and filters
// it needs; the gains of the two channels; the frame at which the sound is to end. The
// audio thread takes each up at the start of its next block of Block frames. A voice that
// differs from the one before only in frequency goes on from its phases at once; any other
// crossfades from it, both voices' phases kept, over a fade no steeper than either sound
// (TFade); the gains glide over the same length, and the end fades out over the voice's fade.
//
// The audio side allocates, frees, locks and waits for nothing: a voice it lets go of goes
// back to the host, which frees it the next time it hands over anything or Collects. What it
// reports (frames made, whether it has ended) is a plain atomic number.

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

#include "TSignalFormat.h"
#include "TSoundStream.h"

class TLiveSource final : public TSoundStream {
public:
    static constexpr std::uint32_t Block = 256;
    static constexpr std::int64_t Never = std::numeric_limits<std::int64_t>::max();

    // The host's hold on a source, which the output owns while it plays; either may go first.
    class TControl {
    public:
        TControl() = default;
        ~TControl();
        TControl(const TControl&) = delete;
        TControl& operator=(const TControl&) = delete;

        // Voice, at the source's rate, is what plays from the next block on. A voice handed
        // over before and not yet taken up is dropped.
        void Publish(std::unique_ptr<TSoundStream> Voice);
        void SetGains(TChannelGains Gains);
        // The sound ends Frames frames after what has been made so far, faded out over its
        // last frames unless Fade is off; Never: it goes on. A later call moves the end again.
        void EndAfter(std::int64_t Frames, bool Fade = true);
        // Frees the voices the source has let go of.
        void Collect();

        // Frames made so far, from the first.
        std::int64_t Made() const { return FMade.load(std::memory_order_acquire); }
        // The end last set has been reached: the source is silent until the end is moved.
        bool Ended() const
        {
            const std::int64_t End = FEnd.load(std::memory_order_relaxed);
            return End != Never && FEndedAt.load(std::memory_order_acquire) == End;
        }

    private:
        friend class TLiveSource;
        static constexpr std::size_t Slots = 8;
        std::atomic<TSoundStream*> FNext{nullptr};
        std::array<std::atomic<TSoundStream*>, Slots> FRetired{};
        std::atomic<float> FLeft{1}, FRight{1};
        std::atomic<std::int64_t> FEnd{Never};
        std::atomic<bool> FEndFades{true};
        std::atomic<std::int64_t> FMade{0};
        std::atomic<std::int64_t> FEndedAt{-1}; // the end the audio side has reached
    };

    // A source that begins with First on channels of Gains, at First's rate.
    TLiveSource(std::unique_ptr<TSoundStream> First, TChannelGains Gains);
    ~TLiveSource() override;
    TLiveSource(const TLiveSource&) = delete;
    TLiveSource& operator=(const TLiveSource&) = delete;

    const std::shared_ptr<TControl>& Control() const { return FControl; }

    int Rate() const override { return FRate; }
    void Read(float* Out, std::uint32_t Frames) override;
    // Another source's voice is taken over as the voices themselves take over.
    bool Continue(const TSoundStream& Previous, std::int64_t Offset) override;
    // The voice's that plays, as the audio side last took it up.
    float Peak() const override { return FPeak.load(std::memory_order_relaxed); }
    float Steepest() const override { return FSteepest.load(std::memory_order_relaxed); }

private:
    void TakeUp();
    bool HasRoomToRetire() const;
    bool Retire(TSoundStream* Voice);
    void ReadBlock(float* Out, std::uint32_t Frames);
    std::uint32_t FadeOf(const TSoundStream& Voice) const;

    std::shared_ptr<TControl> FControl;
    int FRate;
    std::atomic<float> FPeak, FSteepest;
    TSoundStream* FVoice;              // what plays, owned
    TSoundStream* FOutgoing = nullptr; // what it crossfades from, owned
    std::uint32_t FCrossfade = 0;      // the crossfade's length, and how far it has come
    std::uint32_t FCrossed = 0;
    std::uint32_t FVoiceFade; // the voice's own fade: of the glides and the end
    TChannelGains FGains;     // as the last frame had them
    float FEndGain = 1;       // 1 until the end draws near, 0 at it
    std::int64_t FMade = 0;
    std::array<float, 2 * Block> FScratch{}; // the outgoing voice's block
};
