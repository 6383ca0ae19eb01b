#include "TSoundService.h"

#include "TQuietStderr.h"
#include "TVoiceMixer.h"

#include <SDL.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

// The buffering of the devices opened from now on (see TSoundService::TBuffering).
TSoundService::TBuffering Buffering = TSoundService::Responsive;

// The device always runs float32 stereo; SDL converts to whatever the output really is.
// Its buffer is the power of two of frames nearest the buffering's length: SDL holds one
// back before the server's queue, so it adds to the delay of every change.
Uint16 DeviceFrames(int Rate)
{
    return Uint16(std::clamp(std::bit_floor(unsigned(Rate * Buffering.BufferSeconds * 1.5)), 64u, 4096u));
}

// SDL's drivers to try in turn: the ones SDL_AUDIODRIVER names, in its order, or else
// every driver SDL offers except the two that play nowhere, which must be asked for. (SDL
// itself goes on to the next driver only when one cannot start at all, not when it starts
// but has no device to open.)
std::vector<std::string> Drivers()
{
    std::vector<std::string> Names;
    if (const char* Chosen = SDL_GetHint(SDL_HINT_AUDIODRIVER); Chosen && *Chosen) {
        std::string_view List = Chosen;
        for (std::size_t Comma; (Comma = List.find(',')) != List.npos; List.remove_prefix(Comma + 1))
            Names.emplace_back(List.substr(0, Comma));
        Names.emplace_back(List);
        return Names;
    }
    for (int I = 0; I < SDL_GetNumAudioDrivers(); ++I) {
        const std::string_view Name = SDL_GetAudioDriver(I);
        if (Name != "dummy" && Name != "disk")
            Names.emplace_back(Name);
    }
    return Names;
}

} // namespace

struct TSoundService::TImpl {
    // Owned by the calling thread.
    bool FDriverUp = false; // SDL's audio runs on a driver
    SDL_AudioDeviceID FDevice = 0;
    int FDeviceRate = 0;
    int FDeviceOpenings = 0;
    int FNativeRate = -1;    // not yet asked
    std::string FOutputName; // the output chosen by name, or empty for the default
    bool FLooping = false;
    int FReplacing = 0; // above 0, a stop makes way for the next sound
    std::string FFault;
    TClock::time_point FNextAttempt{};

    // The sound being read and the fading end of the one before. Changed by the calling
    // thread only with the device locked, so the callback (which runs with the device lock
    // held) sees it whole.
    TVoiceMixer FMixer;
    // The stream the mixer reads, and the ones it was given before, which it may read on
    // while they fade out; let go on the calling thread only, once the mixer reads them no
    // more (seen under the lock, freed after it).
    std::unique_ptr<TSoundStream> FStream;
    struct TRetired {
        std::unique_ptr<TSoundStream> Stream;
        bool Read = true;
    };
    std::vector<TRetired> FRetired;

    void Retire(std::unique_ptr<TSoundStream> Stream)
    {
        if (Stream)
            FRetired.push_back({std::move(Stream)});
    }
    // With the device locked: which of the retired streams the mixer still reads.
    void SeeRetired()
    {
        for (TRetired& Old : FRetired)
            Old.Read = FMixer.Reads(Old.Stream.get());
    }
    // After the lock: the streams no longer read go.
    void FreeRetired()
    {
        std::erase_if(FRetired, [](const TRetired& Old) { return !Old.Read; });
    }

    // Shared with the audio thread, without locks.
    std::atomic<std::uint32_t> FVolume{0xFFFFFFFFu};
    std::atomic<bool> FFading{true};
    std::atomic<const std::uint8_t*> FImage{nullptr};
    std::atomic<bool> FPlaying{false};
    std::atomic<std::uint64_t> FBuffers{0};           // buffers filled so far
    std::atomic<std::uint64_t> FEndBuffer{0};         // the buffer that took the last samples
    std::atomic<std::uint64_t> FLastAudibleBuffer{0}; // the last buffer with anything in it
    std::atomic<bool> FInterrupted{false};
    std::atomic<pthread_t> FAudioThread{}; // the thread that fills the buffers, once it has
    // A blocking play sleeps on this; every filled buffer and an interrupt wake it. The
    // audio thread notifies without the lock, so a wake-up can be missed: the sleeper
    // looks again after WakeCheck at the latest.
    std::atomic<std::uint32_t> FWake{0};
    std::mutex FWakeLock;
    std::condition_variable FWakeUp;
    static constexpr std::chrono::milliseconds WakeCheck{100};
    std::mutex FInterruptLock;
    std::condition_variable FInterruptedUp;

    TImpl()
    {
        // Ending signals belong to the program, not to the sound library.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // The audio thread runs under real-time scheduling where the system allows it (as
        // root, or through rtkit on a desktop): a busy machine then delays it by
        // microseconds, not by the tens of milliseconds that drop a buffer. Its work per
        // buffer is a few microseconds, far inside rtkit's CPU budget.
        SDL_SetHint(SDL_HINT_THREAD_FORCE_REALTIME_TIME_CRITICAL, "1");
    }

    ~TImpl() { CloseDriver(); }

    static void SDLCALL Callback(void* User, Uint8* Stream, int Length)
    {
        constexpr std::uint32_t FrameBytes = TVoice::OutputChannels * sizeof(float);
        static_cast<TImpl*>(User)->Fill(reinterpret_cast<float*>(Stream),
                                        static_cast<std::uint32_t>(Length) / FrameBytes);
    }

    // The audio thread: copy, scale and mix, count the buffer, wake a blocking play.
    void Fill(float* Out, std::uint32_t Frames)
    {
        if (FAudioThread.load(std::memory_order_relaxed) == pthread_t{})
            BecomeRealTime();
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

    // Once, on the audio thread's first buffer: real-time round-robin scheduling, where the
    // process may ask for it (SDL asks rtkit on a desktop; as root it does not get there).
    void BecomeRealTime()
    {
        const pthread_t Self = pthread_self();
        int Policy = SCHED_OTHER;
        sched_param Param{};
        if (pthread_getschedparam(Self, &Policy, &Param) == 0 && (Policy & ~SCHED_RESET_ON_FORK) == SCHED_OTHER) {
            Param.sched_priority = std::min(10, sched_get_priority_max(SCHED_RR));
            pthread_setschedparam(Self, SCHED_RR | SCHED_RESET_ON_FORK, &Param);
        }
        FAudioThread.store(Self, std::memory_order_relaxed);
    }

    void Wake()
    {
        FWake.fetch_add(1);
        FWakeUp.notify_all();
    }

    // A device that SDL has given up on: its server or hardware went away. (The device is
    // never paused, so a stopped one is a lost one.)
    bool Lost() const { return FDevice != 0 && SDL_GetAudioDeviceStatus(FDevice) == SDL_AUDIO_STOPPED; }

    bool OpenDevice(int Rate)
    {
        SDL_AudioSpec Want{};
        Want.freq = Rate;
        Want.format = AUDIO_F32SYS;
        Want.channels = TVoice::OutputChannels;
        Want.samples = DeviceFrames(Rate);
        Want.callback = Callback;
        Want.userdata = this;
        SDL_AudioSpec Have{};
        // No changes allowed: SDL converts to the real output, the callback stays simple.
        FDevice = SDL_OpenAudioDevice(FOutputName.empty() ? nullptr : FOutputName.c_str(), 0, &Want, &Have, 0);
        if (FDevice == 0)
            return false;
        FDeviceRate = Rate;
        ++FDeviceOpenings;
        FMixer.SetRate(Rate); // the callback does not run before the device is unpaused
        SDL_PauseAudioDevice(FDevice, 0);
        return true;
    }

    void CloseDevice()
    {
        if (FDevice != 0)
            SDL_CloseAudioDevice(FDevice);
        FDevice = 0;
        FDeviceRate = 0;
        FAudioThread.store(pthread_t{}); // a new device has a thread of its own
        FMixer.Reset();
        FStream.reset();
        FRetired.clear();
        FSounding = FStopPending = FHolding = false;
        FImage.store(nullptr);
        FPlaying.store(false);
    }

    void CloseDriver()
    {
        CloseDevice();
        FNativeRate = -1;
        if (FDriverUp)
            SDL_AudioQuit();
        FDriverUp = false;
    }

    // The rate the chosen device runs at by itself, asked of the driver once it is up.
    int NativeRate()
    {
        StartDriver();
        if (FDriverUp && FNativeRate < 0) {
            SDL_AudioSpec Spec{};
            int Found = -1;
            if (FOutputName.empty())
                Found = SDL_GetDefaultAudioInfo(nullptr, &Spec, 0);
            else
                for (int I = 0; I < SDL_GetNumAudioDevices(0) && Found != 0; ++I)
                    if (FOutputName == SDL_GetAudioDeviceName(I, 0))
                        Found = SDL_GetAudioDeviceSpec(I, 0, &Spec);
            FNativeRate = Found == 0 && Spec.freq >= 8000 ? Spec.freq : 0;
        }
        return std::max(FNativeRate, 0);
    }

    std::vector<std::string> Outputs()
    {
        StartDriver();
        std::vector<std::string> Names;
        if (!FDriverUp)
            return Names;
        char* Default = nullptr;
        SDL_AudioSpec Spec{};
        if (SDL_GetDefaultAudioInfo(&Default, &Spec, 0) == 0 && Default != nullptr) {
            Names.emplace_back(Default);
            SDL_free(Default);
        }
        for (int I = 0; I < SDL_GetNumAudioDevices(0); ++I) {
            const char* Name = SDL_GetAudioDeviceName(I, 0);
            if (Name && std::find(Names.begin(), Names.end(), Name) == Names.end())
                Names.emplace_back(Name);
        }
        return Names;
    }

    // A driver is started if none runs (and no recent attempt failed).
    void StartDriver()
    {
        if (!FDriverUp && TClock::now() >= FNextAttempt) {
            const TQuietStderr Quiet;
            for (const std::string& Driver : Drivers()) {
                if (SDL_AudioInit(Driver.c_str()) == 0) {
                    FDriverUp = true;
                    break;
                }
            }
        }
    }

    bool Open(int Rate)
    {
        if (Lost()) {
            // News, not a repeated failure: try again at once.
            CloseDriver();
            FNextAttempt = {};
        }
        if (FDevice != 0 && FDeviceRate == Rate)
            return true;
        CloseDevice();
        const TQuietStderr Quiet;
        if (FDriverUp && OpenDevice(Rate))
            return true;
        CloseDriver();
        if (TClock::now() < FNextAttempt)
            return false;

        std::string Reasons;
        for (const std::string& Driver : Drivers()) {
            if (SDL_AudioInit(Driver.c_str()) == 0) {
                FDriverUp = true;
                if (OpenDevice(Rate)) {
                    FFault.clear();
                    return true;
                }
            }
            Reasons += (Reasons.empty() ? "" : "; ") + Driver + ": " + SDL_GetError();
            CloseDriver();
        }
        FFault = "sound output unavailable (" + (Reasons.empty() ? "no driver" : Reasons) + ")";
        FNextAttempt = TClock::now() + RetryInterval;
        return false;
    }

    std::string Fault() const
    {
        if (Lost())
            return std::string("sound output lost (") + SDL_GetCurrentAudioDriver() + ": the device went away)";
        return FFault;
    }

    // The device lock, held while the mixer is changed or asked; the callback runs with it.
    // Counted, so that a test can see how often a change asks for it.
    class TDeviceLock {
    public:
        explicit TDeviceLock(TImpl& S) : FDevice(S.FDevice)
        {
            ++S.FDeviceLocks;
            SDL_LockAudioDevice(FDevice);
        }
        ~TDeviceLock() { SDL_UnlockAudioDevice(FDevice); }
        TDeviceLock(const TDeviceLock&) = delete;
        TDeviceLock& operator=(const TDeviceLock&) = delete;

    private:
        SDL_AudioDeviceID FDevice;
    };
    int FDeviceLocks = 0;

    // What the mixer was told, as this thread knows it: a voice plays (it may have ended by
    // itself since); a stop of a playing stream that only makes way for the next sound is
    // owed to it, to be given together with that sound; it holds a stopped sound for one.
    bool FSounding = false;
    bool FStopPending = false;
    bool FHolding = false;

    // A stop that makes way for the next sound is given to the mixer together with it,
    // when the voice is a stream (which nobody else frees): a knob step then takes the
    // device lock once. An image must be let go of now.
    void Stop()
    {
        FLooping = false;
        FImage.store(nullptr);
        FPlaying.store(false);
        if (FDevice == 0)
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
        // The lock is held to cut the sound and to hand its continuation over, not while
        // the continuation is made.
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

    // Hands Voice (of Image, or of Stream) to the mixer in place of what plays, which may
    // be a stream whose stop is owed; the stream before is no longer needed once the mixer
    // has taken up from it.
    void Start(const TVoice& Voice, const std::uint8_t* Image, std::unique_ptr<TSoundStream> Stream = nullptr)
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
    void EndReplacement()
    {
        if (FDevice == 0 || !(FStopPending || FHolding))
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

    // Buffers that follow a sample before it is heard: two, and the server's queue. SDL
    // fills a buffer whenever the server has taken one, so counting them counts time.
    std::uint64_t HeardAfterBuffers() const
    {
        const char* Chosen = std::getenv("PULSE_LATENCY_MSEC");
        const double Queue = std::atoi(Chosen && *Chosen ? Chosen : Buffering.PulseLatencyMs) / 1000.0;
        return 2 + std::uint64_t(std::ceil(Queue * FDeviceRate / DeviceFrames(FDeviceRate)));
    }

    // Waits until the last samples went to the device and were heard, however late that
    // is, or until the device stops taking samples: no buffer for StallTimeout, which no
    // scheduling delay of a busy machine explains. Cut short by an interrupt. False when the
    // sound did not reach its end.
    bool WaitPlayedOut()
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
                FFault = "sound output stalled: the device took no samples for " +
                         std::to_string(StallTimeout.count()) + " s";
                return false;
            }
            FWakeUp.wait_for(Hold, WakeCheck, [&] { return FWake.load() != Seen; });
        }
    }
};

TSoundService& TSoundService::Instance()
{
    static TSoundService Service;
    return Service;
}

TSoundService::TSoundService() : FImpl(std::make_unique<TImpl>()) {}

void TSoundService::UseBuffering(const TBuffering& Chosen)
{
    Buffering = Chosen;
    setenv("PULSE_LATENCY_MSEC", Chosen.PulseLatencyMs, 0);
}

TSoundService::~TSoundService() = default;

bool TSoundService::PlaySound(const std::uint8_t* Image, std::uint32_t Flags)
{
    TImpl& S = *FImpl;
    S.Stop();
    // A loop never ends by itself, so it always plays in the background.
    const bool Loops = (Flags & Loop) != 0;
    TVoice Voice;
    if ((Flags & Memory) == 0 || !Voice.Load(Image, Loops))
        return false;
    if (!S.Open(Voice.Rate()))
        return false;
    S.FFault.clear();
    S.Start(Voice, Image);
    S.FLooping = Loops;
    if ((Flags & Async) == 0 && !Loops)
        return S.WaitPlayedOut();
    return true;
}

bool TSoundService::PlayStream(std::unique_ptr<TSoundStream> Stream)
{
    TImpl& S = *FImpl;
    S.Stop();
    if (!Stream || !S.Open(Stream->Rate()))
        return false;
    S.FFault.clear();
    TVoice Voice;
    Voice.Load(*Stream);
    S.Start(Voice, nullptr, std::move(Stream));
    S.FLooping = true;
    return true;
}

void TSoundService::Stop() { FImpl->Stop(); }

void TSoundService::SetVolume(std::uint32_t Word) { FImpl->FVolume.store(Word); }

std::uint32_t TSoundService::Volume() const { return FImpl->FVolume.load(); }

void TSoundService::SetFading(bool On) { FImpl->FFading.store(On); }

bool TSoundService::Fading() const { return FImpl->FFading.load(); }

void TSoundService::BeginReplacement() { ++FImpl->FReplacing; }

void TSoundService::EndReplacement()
{
    if (--FImpl->FReplacing == 0)
        FImpl->EndReplacement();
}

std::string TSoundService::Fault() const { return FImpl->Fault(); }

bool TSoundService::Open(int Rate) { return FImpl->Open(Rate); }

int TSoundService::NativeRate() { return FImpl->NativeRate(); }

std::vector<std::string> TSoundService::Outputs() { return FImpl->Outputs(); }

void TSoundService::UseOutput(std::string Name)
{
    TImpl& S = *FImpl;
    if (Name == S.FOutputName)
        return;
    S.FOutputName = std::move(Name);
    S.CloseDevice();
    S.FNativeRate = -1;
}

void TSoundService::WaitHeard()
{
    TImpl& S = *FImpl;
    const auto Limit = TClock::now() + std::chrono::milliseconds(500);
    auto Audible = [&S] {
        const bool Sounding = [&S] {
            const TImpl::TDeviceLock Locked(S);
            return S.FMixer.Audible();
        }();
        return Sounding || S.FBuffers.load() < S.FLastAudibleBuffer.load() + S.HeardAfterBuffers();
    };
    while (S.FDevice != 0 && !S.Lost() && TClock::now() < Limit && Audible())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void TSoundService::Interrupt()
{
    FImpl->FInterrupted.store(true);
    FImpl->Wake();
    FImpl->FInterruptedUp.notify_all();
}

// Woken by an interrupt alone, not by every buffer as a blocking play is.
void TSoundService::Rest(std::chrono::milliseconds Limit)
{
    std::unique_lock<std::mutex> Hold(FImpl->FInterruptLock);
    FImpl->FInterruptedUp.wait_for(Hold, Limit, [this] { return FImpl->FInterrupted.load(); });
}

bool TSoundService::IsOpen() const { return FImpl->FDevice != 0 && !FImpl->Lost(); }

bool TSoundService::IsPlaying() const { return FImpl->FPlaying.load(); }

bool TSoundService::IsLooping() const { return FImpl->FLooping && FImpl->FPlaying.load(); }

const std::uint8_t* TSoundService::CurrentImage() const { return FImpl->FImage.load(); }

int TSoundService::DeviceRate() const { return FImpl->FDeviceRate; }

int TSoundService::DeviceOpenings() const { return FImpl->FDeviceOpenings; }

int TSoundService::DeviceLocks() const { return FImpl->FDeviceLocks; }

bool TSoundService::AudioThreadRealTime() const
{
    const pthread_t Thread = FImpl->FAudioThread.load();
    int Policy = SCHED_OTHER;
    sched_param Param{};
    return Thread != pthread_t{} && pthread_getschedparam(Thread, &Policy, &Param) == 0 &&
           (Policy & ~SCHED_RESET_ON_FORK) != SCHED_OTHER && (Policy & ~SCHED_RESET_ON_FORK) != SCHED_BATCH &&
           (Policy & ~SCHED_RESET_ON_FORK) != SCHED_IDLE;
}

const char* TSoundService::DriverName() const { return FImpl->FDriverUp ? SDL_GetCurrentAudioDriver() : nullptr; }
