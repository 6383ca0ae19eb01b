// Knob to speaker: how long after a turn of the panel's level knob from 0 to 100 (and after
// a click on the start button) the tone is heard at the sink of a PulseAudio server (or of
// PipeWire, through its PulseAudio layer), and whether a steady tone drops out while the
// frequency knob turns. The sink's monitor is read in one-millisecond blocks, each stamped
// on arrival; PLAY_LATENCY_FRAGMENT_MS asks the server for larger fragments (a recorder
// that asks for 1 ms pulls PipeWire's whole graph down to its smallest quantum).
// Run by bench/play-latency.sh.

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <random>
#include <thread>
#include <vector>

#include "TDeviceOutput.h"
#include "TEdit.h"
#include "TForm1.h"
#include "TLbButton.h"
#include "TiKnob.h"

namespace {

using TClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int Rate = 96000;
constexpr int Block = Rate / 1000;
constexpr float Loud = 0.02f;
constexpr std::chrono::microseconds BlockTime{1000};

// The monitor of the test sink, as it arrives: the left channel and each block's arrival.
class TListener {
public:
    TListener()
    {
        const pa_sample_spec Spec{PA_SAMPLE_FLOAT32LE, Rate, 2};
        pa_buffer_attr Attr{};
        Attr.maxlength = std::uint32_t(-1);
        const char* Fragment = std::getenv("PLAY_LATENCY_FRAGMENT_MS");
        Attr.fragsize = std::uint32_t(Block * 2 * sizeof(float)) * std::uint32_t(Fragment ? std::atoi(Fragment) : 1);
        int Error = 0;
        FStream = pa_simple_new(nullptr, "play-latency", PA_STREAM_RECORD, "test_sink.monitor", "monitor", &Spec,
                                nullptr, &Attr, &Error);
        if (!FStream) {
            std::fprintf(stderr, "play-latency: cannot record the test sink: %s\n", pa_strerror(Error));
            std::exit(1);
        }
        FThread = std::thread([this] { Run(); });
    }
    ~TListener()
    {
        FDone = true;
        FThread.join();
        pa_simple_free(FStream);
    }

    // When the first loud frame played after Since was played, or nothing within Timeout.
    std::optional<TClock::time_point> HeardAfter(TClock::time_point Since, std::chrono::milliseconds Timeout)
    {
        const auto Deadline = Since + Timeout;
        std::size_t Frame = 0;
        for (; TClock::now() < Deadline + BlockTime * long(Settle + 100); std::this_thread::sleep_for(1ms)) {
            std::lock_guard Lock(FLock);
            // Blocks that arrived before Since were played before it.
            while (Frame / Block < FArrivals.size() && FArrivals[Frame / Block] < Since)
                Frame += Block;
            // Each frame waits for the blocks after it, which place it in time.
            for (; Frame / Block + Settle < FArrivals.size(); ++Frame)
                if (std::abs(FLeft[Frame]) > Loud && Time(Frame) >= Since)
                    return Time(Frame);
        }
        return std::nullopt;
    }

    // The longest quiet stretch, in frames, in what arrived between From and To.
    std::size_t LongestQuiet(TClock::time_point From, TClock::time_point To)
    {
        std::lock_guard Lock(FLock);
        std::size_t Longest = 0;
        std::size_t Run = 0;
        for (std::size_t Frame = 0; Frame < FLeft.size(); ++Frame) {
            if (FArrivals[Frame / Block] < From || FArrivals[Frame / Block] > To)
                continue;
            Run = std::abs(FLeft[Frame]) < 0.005f ? Run + 1 : 0;
            Longest = std::max(Longest, Run);
        }
        return Longest;
    }

    // An idle sink's monitor delivers nothing for its first moments: waits for a steady flow.
    void WaitForFlow()
    {
        for (;;) {
            std::this_thread::sleep_for(10ms);
            std::lock_guard Lock(FLock);
            if (FLeft.size() >= Rate / 2)
                return;
        }
    }

private:
    // Blocks after a frame's own that may correct its time: a block read late (this thread
    // waited for the processor) arrives together with the next ones, which say when it
    // was really played.
    static constexpr std::size_t Settle = 300;

    TClock::time_point Time(std::size_t Frame) const
    {
        const std::size_t Own = Frame / Block;
        auto Played = FArrivals[Own];
        for (std::size_t Next = Own + 1; Next <= Own + Settle && Next < FArrivals.size(); ++Next)
            Played = std::min(Played, FArrivals[Next] - BlockTime * long(Next - Own));
        return Played - BlockTime + BlockTime * long(Frame % Block) / Block;
    }

    void Run()
    {
        std::vector<float> Buffer(2 * Block);
        while (!FDone) {
            int Error = 0;
            if (pa_simple_read(FStream, Buffer.data(), Buffer.size() * sizeof(float), &Error) < 0)
                break;
            const auto Now = TClock::now();
            std::lock_guard Lock(FLock);
            for (std::size_t I = 0; I < Block; ++I)
                FLeft.push_back(Buffer[2 * I]);
            FArrivals.push_back(Now);
        }
    }

    pa_simple* FStream = nullptr;
    std::thread FThread;
    std::atomic<bool> FDone{false};
    std::mutex FLock;
    std::vector<float> FLeft;
    std::vector<TClock::time_point> FArrivals; // of each block
};

void Report(const char* What, std::vector<double> Ms, int Missed)
{
    std::sort(Ms.begin(), Ms.end());
    if (Ms.empty()) {
        std::printf("%-16s nothing heard\n", What);
        return;
    }
    std::printf("%-16s median %5.1f ms, range %5.1f to %5.1f ms, 90%% under %5.1f ms, 95%% under %5.1f ms (%zu "
                "trials, %d unheard)\n",
                What, Ms[Ms.size() / 2], Ms.front(), Ms.back(), Ms[Ms.size() * 9 / 10], Ms[Ms.size() * 95 / 100],
                Ms.size(), Missed);
}

void Wait(std::chrono::milliseconds Time) { QTest::qWait(int(Time.count())); }

} // namespace

int main(int argc, char** argv)
{
    // As the panel's program does.
    TDeviceOutput::UseBuffering(TDeviceOutput::Responsive);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication Application(argc, argv);
    const int Trials = argc > 1 ? std::atoi(argv[1]) : 40;

    TListener Listener;
    Listener.WaitForFlow();
    TForm1 Form;
    Form.show();
    Form.Edit1->setText("1000");
    Form.BitBtn2Click();
    Form.iKnob2->setFocus();
    QTest::keyClick(Form.iKnob2, Qt::Key_Home); // level 0
    Form.LbButton1Click();
    Wait(500ms);
    std::mt19937 Random(1);
    std::uniform_int_distribution<int> Jitter(0, 20);

    // The level knob from 0 to 100 while the silent tone plays.
    std::vector<double> Knob;
    int KnobMissed = 0;
    for (int T = 0; T < Trials; ++T) {
        const auto Turned = TClock::now();
        QTest::keyClick(Form.iKnob2, Qt::Key_End);
        if (const auto Heard = Listener.HeardAfter(Turned, 500ms))
            Knob.push_back(std::chrono::duration<double, std::milli>(*Heard - Turned).count());
        else
            ++KnobMissed;
        Wait(100ms);
        QTest::keyClick(Form.iKnob2, Qt::Key_Home);
        Wait(std::chrono::milliseconds(150 + Jitter(Random)));
    }

    // The start button, at full level, from silence.
    QTest::keyClick(Form.iKnob2, Qt::Key_End);
    Form.LbButton2Click();
    Wait(300ms);
    std::vector<double> Start;
    int StartMissed = 0;
    for (int T = 0; T < Trials; ++T) {
        const auto Clicked = TClock::now();
        Form.LbButton1Click();
        if (const auto Heard = Listener.HeardAfter(Clicked, 500ms))
            Start.push_back(std::chrono::duration<double, std::milli>(*Heard - Clicked).count());
        else
            ++StartMissed;
        Wait(100ms);
        Form.LbButton2Click();
        Wait(std::chrono::milliseconds(150 + Jitter(Random)));
    }

    // A steady tone left alone for five seconds, then while the frequency knob turns a
    // step every 30 ms for ten seconds.
    Form.LbButton1Click();
    Form.iKnob1->setFocus();
    Wait(300ms);
    const auto Alone = TClock::now();
    Wait(5000ms);
    const auto From = TClock::now();
    for (int Step = 0; Step < 330; ++Step) {
        QTest::keyClick(Form.iKnob1, Step % 2 ? Qt::Key_PageDown : Qt::Key_PageUp);
        Wait(30ms);
    }
    const auto To = TClock::now();
    Wait(200ms);
    Form.LbButton2Click();

    Report("knob to speaker:", Knob, KnobMissed);
    Report("start to speaker:", Start, StartMissed);
    std::printf("%-16s longest quiet stretch %.1f ms in 5 s of a steady tone, %.1f ms in %.1f s while the knob "
                "turned\n",
                "dropouts:", static_cast<double>(Listener.LongestQuiet(Alone, From)) * 1000.0 / Rate,
                static_cast<double>(Listener.LongestQuiet(From, To)) * 1000.0 / Rate,
                std::chrono::duration<double>(To - From).count());
    return 0;
}
