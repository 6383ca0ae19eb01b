#include "TSoundService.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// The device always runs float32 stereo; SDL converts to whatever the output really is.
constexpr int DeviceChannels = 2;
constexpr Uint16 DeviceFrames = 1024;
// Rate used when the device is opened only to learn whether there is an output at all.
constexpr int ProbeRate = 44100;
constexpr const char* PulseLatencyMs = "50";

// What the callback needs to read a PCM image.
struct TWaveFormat {
    const std::uint8_t* Samples = nullptr;
    std::uint32_t Frames = 0;
    int Channels = 0;
    int Bits = 0;
    int Rate = 0;
};

std::uint32_t ReadU32(const std::uint8_t* P) {
    return std::uint32_t(P[0]) | std::uint32_t(P[1]) << 8 | std::uint32_t(P[2]) << 16 |
           std::uint32_t(P[3]) << 24;
}

std::uint16_t ReadU16(const std::uint8_t* P) { return std::uint16_t(P[0] | P[1] << 8); }

// Walks the chunks of a RIFF/WAVE image, staying inside the extent the RIFF header
// declares, and accepts only PCM of 8 or 16 bits in one or two channels.
bool ParseWave(const std::uint8_t* Image, TWaveFormat& Format) {
    if (std::memcmp(Image, "RIFF", 4) != 0 || std::memcmp(Image + 8, "WAVE", 4) != 0)
        return false;
    const std::uint64_t End = std::uint64_t(ReadU32(Image + 4)) + 8;
    std::uint64_t Pos = 12;
    bool HaveFormat = false;
    int BlockAlign = 0;
    while (Pos + 8 <= End) {
        const std::uint8_t* Chunk = Image + Pos;
        const std::uint64_t Size = ReadU32(Chunk + 4);
        if (Pos + 8 + Size > End)
            return false;
        if (std::memcmp(Chunk, "fmt ", 4) == 0) {
            if (Size < 16 || ReadU16(Chunk + 8) != 1)
                return false;
            Format.Channels = ReadU16(Chunk + 10);
            Format.Rate = static_cast<int>(ReadU32(Chunk + 12));
            BlockAlign = ReadU16(Chunk + 20);
            Format.Bits = ReadU16(Chunk + 22);
            if ((Format.Channels != 1 && Format.Channels != 2) ||
                (Format.Bits != 8 && Format.Bits != 16) ||
                BlockAlign != Format.Channels * Format.Bits / 8 || Format.Rate < 1000 ||
                Format.Rate > 384000)
                return false;
            HaveFormat = true;
        } else if (std::memcmp(Chunk, "data", 4) == 0) {
            if (!HaveFormat)
                return false;
            Format.Samples = Chunk + 8;
            Format.Frames = static_cast<std::uint32_t>(Size / BlockAlign);
            return Format.Frames > 0;
        }
        Pos += 8 + Size + (Size & 1);
    }
    return false;
}

// Copies Count frames from an image to the float stereo output, scaled per channel.
template <int Bits, int Channels>
void ConvertFrames(const std::uint8_t* Source, float* Out, std::uint32_t Count, float GainL,
                   float GainR) {
    constexpr int SampleBytes = Bits / 8;
    for (std::uint32_t I = 0; I < Count; ++I) {
        float Left;
        float Right;
        if constexpr (Bits == 8) {
            Left = (int(Source[0]) - 128) / 128.0f;
            Right = Channels == 2 ? (int(Source[1]) - 128) / 128.0f : Left;
        } else {
            Left = std::int16_t(ReadU16(Source)) / 32768.0f;
            Right = Channels == 2 ? std::int16_t(ReadU16(Source + 2)) / 32768.0f : Left;
        }
        Out[0] = Left * GainL;
        Out[1] = Right * GainR;
        Out += DeviceChannels;
        Source += SampleBytes * Channels;
    }
}

using TConvert = void (*)(const std::uint8_t*, float*, std::uint32_t, float, float);

TConvert ConverterFor(const TWaveFormat& Format) {
    if (Format.Bits == 8)
        return Format.Channels == 1 ? ConvertFrames<8, 1> : ConvertFrames<8, 2>;
    return Format.Channels == 1 ? ConvertFrames<16, 1> : ConvertFrames<16, 2>;
}

} // namespace

struct TSoundService::TImpl {
    // Owned by the UI thread.
    bool FInitTried = false;
    bool FInitialised = false;
    bool FUnavailable = false;
    SDL_AudioDeviceID FDevice = 0;
    int FDeviceRate = 0;
    int FDeviceOpenings = 0;
    bool FLooping = false;

    // The sound being read. Written by the UI thread only with the device locked, so the
    // callback (which runs with the device lock held) sees it whole.
    TWaveFormat FVoice;
    TConvert FConvert = nullptr;
    std::uint32_t FPosition = 0;
    bool FLoop = false;

    // Read by the UI thread while the callback runs.
    std::atomic<std::uint32_t> FVolume{0xFFFFFFFFu};
    std::atomic<const std::uint8_t*> FImage{nullptr};
    std::atomic<bool> FPlaying{false};
    std::atomic<std::uint64_t> FBuffers{0};  // buffers filled so far
    std::atomic<std::uint64_t> FEndBuffer{0}; // the count once the last samples were filled

    // A blocking play sleeps here; the callback wakes it only while someone waits.
    std::atomic<bool> FWaiting{false};
    std::mutex FWaitLock;
    std::condition_variable FWake;

    ~TImpl() {
        if (FDevice != 0)
            SDL_CloseAudioDevice(FDevice);
        if (FInitialised)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    static void SDLCALL Callback(void* User, Uint8* Stream, int Length) {
        static_cast<TImpl*>(User)->Fill(reinterpret_cast<float*>(Stream),
                                        static_cast<std::uint32_t>(Length) /
                                            (DeviceChannels * sizeof(float)));
    }

    void Fill(float* Out, std::uint32_t Frames) {
        const std::uint32_t Volume = FVolume.load(std::memory_order_relaxed);
        const float GainL = float(Volume & 0xFFFF) / 65535.0f;
        const float GainR = float(Volume >> 16) / 65535.0f;
        const int BlockAlign = FVoice.Channels * FVoice.Bits / 8;
        while (Frames > 0 && FVoice.Samples != nullptr) {
            const std::uint32_t Count = std::min(Frames, FVoice.Frames - FPosition);
            FConvert(FVoice.Samples + std::size_t(FPosition) * BlockAlign, Out, Count, GainL,
                     GainR);
            Out += std::size_t(Count) * DeviceChannels;
            Frames -= Count;
            FPosition += Count;
            if (FPosition == FVoice.Frames) {
                FPosition = 0;
                if (!FLoop) {
                    FVoice.Samples = nullptr;
                    FImage.store(nullptr);
                    FEndBuffer.store(FBuffers.load() + 1);
                    FPlaying.store(false);
                }
            }
        }
        std::fill(Out, Out + std::size_t(Frames) * DeviceChannels, 0.0f);
        FBuffers.fetch_add(1);
        if (FWaiting.load()) {
            { std::lock_guard<std::mutex> Hold(FWaitLock); }
            FWake.notify_all();
        }
    }

    void ReportUnavailable(const char* What) {
        FUnavailable = true;
        std::fprintf(stderr, "sound: unavailable, no audio output (%s: %s)\n", What,
                     SDL_GetError());
    }

    // Makes sure a device runs at Rate; false when there is no output at all.
    bool EnsureDevice(int Rate) {
        if (!FInitTried) {
            FInitTried = true;
            // SDL asks PulseAudio to queue no more than one of our buffers (about 10 ms at
            // 96 kHz), which drops out whenever the audio thread is late. A little more
            // queue keeps the output whole; the user's own setting wins.
            setenv("PULSE_LATENCY_MSEC", PulseLatencyMs, 0);
            FInitialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
            if (!FInitialised)
                ReportUnavailable("SDL audio");
        }
        if (FUnavailable)
            return false;
        if (FDevice != 0 && FDeviceRate == Rate)
            return true;
        if (FDevice != 0) {
            SDL_CloseAudioDevice(FDevice);
            FDevice = 0;
            FDeviceRate = 0;
        }
        SDL_AudioSpec Want{};
        Want.freq = Rate;
        Want.format = AUDIO_F32SYS;
        Want.channels = DeviceChannels;
        Want.samples = DeviceFrames;
        Want.callback = Callback;
        Want.userdata = this;
        SDL_AudioSpec Have{};
        // No changes allowed: SDL converts to the real output, the callback stays simple.
        FDevice = SDL_OpenAudioDevice(nullptr, 0, &Want, &Have, 0);
        if (FDevice == 0) {
            ReportUnavailable("SDL audio device");
            return false;
        }
        FDeviceRate = Rate;
        ++FDeviceOpenings;
        SDL_PauseAudioDevice(FDevice, 0);
        return true;
    }

    void Stop() {
        FLooping = false;
        if (FDevice == 0)
            return;
        SDL_LockAudioDevice(FDevice);
        FVoice = {};
        FImage.store(nullptr);
        FPlaying.store(false);
        SDL_UnlockAudioDevice(FDevice);
    }

    // Waits until the last samples went to the device and one further buffer followed;
    // bounded so that a stalled device cannot hang the caller.
    void WaitPlayedOut(std::uint32_t Frames, int Rate) {
        const std::uint64_t Ms = 2000 + 1000ull * (Frames + 4ull * DeviceFrames) / Rate;
        const auto Limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
        std::unique_lock<std::mutex> Hold(FWaitLock);
        FWaiting.store(true);
        FWake.wait_until(Hold, Limit, [this] {
            return !FPlaying.load() && FBuffers.load() >= FEndBuffer.load() + 2;
        });
        FWaiting.store(false);
    }
};

TSoundService& TSoundService::Instance() {
    static TSoundService Service;
    return Service;
}

TSoundService::TSoundService() : FImpl(std::make_unique<TImpl>()) {}

TSoundService::~TSoundService() = default;

bool TSoundService::PlaySound(const std::uint8_t* Image, std::uint32_t Flags) {
    TImpl& S = *FImpl;
    S.Stop();
    TWaveFormat Format;
    if (Image == nullptr || (Flags & Memory) == 0 || !ParseWave(Image, Format))
        return false;
    if (!S.EnsureDevice(Format.Rate))
        return false;
    // A loop never ends by itself, so it always plays in the background.
    const bool Looped = (Flags & Loop) != 0;
    SDL_LockAudioDevice(S.FDevice);
    S.FVoice = Format;
    S.FConvert = ConverterFor(Format);
    S.FPosition = 0;
    S.FLoop = Looped;
    S.FImage.store(Image);
    S.FPlaying.store(true);
    SDL_UnlockAudioDevice(S.FDevice);
    S.FLooping = Looped;
    if ((Flags & Async) == 0 && !Looped)
        S.WaitPlayedOut(Format.Frames, Format.Rate);
    return true;
}

void TSoundService::Stop() { FImpl->Stop(); }

void TSoundService::SetVolume(std::uint32_t Word) { FImpl->FVolume.store(Word); }

std::uint32_t TSoundService::Volume() const { return FImpl->FVolume.load(); }

bool TSoundService::Available() const {
    TImpl& S = *FImpl;
    return S.EnsureDevice(S.FDeviceRate != 0 ? S.FDeviceRate : ProbeRate);
}

bool TSoundService::IsPlaying() const { return FImpl->FPlaying.load(); }

bool TSoundService::IsLooping() const { return FImpl->FLooping && FImpl->FPlaying.load(); }

const std::uint8_t* TSoundService::CurrentImage() const { return FImpl->FImage.load(); }

int TSoundService::DeviceRate() const { return FImpl->FDeviceRate; }

int TSoundService::DeviceOpenings() const { return FImpl->FDeviceOpenings; }
