#pragma once
// What assistive technology (a screen reader, through AT-SPI on the desktop) learns of the
// painted instrument widgets: a knob is a slider, an LED bar a progress bar, a seven-segment
// readout a text, each with its range and value (the readout's as a number too, since a
// desktop's bridge reads a value only so). Each one's name is its accessible name,
// or else its hint; a change of value is announced by the widget itself.

class QWidget;

class TWidgetAccessibility {
public:
    // Makes Qt ask us for the instrument widgets' interfaces; called by their constructors,
    // and only the first call does anything.
    static void Install();

    // Tells assistive technology that Widget now shows another value.
    static void AnnounceValue(QWidget* Widget, double Value);
};
