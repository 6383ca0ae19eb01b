#pragma once
// The process's one sound output, on SDL's audio: plays WAV images that live in memory and
// applies the volume word as a per-channel gain on its own stream.
//
// Nothing plays until a device is open. PlaySound opens one at the image's rate; a device
// that was lost (its sound server went away) is closed and opened afresh, and when SDL's
// first choice of driver gives no device the others it offers are tried in turn. After a
// failed attempt the next waits for RetryInterval, so that a panel with no sound output is
// never held up for long. The service touches neither the environment nor the terminal:
// Fault() holds its message for the caller to show, and what the sound libraries print
// while their drivers are tried is kept off the standard error.

#include "TSoundOutput.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class TSoundService final : public TSoundOutput {
public:
    // How much sound waits between the mixer and the speaker: the device's buffers and the
    // PulseAudio queue (PULSE_LATENCY_MSEC, unless the user has chosen one; SDL alone would
    // ask PulseAudio to queue a single buffer, which drops out whenever the audio thread is
    // late).
    struct TBuffering {
        double BufferSeconds;
        const char* PulseLatencyMs;
    };
    // For a panel whose user waits for every change: about 6 ms buffers and a 30 ms queue
    // bring a knob turn to the speaker in about 24 ms (bench/play-latency.sh), with half as
    // much again to spare as a 20 ms queue for a server that is late.
    static constexpr TBuffering Responsive{0.006, "30"};
    // For a player nobody waits on: about 40 ms buffers and a 200 ms queue ride out a
    // starved process and wake the audio thread and the server far less often.
    static constexpr TBuffering Steady{0.04, "200"};
    // Chooses the buffering of the devices opened from now on; before the first sound.
    static void UseBuffering(const TBuffering& Chosen);
    static constexpr std::chrono::milliseconds RetryInterval{1000};
    // A blocking play ends with a fault when the device has taken no samples for this long.
    static constexpr std::chrono::seconds StallTimeout{4};

    static TSoundService& Instance();

    bool PlaySound(const std::uint8_t* Image, std::uint32_t Flags) override;
    bool PlayStream(std::unique_ptr<TSoundStream> Stream) override;
    void Stop() override;
    void SetVolume(std::uint32_t Word) override;
    std::uint32_t Volume() const override;
    bool HasSeparateVolumes() const override { return true; }
    void SetFading(bool On) override;
    bool Fading() const override;
    void BeginReplacement() override;
    void EndReplacement() override;
    std::string Fault() const override;
    int NativeRate() override;
    void Rest(std::chrono::milliseconds Limit) override;

    // The sound outputs by name, the default first; empty when there is no driver.
    std::vector<std::string> Outputs();
    // Plays on the output of this name from the next sound on; empty: the default one.
    void UseOutput(std::string Name);

    // Makes sure a device runs at Rate, opening, replacing or reopening one as needed.
    // False when there is no output; Fault() says why. With SDL_AUDIODRIVER set, only the
    // drivers it names are tried.
    bool Open(int Rate);
    // Returns once what was last sent to the device has been heard, a fading stop
    // included, or after half a second at most: a program that ends closes the device and
    // would cut it off.
    void WaitHeard();
    // Safe from any thread (a signal watcher): the program is ending, so a blocking play
    // or a rest that waits now, or would wait later, returns at once.
    void Interrupt();

    bool IsOpen() const; // a device is open and has not been lost
    bool IsPlaying() const override;
    bool IsLooping() const;                   // the sound playing is looped
    const std::uint8_t* CurrentImage() const; // the image being read, or null
    int DeviceRate() const;                   // sample rate the device is open at, 0 if not open
    int DeviceOpenings() const;               // how often a device was opened in this process
    int DeviceLocks() const;                  // how often the calling side took the device lock
    bool AudioThreadRealTime() const;         // the audio thread has run, under real-time scheduling
    const char* DriverName() const;           // the SDL driver of the open device, or null

    ~TSoundService() override;

private:
    TSoundService();
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
