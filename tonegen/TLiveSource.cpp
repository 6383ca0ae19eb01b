#include "TLiveSource.h"

#include <algorithm>

#include "TFade.h"

namespace {

float Glide(float From, float To, float Slew)
{
    return std::abs(To - From) <= Slew ? To : From + (To > From ? Slew : -Slew);
}

} // namespace

// ---------------------------------------------------------------------------------------
// The host's side

TLiveSource::TControl::~TControl()
{
    delete FNext.exchange(nullptr);
    Collect();
}

void TLiveSource::TControl::Publish(std::unique_ptr<TSoundStream> Voice)
{
    Collect();
    delete FNext.exchange(Voice.release(), std::memory_order_acq_rel);
}

void TLiveSource::TControl::SetGains(TChannelGains Gains)
{
    FLeft.store(Gains.Left, std::memory_order_relaxed);
    FRight.store(Gains.Right, std::memory_order_relaxed);
}

void TLiveSource::TControl::EndAfter(std::int64_t Frames, bool Fade)
{
    FEndFades.store(Fade, std::memory_order_relaxed);
    FEnd.store(Frames == Never ? Never : Made() + std::max<std::int64_t>(Frames, 0), std::memory_order_relaxed);
}

void TLiveSource::TControl::Collect()
{
    for (std::atomic<TSoundStream*>& Slot : FRetired)
        delete Slot.exchange(nullptr, std::memory_order_acquire);
}

// ---------------------------------------------------------------------------------------
// The audio side

TLiveSource::TLiveSource(std::unique_ptr<TSoundStream> First, TChannelGains Gains)
    : FControl(std::make_shared<TControl>()), FRate(First->Rate()), FPeak(First->Peak()), FSteepest(First->Steepest()),
      FVoice(First.release()), FVoiceFade(FadeOf(*FVoice)), FGains(Gains)
{
    FControl->SetGains(Gains);
}

TLiveSource::~TLiveSource()
{
    delete FVoice;
    delete FOutgoing;
}

std::uint32_t TLiveSource::FadeOf(const TSoundStream& Voice) const
{
    return TFade::Frames(Voice.Peak(), Voice.Steepest(), FRate);
}

bool TLiveSource::HasRoomToRetire() const
{
    return std::any_of(
        FControl->FRetired.begin(), FControl->FRetired.end(),
        [](const std::atomic<TSoundStream*>& Slot) { return Slot.load(std::memory_order_relaxed) == nullptr; });
}

// Only this thread fills a slot, and only the host empties one: a slot seen empty stays so.
bool TLiveSource::Retire(TSoundStream* Voice)
{
    for (std::atomic<TSoundStream*>& Slot : FControl->FRetired)
        if (Slot.load(std::memory_order_relaxed) == nullptr) {
            Slot.store(Voice, std::memory_order_release);
            return true;
        }
    return false;
}

// A voice handed over is taken up unless a crossfade is still under way, or nowhere is left
// to put the voice it replaces: then at a later block.
void TLiveSource::TakeUp()
{
    TControl& Control = *FControl;
    if (FOutgoing != nullptr || Control.FNext.load(std::memory_order_relaxed) == nullptr || !HasRoomToRetire())
        return;
    TSoundStream* const Next = Control.FNext.exchange(nullptr, std::memory_order_acq_rel);
    if (Next == nullptr)
        return;
    if (Next->Continue(*FVoice, 0)) {
        Retire(FVoice);
    } else {
        FOutgoing = FVoice;
        FCrossfade = std::max(FadeOf(*FVoice), FadeOf(*Next));
        FCrossed = 0;
    }
    FVoice = Next;
    FVoiceFade = FadeOf(*FVoice);
    FPeak.store(FVoice->Peak(), std::memory_order_relaxed);
    FSteepest.store(FVoice->Steepest(), std::memory_order_relaxed);
}

void TLiveSource::ReadBlock(float* Out, std::uint32_t Frames)
{
    TControl& Control = *FControl;
    FVoice->Read(Out, Frames);

    // The voice before fades out as this one fades in; once it is silent it goes back.
    if (FOutgoing != nullptr) {
        const std::uint32_t Crossing = std::min(Frames, FCrossfade - FCrossed);
        if (Crossing > 0) {
            FOutgoing->Read(FScratch.data(), Crossing);
            for (std::uint32_t I = 0; I < Crossing; ++I) {
                const float In = TFade::Rise(FCrossed + I, FCrossfade);
                for (std::uint32_t C = 2 * I; C < 2 * I + 2; ++C)
                    Out[C] = Out[C] * In + FScratch[C] * (1.0f - In);
            }
            FCrossed += Crossing;
        }
        if (FCrossed == FCrossfade && Retire(FOutgoing))
            FOutgoing = nullptr;
    }

    // The channels' gains glide to what the host set, by full scale over the voice's fade.
    const TChannelGains Target{Control.FLeft.load(std::memory_order_relaxed),
                               Control.FRight.load(std::memory_order_relaxed)};
    const float Slew = 1.0f / float(FVoiceFade);
    for (std::uint32_t I = 0; I < Frames; ++I) {
        if (FGains.Left != Target.Left || FGains.Right != Target.Right) {
            FGains.Left = Glide(FGains.Left, Target.Left, Slew);
            FGains.Right = Glide(FGains.Right, Target.Right, Slew);
        }
        Out[2 * I] *= FGains.Left;
        Out[2 * I + 1] *= FGains.Right;
    }

    // Near its end the sound fades out along the voice's fade, and is silent from the end on;
    // an end moved meanwhile is reached from wherever the level is, no faster than the fade.
    const std::int64_t End = Control.FEnd.load(std::memory_order_relaxed);
    const std::uint32_t EndFade = Control.FEndFades.load(std::memory_order_relaxed) ? FVoiceFade : 1;
    if (FEndGain < 1.0f || End - FMade < std::int64_t(Frames) + EndFade) {
        const auto Step = float(TFade::Slope(EndFade));
        for (std::uint32_t I = 0; I < Frames; ++I) {
            const std::int64_t Left = End - (FMade + I);
            const float Wanted = Left <= 0                      ? 0.0f
                                 : Left < std::int64_t(EndFade) ? TFade::Rise(std::uint32_t(Left), EndFade)
                                                                : 1.0f;
            FEndGain = Glide(FEndGain, Wanted, Step);
            Out[2 * I] *= FEndGain;
            Out[2 * I + 1] *= FEndGain;
        }
        if (FEndGain == 0.0f && FMade + Frames >= End)
            Control.FEndedAt.store(End, std::memory_order_release);
    }
    FMade += Frames;
    Control.FMade.store(FMade, std::memory_order_release);
}

void TLiveSource::Read(float* Out, std::uint32_t Frames)
{
    for (std::uint32_t First = 0; First < Frames; First += Block) {
        TakeUp();
        ReadBlock(Out + 2 * std::size_t(First), std::min(Block, Frames - First));
    }
}

bool TLiveSource::Continue(const TSoundStream& Previous, std::int64_t Offset)
{
    const auto* Before = dynamic_cast<const TLiveSource*>(&Previous);
    return FVoice->Continue(Before != nullptr ? *Before->FVoice : Previous, Offset);
}
