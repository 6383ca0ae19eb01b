#include "TDeviceOutput.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;

// The buffering of the devices opened from now on (see TDeviceOutput::TBuffering).
TDeviceOutput::TBuffering Chosen = TDeviceOutput::Responsive;

} // namespace

void TDeviceOutput::UseBuffering(const TBuffering& Buffering)
{
    Chosen = Buffering;
    setenv("PULSE_LATENCY_MSEC", Buffering.PulseLatencyMs, 0);
}

const TDeviceOutput::TBuffering& TDeviceOutput::Buffering() { return Chosen; }

std::uint32_t TDeviceOutput::BufferFrames(int Rate)
{
    return std::clamp(std::bit_floor(unsigned(Rate * Chosen.BufferSeconds * 1.5)), 64u, 4096u);
}

// The audio thread: copy, scale and mix, count the buffer, wake a blocking play.
void TDeviceOutput::Feed(float* Out, std::uint32_t Frames)
{
    const std::uint32_t Volume = FVolume.load(std::memory_order_relaxed);
    const bool WasSounding = FMixer.Voice().Sounding();
    const bool WasAudible = FMixer.Audible();
    FMixer.Read(Out, Frames, float(Volume & 0xFFFF) / 65535.0f, float(Volume >> 16) / 65535.0f);
    const std::uint64_t Buffer = FBuffers.fetch_add(1) + 1;
    if (WasAudible)
        FLastAudibleBuffer.store(Buffer);
    if (WasSounding && !FMixer.Voice().Sounding()) {
        FImage.store(nullptr);
        FEndBuffer.store(Buffer);
        FPlaying.store(false);
    }
    Wake();
}

void TDeviceOutput::Wake()
{
    FWake.fetch_add(1);
    FWakeUp.notify_all();
}

void TDeviceOutput::ResetFeed()
{
    FMixer.Reset();
    FStream.reset();
    FRetired.clear();
    FSounding = FStopPending = FHolding = false;
    FImage.store(nullptr);
    FPlaying.store(false);
}

// A stop that makes way for the next sound is given to the mixer together with it,
// when the voice is a stream (which nobody else frees): a knob step then takes the
// device lock once. An image must be let go of now.
void TDeviceOutput::StopFeed()
{
    FLooping = false;
    FImage.store(nullptr);
    FPlaying.store(false);
    if (!HasDevice())
        return;
    const bool Hold = FReplacing > 0;
    if (Hold && (FStopPending || !FSounding))
        return;
    if (Hold && FStream) {
        FStopPending = true;
        FSounding = false;
        return;
    }
    if (!Hold && !FSounding && !FStopPending && !FHolding)
        return;
    // The lock is held to cut the sound and to hand its continuation over, not while the
    // continuation is made.
    Retire(std::move(FStream));
    TVoiceMixer::TCut Cut;
    bool Copying = false;
    {
        const TDeviceLock Locked(*this);
        Copying = FMixer.Cut(FFading.load(), Hold, Cut);
        SeeRetired();
    }
    if (Copying) {
        FMixer.Copy(Cut);
        const TDeviceLock Locked(*this);
        FMixer.Hand(Cut);
    }
    FreeRetired();
    FHolding = Hold;
    FSounding = FStopPending = false;
}

void TDeviceOutput::Retire(std::unique_ptr<TSoundStream> Stream)
{
    if (Stream)
        FRetired.push_back({std::move(Stream)});
}

void TDeviceOutput::SeeRetired()
{
    for (TRetired& Old : FRetired)
        Old.Read = FMixer.Reads(Old.Stream.get());
}

void TDeviceOutput::FreeRetired()
{
    std::erase_if(FRetired, [](const TRetired& Old) { return !Old.Read; });
}

// Hands Voice (of Image, or of Stream) to the mixer in place of what plays, which may
// be a stream whose stop is owed; the stream before is no longer needed once the mixer
// has taken up from it.
void TDeviceOutput::Start(const TVoice& Voice, const std::uint8_t* Image, std::unique_ptr<TSoundStream> Stream)
{
    Retire(std::move(FStream));
    FStream = std::move(Stream);
    {
        const TDeviceLock Locked(*this);
        FMixer.Start(Voice, FFading.load());
        FImage.store(Image);
        FPlaying.store(true);
        SeeRetired();
    }
    FreeRetired();
    FSounding = true;
    FStopPending = FHolding = false;
}

// A replacement ended: a stop still owed fades now, a held sound fades from here.
void TDeviceOutput::EndFeedReplacement()
{
    if (!HasDevice() || !(FStopPending || FHolding))
        return;
    Retire(std::move(FStream));
    {
        const TDeviceLock Locked(*this);
        if (FStopPending)
            FMixer.Stop(FFading.load());
        else
            FMixer.Release();
        SeeRetired();
    }
    FreeRetired();
    FStopPending = FHolding = false;
}

// Waits until the last samples went to the device and were heard, however late that
// is, or until the device stops taking samples: no buffer for StallTimeout, which no
// scheduling delay of a busy machine explains. Cut short by an interrupt. False when the
// sound did not reach its end.
bool TDeviceOutput::WaitPlayedOut()
{
    std::uint64_t Taken = FBuffers.load();
    auto LastTaken = TClock::now();
    std::unique_lock<std::mutex> Hold(FWakeLock);
    for (;;) {
        const std::uint32_t Seen = FWake.load();
        if (!FPlaying.load() && FBuffers.load() >= FEndBuffer.load() + HeardAfterBuffers())
            return true;
        if (FInterrupted.load())
            return true;
        if (Lost())
            return false;
        if (const std::uint64_t Now = FBuffers.load(); Now != Taken) {
            Taken = Now;
            LastTaken = TClock::now();
        } else if (TClock::now() - LastTaken >= StallTimeout) {
            FFault =
                "sound output stalled: the device took no samples for " + std::to_string(StallTimeout.count()) + " s";
            return false;
        }
        FWakeUp.wait_for(Hold, WakeCheck, [&] { return FWake.load() != Seen; });
    }
}

bool TDeviceOutput::PlaySound(const std::uint8_t* Image, std::uint32_t Flags)
{
    StopFeed();
    // A loop never ends by itself, so it always plays in the background.
    const bool Loops = (Flags & Loop) != 0;
    TVoice Voice;
    if ((Flags & Memory) == 0 || !Voice.Load(Image, Loops))
        return false;
    if (!Open(Voice.Rate()))
        return false;
    FFault.clear();
    Start(Voice, Image);
    FLooping = Loops;
    if ((Flags & Async) == 0 && !Loops)
        return WaitPlayedOut();
    return true;
}

bool TDeviceOutput::PlayStream(std::unique_ptr<TSoundStream> Stream)
{
    StopFeed();
    if (!Stream || !Open(Stream->Rate()))
        return false;
    FFault.clear();
    TVoice Voice;
    Voice.Load(*Stream);
    Start(Voice, nullptr, std::move(Stream));
    FLooping = true;
    return true;
}

void TDeviceOutput::Stop() { StopFeed(); }

void TDeviceOutput::SetVolume(std::uint32_t Word) { FVolume.store(Word); }

std::uint32_t TDeviceOutput::Volume() const { return FVolume.load(); }

void TDeviceOutput::SetFading(bool On) { FFading.store(On); }

bool TDeviceOutput::Fading() const { return FFading.load(); }

void TDeviceOutput::BeginReplacement() { ++FReplacing; }

void TDeviceOutput::EndReplacement()
{
    if (--FReplacing == 0)
        EndFeedReplacement();
}

void TDeviceOutput::WaitHeard()
{
    const auto Limit = TClock::now() + std::chrono::milliseconds(500);
    auto Audible = [this] {
        const bool Sounding = [this] {
            const TDeviceLock Locked(*this);
            return FMixer.Audible();
        }();
        return Sounding || FBuffers.load() < FLastAudibleBuffer.load() + HeardAfterBuffers();
    };
    while (HasDevice() && !Lost() && TClock::now() < Limit && Audible())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void TDeviceOutput::Interrupt()
{
    FInterrupted.store(true);
    Wake();
    FInterruptedUp.notify_all();
}

void TDeviceOutput::Leave(int Code)
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(Code);
}

// Woken by an interrupt alone, not by every buffer as a blocking play is.
void TDeviceOutput::Rest(std::chrono::milliseconds Limit)
{
    std::unique_lock<std::mutex> Hold(FInterruptLock);
    FInterruptedUp.wait_for(Hold, Limit, [this] { return FInterrupted.load(); });
}

bool TDeviceOutput::Knows(const std::string& Name)
{
    const std::vector<std::string> Names = Outputs();
    return std::find(Names.begin(), Names.end(), Name) != Names.end();
}

bool TDeviceOutput::IsPlaying() const { return FPlaying.load(); }

bool TDeviceOutput::IsLooping() const { return FLooping && FPlaying.load(); }

const std::uint8_t* TDeviceOutput::CurrentImage() const { return FImage.load(); }

int TDeviceOutput::DeviceLocks() const { return FDeviceLocks; }
