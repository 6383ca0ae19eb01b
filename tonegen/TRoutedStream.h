#pragma once
// TRoutedStream: another stream brought to a level and routed to the channels: on both,
// on one of them with the other silent, or with the right one inverted.

#include <memory>

#include "TSignalFormat.h"
#include "TSoundStream.h"

class TRoutedStream final : public TSoundStream {
public:
    // Gain multiplies the source's left channel, or each of its own channels when Stereo.
    TRoutedStream(std::unique_ptr<TSoundStream> Source, double Gain, TChannelRoute Route, bool Stereo = false);

    int Rate() const override { return FSource->Rate(); }
    void Read(float* Out, std::uint32_t Frames) override;
    bool Continue(const TSoundStream&, std::int64_t) override { return false; }
    float Peak() const override;
    float Steepest() const override;

private:
    std::unique_ptr<TSoundStream> FSource;
    float FLeft, FRight;
    bool FStereo;
};
