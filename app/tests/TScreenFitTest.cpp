// The panel on screens of every common size at every common scale, as the program starts it:
// on Qt's offscreen platform with a screen of that size, at that device-pixel ratio (Qt's
// scale factor, as a desktop sets it), the panel
// narrow, with the extras panel and playing lies inside the screen's free area, drawn at the
// largest scale that lets it (the one asked for where it fits), at that scale's own
// resolution. Each case makes its application anew, as the program does. Prints the
// window's geometry in each case.

#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <cstdio>
#include <memory>
#include <vector>

#include "TApplication.h"
#include "TForm1.h"
#include "TForm1Layout.h"
#include "TScreenFit.h"
#include "TSoundService.h"

namespace {

struct TScreen {
    int Width, Height;
};

int Failures = 0;

void Check(bool Holds, const char* What, const QString& Case)
{
    if (Holds)
        return;
    std::fprintf(stderr, "FAIL: %s: %s\n", qPrintable(Case), What);
    ++Failures;
}

// The window's frame in the screen's own pixels.
QRect DevicePixels(const QRect& Logical, double Ratio)
{
    auto Device = [Ratio](int Pixels) { return int(std::lround(Pixels * Ratio)); };
    return QRect(QPoint(Device(Logical.left()), Device(Logical.top())),
                 QPoint(Device(Logical.left() + Logical.width()) - 1, Device(Logical.top() + Logical.height()) - 1));
}

void RunCase(const QString& ConfigDir, TScreen Screen, double Scale)
{
    const QString Config =
        QDir(ConfigDir).filePath(QString("screen-%1x%2-%3.json").arg(Screen.Width).arg(Screen.Height).arg(Scale));
    QFile File(Config);
    File.open(QIODevice::WriteOnly);
    File.write(QString(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, "height": %2,
                          "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(Screen.Width)
                   .arg(Screen.Height)
                   .toUtf8());
    File.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + Config).toUtf8());
    qputenv("QT_SCALE_FACTOR", QByteArray::number(Scale));

    std::vector<char*> Args = {const_cast<char*>("TScreenFitTest"), nullptr};
    int Argc = 1;
    const std::unique_ptr<TApplication> Application = TScreenFit::Make(Args, Argc);
    const QString Case = QString("%1x%2 at %3").arg(Screen.Width).arg(Screen.Height).arg(Scale);
    const QRect Device(0, 0, Screen.Width, Screen.Height);
    {
        TForm1 Form;
        Form.show();
        QApplication::processEvents();
        const double Ratio = Form.windowHandle()->devicePixelRatio();
        // The scale asked for where the largest panel fits at it; else the largest that fits.
        const bool Fits = TForm1Layout::Largest.width() * Scale <= Screen.Width &&
                          TForm1Layout::Largest.height() * Scale <= Screen.Height;
        Check(Fits ? Ratio == Scale
                   : Ratio < Scale &&
                         Ratio > Scale * 0.9 *
                                     std::min(double(Screen.Width) / (TForm1Layout::Largest.width() * Scale),
                                              double(Screen.Height) / (TForm1Layout::Largest.height() * Scale)),
              "not drawn at the largest scale that fits", Case);
        std::printf("%-16s ratio %.3g:", qPrintable(Case), Ratio);
        const char* States[] = {"narrow", "extras", "playing"};
        for (const char* State : States) {
            if (State == States[1])
                Form.SpeedButton5Click();
            if (State == States[2])
                Form.LbButton1Click();
            QApplication::processEvents();
            const QRect Frame = DevicePixels(Form.frameGeometry(), Ratio);
            std::printf("  %s %dx%d at %d,%d", State, Frame.width(), Frame.height(), Frame.x(), Frame.y());
            Check(Device.contains(Frame), qPrintable(QString("the %1 window leaves the screen").arg(State)), Case);
            Check(Form.screen()->availableGeometry().contains(Form.frameGeometry()),
                  qPrintable(QString("the %1 window leaves the free area").arg(State)), Case);
            // Drawn at the screen's own resolution: as sharp as the screen is.
            const QSize Drawn = Form.grab().toImage().size(), Sharp = (QSizeF(Form.size()) * Ratio).toSize();
            Check(std::abs(Drawn.width() - Sharp.width()) <= 1 && std::abs(Drawn.height() - Sharp.height()) <= 1,
                  "drawn at another resolution", Case);
        }
        std::printf("\n");
        Form.LbButton2Click();
    }
    TSoundService::Instance().WaitHeard();
}

} // namespace

int main()
{
    QTemporaryDir ConfigDir;
    const TScreen Screens[] = {{1024, 768}, {1366, 768}, {1920, 1080}};
    for (const TScreen& Screen : Screens)
        for (const double Scale : {1.0, 1.25, 1.5, 2.0, 3.0})
            RunCase(ConfigDir.path(), Screen, Scale);
    std::printf(Failures ? "%d failures\n" : "all cases hold\n", Failures);
    return Failures ? 1 : 0;
}
