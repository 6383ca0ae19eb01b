#pragma once
// The end-to-end check of a looped tone: record the test sink while something plays a
// one-second tone in a loop and stops it, then measure what arrived.

#include "TRecorder.h"
#include "TRecording.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class TLoopedToneTest : public ::testing::Test {
protected:
    // What the tone should sound like on the sink.
    struct TExpected {
        double Frequency;
        float RightPeak;
        double LeftToRight; // level ratio
    };

    // Records while Start runs, about three and a half seconds of play (three seams) and
    // Stop; then reads the recording.
    void Record(const std::string& Name, const std::function<void()>& Start, const std::function<void()>& Stop)
    {
        using namespace std::chrono_literals;
        TRecorder Recorder(std::string(E2E_OUTPUT_DIR) + "/" + Name + ".wav");
        Recorder.Start();
        Start();
        std::this_thread::sleep_for(3500ms);
        Stop();
        std::this_thread::sleep_for(700ms);
        Recorder.Stop();
        FRec = std::make_unique<TRecording>(Recorder.Path());
    }

    void ExpectLoopedTone(const TExpected& Want) const
    {
        const TRecording& Rec = *FRec;
        const std::size_t Onset = Rec.Onset();
        const std::size_t End = Rec.End();
        ASSERT_NE(Onset, TRecording::None) << "nothing was heard";
        ASSERT_GT(End - Onset, Rec.Frame(3.0)) << "the loop ran past three seams";
        const std::size_t From = Onset + Rec.Frame(0.05);
        const std::size_t To = End - Rec.Frame(0.05);

        for (int Channel : {0, 1}) {
            SCOPED_TRACE(Channel == 0 ? "left" : "right");
            EXPECT_NEAR(Rec.Frequency(Channel, From, To), Want.Frequency, 0.5);
            // The whole sound, seams included, follows the tone's course.
            EXPECT_EQ(Rec.Discontinuities(Channel, Onset + 2, End - 2, Want.Frequency), std::vector<std::size_t>{});
        }
        EXPECT_NEAR(Rec.Peak(1, From, To), Want.RightPeak, 0.01);
        EXPECT_NEAR(Rec.Rms(0, From, To) / Rec.Rms(1, From, To), Want.LeftToRight, 0.005);

        // After the stop: silence once the sound has faded out, heard for a while.
        EXPECT_TRUE(Rec.IsSilent(End + Rec.Frame(0.005), Rec.Frames()));
        EXPECT_GT(Rec.Frames() - End, Rec.Frame(0.3));
    }

    std::unique_ptr<TRecording> FRec;
};
