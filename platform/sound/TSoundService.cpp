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
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

// The device always runs float32 stereo; SDL converts to whatever the output really is.
// Its buffer is the power of two of frames nearest the buffering's length: SDL holds one
// back before the server's queue, so it adds to the delay of every change.
Uint16 DeviceFrames(int Rate)
{
    return Uint16(
        std::clamp(std::bit_floor(unsigned(Rate * TDeviceOutput::Buffering().BufferSeconds * 1.5)), 64u, 4096u));
}

// SDL's drivers to try in turn: the ones SDL_AUDIODRIVER names, in its order, or else
// every driver SDL offers except the two that play nowhere and its PipeWire driver (which
// fills a fixed buffer whatever the graph's quantum), which must be asked for. (SDL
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
        if (Name != "dummy" && Name != "disk" && Name != "pipewire")
            Names.emplace_back(Name);
    }
    return Names;
}

} // namespace

struct TSoundService::TImpl {
    TSoundService& FOwner;
    bool FDriverUp = false; // SDL's audio runs on a driver
    SDL_AudioDeviceID FDevice = 0;
    int FDeviceRate = 0;
    int FDeviceOpenings = 0;
    int FNativeRate = -1;    // not yet asked
    std::string FOutputName; // the output chosen by name, or empty for the default
    TClock::time_point FNextAttempt{};
    std::atomic<pthread_t> FAudioThread{}; // the thread that fills the buffers, once it has

    explicit TImpl(TSoundService& Owner) : FOwner(Owner)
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

    // The audio thread, real-time from its first buffer on.
    void Fill(float* Out, std::uint32_t Frames)
    {
        if (FAudioThread.load(std::memory_order_relaxed) == pthread_t{})
            BecomeRealTime();
        FOwner.Feed(Out, Frames);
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
        FOwner.SetFeedRate(Rate); // the callback does not run before the device is unpaused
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
        FOwner.ResetFeed();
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
                    FOwner.FFault.clear();
                    return true;
                }
            }
            Reasons += (Reasons.empty() ? "" : "; ") + Driver + ": " + SDL_GetError();
            CloseDriver();
        }
        FOwner.FFault = "sound output unavailable (" + (Reasons.empty() ? "no driver" : Reasons) + ")";
        FNextAttempt = TClock::now() + RetryInterval;
        return false;
    }

    std::string Fault() const
    {
        if (Lost())
            return std::string("sound output lost (") + SDL_GetCurrentAudioDriver() + ": the device went away)";
        return FOwner.FFault;
    }

    // Buffers that follow a sample before it is heard: two, and the server's queue. SDL
    // fills a buffer whenever the server has taken one, so counting them counts time.
    std::uint64_t HeardAfterBuffers() const
    {
        const char* Chosen = std::getenv("PULSE_LATENCY_MSEC");
        const double Queue = std::atoi(Chosen && *Chosen ? Chosen : TDeviceOutput::Buffering().PulseLatencyMs) / 1000.0;
        return 2 + std::uint64_t(std::ceil(Queue * FDeviceRate / DeviceFrames(FDeviceRate)));
    }
};

TSoundService& TSoundService::Instance()
{
    static TSoundService Service;
    return Service;
}

TSoundService::TSoundService() : FImpl(std::make_unique<TImpl>(*this)) {}

TSoundService::~TSoundService() = default;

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

bool TSoundService::HasDevice() const { return FImpl->FDevice != 0; }

bool TSoundService::Lost() const { return FImpl->Lost(); }

void TSoundService::LockDevice() { SDL_LockAudioDevice(FImpl->FDevice); }

void TSoundService::UnlockDevice() { SDL_UnlockAudioDevice(FImpl->FDevice); }

std::uint64_t TSoundService::HeardAfterBuffers() const { return FImpl->HeardAfterBuffers(); }

bool TSoundService::IsOpen() const { return FImpl->FDevice != 0 && !FImpl->Lost(); }

int TSoundService::DeviceRate() const { return FImpl->FDeviceRate; }

int TSoundService::DeviceOpenings() const { return FImpl->FDeviceOpenings; }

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
