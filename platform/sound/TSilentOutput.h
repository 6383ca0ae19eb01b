#pragma once
// The output of a run that only writes files: it keeps what a component sets on it (the
// volume word, fading) and plays nothing, so that an export never connects to a sound
// server, waits on one, or pays for a device it does not use.

#include "TSoundOutput.h"

class TSilentOutput final : public TSoundOutput {
public:
    bool PlaySound(const std::uint8_t* Image, std::uint32_t Flags) override;
    bool PlayStream(std::unique_ptr<TSoundStream> Stream) override;
    void Stop() override {}
    void SetVolume(std::uint32_t Word) override { FVolume = Word; }
    std::uint32_t Volume() const override { return FVolume; }
    bool HasSeparateVolumes() const override { return true; }
    void SetFading(bool On) override { FFading = On; }
    bool Fading() const override { return FFading; }
    void BeginReplacement() override {}
    void EndReplacement() override {}
    void Rest(std::chrono::milliseconds) override {}
    int NativeRate() override { return 0; }
    bool IsPlaying() const override { return false; }
    std::string Fault() const override { return FFault; }

private:
    std::uint32_t FVolume = 0xFFFFFFFF;
    bool FFading = true;
    std::string FFault;
};
