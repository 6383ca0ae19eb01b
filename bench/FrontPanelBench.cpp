// The cost of one frequency-knob event while an endless stereo tone plays: the handler and,
// in the precise synthesis, the new voice handed to the running sound; in the classic one
// the new one-second image and the restart. Run with SDL_AUDIODRIVER=dummy.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <cstdlib>

#include "TForm1.h"
#include "TLbButton.h"
#include "TRadioButton.h"
#include "TToneGen.h"
#include "TiKnob.h"

namespace {

void BM_FrequencyKnobWhilePlaying(benchmark::State& State)
{
    const bool Precise = State.range(0) != 0;
    TForm1 Form;
    Form.ToneGen1->SetPrecise(Precise);
    Form.RadioButton9->setChecked(true); // stereo
    Form.LbButton1Click();
    Form.iKnob1->setFocus();
    Form.iKnob1->SetPosition(1000);
    bool Up = true;
    for (auto _ : State) {
        // One page key: the knob and the frequency move by one hertz, up and down in turn.
        QTest::keyClick(Form.iKnob1, Up ? Qt::Key_PageUp : Qt::Key_PageDown);
        Up = !Up;
    }
    State.SetLabel(Precise ? "precise: a new voice" : "classic: a 1 s image, 96 kHz, 16-bit stereo");
    Form.LbButton2Click();
}
BENCHMARK(BM_FrequencyKnobWhilePlaying)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    QApplication Application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
