#pragma once
// The sound output on SDL's audio: plays WAV images that live in memory and applies the
// volume word as a per-channel gain on its own stream.
//
// Nothing plays until a device is open. PlaySound opens one at the image's rate; a device
// that was lost (its sound server went away) is closed and opened afresh, and when SDL's
// first choice of driver gives no device the others it offers are tried in turn. After a
// failed attempt the next waits for RetryInterval, so that a panel with no sound output is
// never held up for long. The service touches neither the environment nor the terminal:
// Fault() holds its message for the caller to show, and what the sound libraries print
// while their drivers are tried is kept off the standard error.

#include "TDeviceOutput.h"

#include <memory>
#include <string>
#include <vector>

class TSoundService final : public TDeviceOutput {
public:
    static TSoundService& Instance();

    std::string Fault() const override;
    int NativeRate() override;

    std::vector<std::string> Outputs() override;
    void UseOutput(std::string Name) override;

    // With SDL_AUDIODRIVER set, only the drivers it names are tried.
    bool Open(int Rate) override;

    bool IsOpen() const override;
    int DeviceRate() const override;
    const char* DriverName() const override; // the SDL driver of the open device, or null
    int DeviceOpenings() const override;
    bool AudioThreadRealTime() const; // the audio thread has run, under real-time scheduling

    ~TSoundService() override;

protected:
    bool HasDevice() const override;
    bool Lost() const override;
    void LockDevice() override;
    void UnlockDevice() override;
    std::uint64_t HeardAfterBuffers() const override;

private:
    TSoundService();
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
