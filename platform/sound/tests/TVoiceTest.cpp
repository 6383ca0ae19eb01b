// One sound as the audio thread reads it: its frames on the two output channels, each at
// its own gain, and the measure of its steepest step that its fades are made from.

#include "TVoice.h"
#include "TWaveImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TVoiceTest, EachChannelTakesItsOwnGain)
{
    // A mono frame goes to both channels, each scaled by the gain of its own channel.
    struct TCase {
        int Bits;
        int Channels;
        std::vector<int> Samples; // two frames
        std::vector<float> Full;  // left, right of each frame at full gain
    };
    const TCase Cases[] = {
        {16, 1, {16384, -8192}, {0.5f, 0.5f, -0.25f, -0.25f}},
        {16, 2, {16384, -8192, 4096, 24576}, {0.5f, -0.25f, 0.125f, 0.75f}},
        {8, 1, {192, 96}, {0.5f, 0.5f, -0.25f, -0.25f}},
        {8, 2, {192, 96, 144, 224}, {0.5f, -0.25f, 0.125f, 0.75f}},
    };
    constexpr float Left = 0.5f, Right = 0.25f;
    for (const TCase& C : Cases) {
        SCOPED_TRACE(std::to_string(C.Bits) + " bits, " + std::to_string(C.Channels) + " channels");
        const TWaveImage Image(48000, C.Bits, C.Channels, C.Samples);
        TVoice Voice;
        ASSERT_TRUE(Voice.Load(Image.Data(), false));
        float Out[4] = {};
        ASSERT_EQ(Voice.Read(Out, 2, Left, Right), 2u);
        for (int I = 0; I < 4; ++I)
            EXPECT_EQ(Out[I], C.Full[std::size_t(I)] * (I % 2 == 0 ? Left : Right)) << "sample " << I;
    }
}

TEST(TVoiceTest, ALoopedSoundsSeamIsOneOfItsSteps)
{
    // A slow rise from -0.5 to 0.5: once, its steps are small; looped, it falls back from
    // the top to the bottom at the seam, and that is its steepest step.
    std::vector<int> Rise;
    for (int Value = -16384; Value <= 16384; Value += 64)
        Rise.push_back(Value);
    const TWaveImage Image(48000, 16, 1, Rise);
    for (const bool Looped : {false, true}) {
        TVoice Voice;
        ASSERT_TRUE(Voice.Load(Image.Data(), Looped));
        EXPECT_EQ(Voice.Peak(), 0.5f);
        EXPECT_EQ(Voice.Steepest(), Looped ? 1.0f : 64 / 32768.0f) << (Looped ? "looped" : "once");
    }
}

} // namespace
