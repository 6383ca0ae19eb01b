#pragma once
// A sound output for tests: plays nothing and records what it is asked. Like a device it
// reads the image it borrows, up to the moment it lets go of it, so that an image freed or
// changed while it was still borrowed shows in ImageSpoiled (and to a sanitizer).

#include "TSoundOutput.h"

#include <array>
#include <string>
#include <vector>

class TRecordingOutput final : public TSoundOutput {
public:
    bool PlaySound(const std::uint8_t* Image, std::uint32_t Flags) override;
    bool PlayStream(std::unique_ptr<TSoundStream> Stream) override;
    void Stop() override;
    void SetVolume(std::uint32_t Word) override;
    std::uint32_t Volume() const override { return FVolume; }
    bool HasSeparateVolumes() const override { return FSeparateVolumes; }
    std::string Fault() const override { return FFault; }
    int NativeRate() override { return FNativeRate; }
    bool IsPlaying() const override { return FImage != nullptr || FStream != nullptr; }
    void Rest(std::chrono::milliseconds) override {}
    void SetFading(bool On) override { FFading = On; }
    bool Fading() const override { return FFading; }
    void BeginReplacement() override { FCalls.emplace_back("begin replacement"); }
    void EndReplacement() override { FCalls.emplace_back("end replacement"); }

    // Set by the test: one volume for both channels, a fault that keeps every sound
    // from starting, the device's own rate.
    bool FSeparateVolumes = true;
    std::string FFault;
    int FNativeRate = 0;

    // What was asked, in order: "play 13", "play stream", "stop", "volume 7FFF0000", "begin replacement".
    std::vector<std::string> FCalls;
    const std::uint8_t* Playing() const { return FImage; }        // the image borrowed, or null
    TSoundStream* PlayingStream() const { return FStream.get(); } // the stream playing, or null
    bool ImageSpoiled() const { return FSpoiled; }

private:
    void LetGo();

    std::uint32_t FVolume = 0xFFFFFFFF;
    bool FFading = true;
    const std::uint8_t* FImage = nullptr;
    std::unique_ptr<TSoundStream> FStream;
    std::array<std::uint8_t, 44> FHeader{}; // the borrowed image's header as it came
    bool FSpoiled = false;
};
