#pragma once
// The front panel's layout: every control with its parent, place, size, texts, fonts,
// colours, initial state and hints, as data, made into TForm1's fields by TFormBuilder;
// what the controls do is TForm1's.

#include <QRgb>
#include <QSize>
#include <array>

#include "Palette.h"

class QPixmap;
class TForm1;
class TLbButton;

class TForm1Layout {
public:
    static constexpr int Width = 275;
    static constexpr int Height = 647;

    // Opening the extras panel widens the window by ExtrasWidth; from WideWindow on the
    // panel counts as open.
    static constexpr int ExtrasWidth = 305;
    static constexpr int WideWindow = 400;
    static constexpr bool ExtrasOpen(int WindowWidth) { return WindowWidth >= WideWindow; }
    // An endless tone makes the window this much taller, bringing the run strip into view.
    static constexpr int RunStripHeight = 52;
    // The window at its largest: the extras panel open and the run strip in view.
    static constexpr QSize Largest{Width + ExtrasWidth, Height + RunStripHeight};
    // The widths of the run indicator and its bevel, with the extras panel closed and open.
    struct TRunIndicatorWidths {
        int Bar, Bevel;
    };
    static constexpr TRunIndicatorWidths NarrowRunIndicator{177, 183};
    static constexpr TRunIndicatorWidths WideRunIndicator{500, 505};
    static constexpr TRunIndicatorWidths RunIndicatorFor(int WindowWidth)
    {
        return ExtrasOpen(WindowWidth) ? WideRunIndicator : NarrowRunIndicator;
    }
    // The faces of the start and stop buttons, while no endless tone is on and while one is.
    struct TRunButtonFaces {
        QRgb Start, Stop;
    };
    static constexpr TRunButtonFaces IdleButtons{0xFFDDFFDF, Palette::White};
    static constexpr TRunButtonFaces RunningButtons{Palette::Gray, Palette::Maroon};
    // The faces by what plays (TForm1::TRun): the start button grey while it is disabled, for
    // an endless tone; the stop button red while a sound plays until it is stopped, an
    // endless tone or a signal of the signals window. A timed tone ends by itself and keeps the idle faces.
    template <typename TRun>
    static constexpr TRunButtonFaces FacesFor(TRun Run)
    {
        return {Run == TRun::Endless ? RunningButtons.Start : IdleButtons.Start,
                Run == TRun::Endless || Run == TRun::Signal ? RunningButtons.Stop : IdleButtons.Stop};
    }
    // The run strip's background while the tone is not heard.
    static constexpr QRgb NoSoundStrip = 0xFF802020;

    // The longest timed tone the duration box takes, in milliseconds: the panel's own limit,
    // below the tone generator's longest image.
    static constexpr int LongestTimedTone = 30000;

    // The frequency sub-ranges, the items of ComboBox1 in their order: the knob's range,
    // and whether choosing one shows its lower end on the readouts.
    struct TBand {
        const char* Item;
        double Lo, Hi;
        bool Shown;
    };
    static const std::array<TBand, 12> Bands;

    static void Build(TForm1& Form);
    // The frequency entry box's hint; with fractions (the precise synthesis), it also says
    // that the box takes a decimal fraction.
    static QString FrequencyEntryHint(bool Fractions);

    // For the panel's other windows, drawn in its style: the face of the panels that carry
    // the controls, and a start or stop button as the panel's.
    static constexpr QRgb PanelFace = 0xD9DFD9;
    static void SetUpRunButton(TLbButton& W, const QPixmap& Glyph, const char* Caption, QRgb Face, QRgb Down);
};
