// The front panel as a Wayland client of a real compositor (a headless Weston): it starts,
// the compositor shows exactly what it drew, and it plays. The compositor's own pictures
// come from weston-screenshooter; the last one is kept for a person to look at.

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <optional>

#include "TForm1.h"
#include "TLbButton.h"
#include "TSoundService.h"
#include "TiLedBar.h"

namespace {

// What the compositor shows now, or nothing when it gives no picture.
std::optional<QImage> CompositorPicture()
{
    QTemporaryDir Dir;
    QProcess Shooter;
    Shooter.setWorkingDirectory(Dir.path());
    Shooter.start("weston-screenshooter", {});
    if (!Shooter.waitForFinished(5000) || Shooter.exitCode() != 0)
        return std::nullopt;
    const QStringList Files = QDir(Dir.path()).entryList({"*.png"});
    if (Files.size() != 1)
        return std::nullopt;
    return QImage(Dir.filePath(Files[0])).convertToFormat(QImage::Format_RGB32);
}

// Where Window's picture lies in Screen, pixel for pixel outside Ignored (window
// coordinates), if it does. The compositor may place a window so that its foot runs off
// the bottom of the screen; at least its upper half must be in view.
std::optional<QPoint> Find(const QImage& Screen, const QImage& Window, const QRect& Ignored)
{
    auto Matches = [&](QPoint At) {
        const int Rows = std::min(Window.height(), Screen.height() - At.y());
        for (int Y = 0; Y < Rows; ++Y)
            for (int X = 0; X < Window.width(); ++X)
                if (!Ignored.contains(X, Y) && Screen.pixel(At + QPoint(X, Y)) != Window.pixel(X, Y))
                    return false;
        return true;
    };
    for (int Y = 0; Y + (Window.height() + 1) / 2 <= Screen.height(); ++Y)
        for (int X = 0; X + Window.width() <= Screen.width(); ++X)
            if (Screen.pixel(X, Y) == Window.pixel(0, 0) && Matches({X, Y}))
                return QPoint(X, Y);
    return std::nullopt;
}

} // namespace

class TWaylandPanelTest : public QObject {
    Q_OBJECT

    QImage FLastPicture;

    // Polls the compositor until it shows the window as the window draws itself now.
    bool ShownAsDrawn(QWidget& Window, const QRect& Ignored = {})
    {
        return QTest::qWaitFor(
            [&] {
                const std::optional<QImage> Screen = CompositorPicture();
                if (!Screen)
                    return false;
                FLastPicture = *Screen;
                const QImage Drawn = Window.grab().toImage().convertToFormat(QImage::Format_RGB32);
                return Find(*Screen, Drawn, Ignored).has_value();
            },
            10000);
    }

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QString("wayland")); }

    void StartsDrawsAndPlays()
    {
        TForm1 Form;
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        QVERIFY2(ShownAsDrawn(Form), "the compositor does not show the panel as it drew itself");

        QTest::mouseClick(Form.LbButton1, Qt::LeftButton);
        QVERIFY(TSoundService::Instance().IsPlaying());
        QVERIFY(TSoundService::Instance().IsLooping());
        QCOMPARE(Form.size(), QSize(275, 699));
        // The run indicator moves all the time; everything else holds still.
        QVERIFY2(ShownAsDrawn(Form, Form.iLedBar3->geometry()), "the compositor does not show the grown panel");
        QVERIFY(FLastPicture.save(WAYLAND_SCREENSHOT));

        QTest::mouseClick(Form.LbButton2, Qt::LeftButton);
        QVERIFY(!TSoundService::Instance().IsPlaying());
        QCOMPARE(Form.size(), QSize(275, 647));
    }
};

QTEST_MAIN(TWaylandPanelTest)
#include "TWaylandPanelTest.moc"
