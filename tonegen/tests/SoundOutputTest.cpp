// The component against a recording stand-in for its sound output: what reaches the
// output and in what order, which a real device cannot show.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TRecordingOutput.h"
#include "TToneGen.h"

namespace {

using TCalls = std::vector<std::string>;

// Runs the four pairings of Loop and Async and compares the whole call list, so an extra call or a
// changed order fails as surely as a wrong flag.
TEST(SoundOutput, APlayStopsSetsTheVolumeAndStartsAsLoopAndAsyncSay)
{
    struct TCase {
        bool Loop, Async;
        std::uint32_t Flags;
    };
    constexpr std::uint32_t Once = TSoundOutput::Memory;
    constexpr std::uint32_t Background = TSoundOutput::Async | TSoundOutput::Memory;
    constexpr std::uint32_t Looped = TSoundOutput::Async | TSoundOutput::Memory | TSoundOutput::Loop;
    // Loop alone already brings the Async flag, so {true, false} and {true, true} expect the same
    // word; with both off only Memory remains.
    for (const TCase C : {TCase{true, false, Looped}, TCase{true, true, Looped}, TCase{false, true, Background},
                          TCase{false, false, Once}}) {
        SCOPED_TRACE(std::to_string(C.Flags));
        TRecordingOutput Output;
        TToneGen Gen(nullptr, Output);
        Gen.SetLoop(C.Loop);
        Gen.SetAsync(C.Async);
        Gen.SetLeftVolume(50);
        Gen.Prepare();
        // Drops what construction and Prepare sent, leaving Play's own calls in the list.
        Output.FCalls.clear();
        Gen.Play();
        // Half of 0xFFFF, cut to a whole number, is 7FFF in the low half for the left channel; the
        // right one keeps FFFF in the high half.
        EXPECT_EQ(Output.FCalls, (TCalls{"stop", "volume FFFF7FFF", "play " + std::to_string(C.Flags)}));
        // The output is handed the instance's own buffer, which is why the image may not go away
        // during a sound.
        EXPECT_EQ(Output.Playing(), Gen.GetDataBuffer());
    }
}

TEST(SoundOutput, DestroyingAPlayingInstanceStopsItsSoundBeforeTheImageIsFreed)
{
    // Declared before Gen so that it can still be asked once Gen is gone.
    TRecordingOutput Output;
    auto Gen = std::make_unique<TToneGen>(nullptr, Output);
    Gen->SetLoop(true);
    // No Prepare came first, so Play has to make the image itself.
    Gen->Play();
    ASSERT_NE(Output.Playing(), nullptr);
    Gen.reset();
    EXPECT_EQ(Output.Playing(), nullptr) << "the output goes on reading a freed image";
    EXPECT_FALSE(Output.ImageSpoiled()) << "the image was freed while the output read it";
}

TEST(SoundOutput, PreparingStopsTheOutputButLeavesStoppedAsItWas)
{
    for (const auto& [Name, Prepare] :
         {std::pair{"Prepare", &TToneGen::Prepare}, std::pair{"PrepareADSR", &TToneGen::PrepareADSR}}) {
        for (const bool Playing : {true, false}) {
            SCOPED_TRACE(std::string(Name) + (Playing ? " while a loop plays" : " while stopped"));
            TRecordingOutput Output;
            TToneGen Gen(nullptr, Output);
            Gen.SetLoop(true);
            if (Playing)
                Gen.Play();
            Output.FCalls.clear();
            (Gen.*Prepare)();
            // The stop is sent even when nothing plays.
            EXPECT_EQ(Output.FCalls, (TCalls{"volume FFFFFFFF", "stop"}));
            EXPECT_EQ(Output.Playing(), nullptr);
            EXPECT_FALSE(Output.ImageSpoiled());
            // A loop cut off by a preparation still counts as not stopped.
            EXPECT_EQ(Gen.Stopped(), !Playing);
        }
    }
}

TEST(SoundOutput, ADeviceWithOneVolumeIsSavedAndPutBackInBothHalves)
{
    ASSERT_EQ(TToneGen::InstanceCount(), 0) << "the first instance saves the volume";
    TRecordingOutput Output;
    Output.FSeparateVolumes = false;
    Output.SetVolume(0x12348000); // the one volume in the low half; the high half means nothing
    {
        TToneGen Gen(nullptr, Output);
        // 0x8000 from the low half takes the place of 0x1234 in the high half.
        EXPECT_EQ(TToneGen::SavedVolume(), 0x80008000u);
        EXPECT_EQ(Output.Volume(), 0xFFFFFFFFu) << "full volume while an instance lives";
    }
    EXPECT_EQ(Output.Volume(), 0x80008000u);
}

// A fault met by Play stays with that sound until the next Play, while one that arises later shows
// without a new Play.
TEST(SoundOutput, WhatTheOutputReportsReachesTheHost)
{
    TRecordingOutput Output;
    TToneGen Gen(nullptr, Output);
    Gen.SetLoop(true);
    Gen.Play();
    EXPECT_EQ(Gen.SoundFault(), "");

    Output.FFault = "no device";
    Gen.Play();
    EXPECT_EQ(Gen.SoundFault(), "no device");
    EXPECT_FALSE(Gen.Stopped()) << "the flag follows Loop and Async, heard or not";
    Output.FFault.clear(); // the output is back, but that sound was never heard
    EXPECT_EQ(Gen.SoundFault(), "no device");

    Gen.Play();
    EXPECT_EQ(Gen.SoundFault(), "");
    Output.FFault = "lost"; // the output fails while the sound plays
    EXPECT_EQ(Gen.SoundFault(), "lost");
}

} // namespace
