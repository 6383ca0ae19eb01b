// The PipeWire output's cycle, driven as PipeWire's data thread drives it: buffers of the
// sizes a graph hands out, asking for whatever number of frames its quantum needs.

#include "TPipeWireOutput.h"
#include "TWaveImage.h"

#include <gtest/gtest.h>

#include <pipewire/pipewire.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

constexpr int Rate = 48000;
constexpr std::uint32_t FrameBytes = 2 * sizeof(float);
constexpr float Sentinel = 7.0f; // a value no sound reaches

// One buffer as the graph hands it over: MaxFrames of room, Requested frames asked for.
class TFakeBuffer {
public:
    TFakeBuffer(std::uint32_t MaxFrames, std::uint64_t Requested) : FSamples(2 * std::size_t(MaxFrames), Sentinel)
    {
        FData.data = FSamples.data();
        FData.maxsize = MaxFrames * FrameBytes;
        FData.chunk = &FChunk;
        FBlock.n_datas = 1;
        FBlock.datas = &FData;
        FBuffer.buffer = &FBlock;
        FBuffer.requested = Requested;
    }
    pw_buffer& Buffer() { return FBuffer; }
    const spa_chunk& Chunk() const { return FChunk; }
    const std::vector<float>& Samples() const { return FSamples; }

private:
    std::vector<float> FSamples;
    spa_chunk FChunk{};
    spa_data FData{};
    spa_buffer FBlock{};
    pw_buffer FBuffer{};
};

// A 16-bit stereo image whose every sample tells where it lies: left rises, right falls.
TWaveImage Ramp(int Frames)
{
    std::vector<int> Samples;
    for (int I = 0; I < Frames; ++I) {
        Samples.push_back(I % 30000);
        Samples.push_back(-(I % 30000));
    }
    return TWaveImage(Rate, 16, 2, Samples);
}

float RampLeft(std::uint64_t Frame, int Frames) { return float(int(Frame % std::uint64_t(Frames)) % 30000) / 32768.0f; }

class TPipeWireOutputTest : public ::testing::Test {
protected:
    void SetUp() override { FOutput->SetFading(false); }
    std::unique_ptr<TPipeWireOutput> FOutput = TPipeWireOutput::Detached();
};

TEST_F(TPipeWireOutputTest, EveryCycleGetsExactlyTheFramesItAsksForAndTheSoundRunsOnAcrossThem)
{
    // A loop of 1000 frames against quanta of every size a graph uses, odd ones included,
    // a buffer that does not say (0: all of it) and one that asks for more than it holds.
    const TWaveImage Image = Ramp(1000);
    ASSERT_TRUE(FOutput->PlaySound(Image.Data(), TSoundOutput::Looped));
    struct TCase {
        std::uint32_t MaxFrames;
        std::uint64_t Requested;
        std::uint32_t Expected;
    };
    const TCase Cases[] = {{8192, 64, 64}, {8192, 256, 256}, {8192, 1024, 1024}, {8192, 8192, 8192}, {8192, 333, 333},
                           {8192, 1, 1},   {2048, 0, 2048},  {1024, 4096, 1024}, {16384, 8192, 8192}};
    std::uint64_t Played = 0;
    for (const TCase& Case : Cases) {
        SCOPED_TRACE("room " + std::to_string(Case.MaxFrames) + ", asked " + std::to_string(Case.Requested));
        TFakeBuffer Fake(Case.MaxFrames, Case.Requested);
        FOutput->Render(Fake.Buffer());
        EXPECT_EQ(Fake.Chunk().size, Case.Expected * FrameBytes);
        EXPECT_EQ(Fake.Chunk().offset, 0u);
        EXPECT_EQ(Fake.Chunk().stride, std::int32_t(FrameBytes));
        const std::vector<float>& Out = Fake.Samples();
        for (std::uint32_t F = 0; F < Case.Expected; ++F) {
            ASSERT_FLOAT_EQ(Out[2 * F], RampLeft(Played + F, Image.Frames())) << "frame " << F;
            ASSERT_FLOAT_EQ(Out[2 * F + 1], -RampLeft(Played + F, Image.Frames())) << "frame " << F;
        }
        // Nothing past what was asked for is touched.
        for (std::size_t I = 2 * std::size_t(Case.Expected); I < Out.size(); ++I)
            ASSERT_EQ(Out[I], Sentinel) << "sample " << I;
        Played += Case.Expected;
    }
}

TEST_F(TPipeWireOutputTest, AOneShotSoundEndsInTheCycleItRunsOutInAtTheVolumeOfEachChannel)
{
    const TWaveImage Image = Ramp(700);
    FOutput->SetVolume(0x4000u << 16 | 0x8000u); // left about a half, right a quarter
    ASSERT_TRUE(FOutput->PlaySound(Image.Data(), TSoundOutput::Once));
    EXPECT_TRUE(FOutput->IsPlaying());
    TFakeBuffer First(8192, 512);
    FOutput->Render(First.Buffer());
    EXPECT_TRUE(FOutput->IsPlaying());
    TFakeBuffer Second(8192, 512);
    FOutput->Render(Second.Buffer());
    EXPECT_FALSE(FOutput->IsPlaying());
    EXPECT_EQ(FOutput->CurrentImage(), nullptr);
    EXPECT_EQ(Second.Chunk().size, 512 * FrameBytes);
    const float Left = float(0x8000) / 65535.0f;
    const float Right = float(0x4000) / 65535.0f;
    EXPECT_FLOAT_EQ(First.Samples()[2 * 300], Left * RampLeft(300, 700));
    EXPECT_FLOAT_EQ(First.Samples()[2 * 300 + 1], -Right * RampLeft(300, 700));
    EXPECT_FLOAT_EQ(Second.Samples()[2 * 187], Left * RampLeft(699, 700));
    // After the end, silence for the rest of the cycle.
    for (std::size_t I = 2 * 188; I < 2 * 512; ++I)
        ASSERT_EQ(Second.Samples()[I], 0.0f) << "sample " << I;
}

TEST_F(TPipeWireOutputTest, ABlockingPlayReturnsOnceItsEndHasBeenThroughTheGraph)
{
    // Cycles of a 1024-frame quantum from a thread of their own: the 4800-frame sound ends
    // in the fifth, and is heard two cycles later.
    const TWaveImage Image = TWaveImage::Sine(Rate, 2, 1000, 0.1, 0.5);
    // As on a server: no cycle before the stream is open at the sound's rate.
    ASSERT_TRUE(FOutput->Open(Rate));
    std::atomic<bool> Done{false};
    std::atomic<int> Cycles{0};
    std::thread Graph([&] {
        while (!Done.load()) {
            // Counted as it begins: the cycle that completes the play wakes it at once.
            ++Cycles;
            TFakeBuffer Fake(8192, 1024);
            FOutput->Render(Fake.Buffer());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    const bool Ended = FOutput->PlaySound(Image.Data(), TSoundOutput::Blocking);
    const int Seen = Cycles.load();
    Done = true;
    Graph.join();
    EXPECT_TRUE(Ended) << FOutput->Fault();
    EXPECT_GE(Seen, 5 + 2);
    EXPECT_FALSE(FOutput->IsPlaying());
}

TEST_F(TPipeWireOutputTest, ABufferWithoutMemoryIsLeftAlone)
{
    const TWaveImage Image = Ramp(1000);
    ASSERT_TRUE(FOutput->PlaySound(Image.Data(), TSoundOutput::Looped));
    TFakeBuffer Fake(1024, 256);
    Fake.Buffer().buffer->datas[0].data = nullptr;
    FOutput->Render(Fake.Buffer());
    EXPECT_EQ(Fake.Chunk().size, 0u);
    spa_buffer Empty{};
    pw_buffer NoBlocks{};
    NoBlocks.buffer = &Empty;
    FOutput->Render(NoBlocks);
    EXPECT_TRUE(FOutput->IsPlaying());
}

TEST(TPipeWireOutputLatencyTest, ThePanelAsksForSmallBuffersAndThePlayerForLargeOnes)
{
    struct TCase {
        const TDeviceOutput::TBuffering& Buffering;
        int Rate;
        const char* Expected;
    };
    const TCase Cases[] = {{TDeviceOutput::Responsive, 48000, "512/48000"},
                           {TDeviceOutput::Responsive, 96000, "1024/96000"},
                           {TDeviceOutput::Steady, 48000, "2048/48000"},
                           {TDeviceOutput::Steady, 44100, "2048/44100"}};
    for (const TCase& Case : Cases) {
        TDeviceOutput::UseBuffering(Case.Buffering);
        EXPECT_EQ(TPipeWireOutput::NodeLatency(Case.Rate), Case.Expected);
    }
    TDeviceOutput::UseBuffering(TDeviceOutput::Responsive);
}

} // namespace
