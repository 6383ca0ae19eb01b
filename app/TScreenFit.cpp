/*
 * Measures the largest panel against the primary screen through a first application and, when it
 * does not fit, replaces that application with one made under a smaller QT_SCALE_FACTOR.
 */
#include "TScreenFit.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "TApplication.h"
#include "TForm1Layout.h"

double TScreenFit::Factor(QSize Size, const QRect& Area)
{
    if (Size.isEmpty() || Area.isEmpty())
        return 1;
    // The tighter side decides: 1000x600 in 875x590 gives 0.875, rounded down to 0.87.
    const double Fit = std::min(double(Area.width()) / Size.width(), double(Area.height()) / Size.height());
    return Fit >= 1 ? 1 : std::floor(Fit * 100) / 100;
}

std::unique_ptr<TApplication> TScreenFit::Make(std::vector<char*>& Args, int& Argc)
{
    // A second application needs the full list, with the options the first one took out.
    const std::vector<char*> Given = Args;
    auto Made = [&] {
        Args = Given;
        Argc = int(Args.size()) - 1;
        return std::make_unique<TApplication>(Argc, Args.data());
    };
    std::unique_ptr<TApplication> Application = Made();
    const QScreen* Screen = QGuiApplication::primaryScreen();
    if (!Screen)
        return Application;
    const double Fit = Factor(TForm1Layout::Largest, Screen->availableGeometry());
    if (Fit >= 1)
        return Application;
    // The scale asked for, by the environment or else the screen's own, made smaller.
    bool Set = false;
    const double Asked = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&Set);
    // Qt allows one application object at a time, and reads the variable while making it.
    Application.reset();
    qputenv("QT_SCALE_FACTOR", QByteArray::number((Set && Asked > 0 ? Asked : 1) * Fit, 'g', 6));
    return Made();
}
