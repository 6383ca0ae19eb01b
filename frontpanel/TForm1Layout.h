#pragma once
// The front panel's layout: every control with its parent, place, size, texts, fonts,
// colours, initial state and hints, as data. It creates the controls into TForm1's fields
// and sets them up; what the controls do is TForm1's.

class TForm1;

class TForm1Layout {
public:
    static constexpr int Width = 275;
    static constexpr int Height = 647;

    static void Build(TForm1& Form);
};
