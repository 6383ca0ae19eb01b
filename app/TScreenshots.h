#pragma once
// Pictures of the windows for the README and for review: the front panel narrow, widened,
// and widened with an endless tone running, and the About window.

#include <QString>

class TForm1;
class TForm2;

class TScreenshots {
public:
    // Writes the PNGs into Dir; false when one cannot be written.
    static bool Save(TForm1& Form1, TForm2& Form2, const QString& Dir);
};
