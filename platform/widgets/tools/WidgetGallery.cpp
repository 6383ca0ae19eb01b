// widget_gallery DIR: renders every widget, as the front panel and the About window set
// them up, into PNG files in DIR, for looking at them. What the pictures must show is
// asserted by the widgets' own tests.

#include "TBitBtn.h"
#include "TFonts.h"
#include "TLbButton.h"
#include "TSpeedButton.h"
#include "TiGradient.h"
#include "TiKnob.h"
#include "TiLabel.h"
#include "TiLedBar.h"
#include "TiSevenSegmentAnalog.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTextStream>

#include <functional>

namespace {

// A glyph drawn on a magenta key colour, which the buttons make transparent.
QPixmap Glyph(int Size, const std::function<void(QPainter&)>& Draw)
{
    QPixmap Result(Size, Size);
    // A new pixmap's contents are undefined, so the key colour has to cover all of it before
    // anything is drawn.
    Result.fill(QColor(0xFF, 0x00, 0xFF));
    QPainter P(&Result); // no antialiasing: the key colour must stay exact around the shape
    Draw(P);
    return Result;
}

QPixmap Triangle()
{
    return Glyph(16, [](QPainter& P) {
        P.setPen(QColor(0x00, 0x60, 0x00));
        P.setBrush(QColor(0x20, 0xC0, 0x20));
        // The upright side is at x = 4 and the tip at (13, 8), half-way between 2 and 14, so the
        // triangle points right.
        P.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(13, 8), QPointF(4, 14)}));
    });
}

QPixmap Square()
{
    return Glyph(16, [](QPainter& P) {
        P.setPen(QColor(0x60, 0, 0));
        P.setBrush(QColor(0xE0, 0x10, 0x10));
        // With a one-pixel pen the outline adds a pixel to each dimension: columns and rows 3 to
        // 13 are covered, 11 pixels each way.
        P.drawRect(3, 3, 10, 10);
    });
}

QPixmap Cross()
{
    return Glyph(16, [](QPainter& P) {
        // The disc has no outline; the white pen is set only afterwards, for the two strokes that
        // must lie on top of it.
        P.setPen(Qt::NoPen);
        P.setBrush(QColor(0xD0, 0x10, 0x10));
        P.drawEllipse(1, 1, 14, 14);
        P.setPen(QPen(Qt::white, 2));
        P.drawLine(5, 5, 11, 11);
        P.drawLine(11, 5, 5, 11);
    });
}

QPixmap Book()
{
    return Glyph(16, [](QPainter& P) {
        P.setPen(QColor(0x40, 0, 0x40));
        P.setBrush(QColor(0x90, 0x30, 0xA0));
        P.drawRect(2, 1, 11, 13);
        P.setPen(QColor(0xFF, 0xE0, 0x00));
        P.setFont(TFonts::Font("MS Sans Serif", 11, true));
        // Text is smoothed by default even without shape antialiasing. Centred on the filled
        // cover, its soft edges blend with the purple and not with the key colour, where they
        // would leave a fringe.
        P.drawText(QRect(2, 1, 11, 13), Qt::AlignCenter, "?");
    });
}

// Each drawing method builds its widgets on the stack, sets them up and hands them to Save, which
// writes one PNG per call. A widget can be changed and saved again under another name, as Save
// gives it back without a parent. The methods share only the target folder and the failure flag.
class TGallery {
public:
    explicit TGallery(const QDir& Dir) : FDir(Dir) {}

    // False when a picture could not be written.
    bool Ok() const { return FOk; }

    // Grabs Widget lying on a panel of Color with a few pixels around it.
    void Save(QWidget& Widget, const QString& Name, const QColor& Color = QColor(0xD9, 0xDF, 0xD9))
    {
        QWidget Host;
        Host.setAutoFillBackground(true);
        QPalette Palette = Host.palette();
        Palette.setColor(QPalette::Window, Color);
        Host.setPalette(Palette);
        // The widget is taken in before the host is shown, so that it is shown along with it;
        // changing the parent hides a widget.
        Widget.setParent(&Host);
        Widget.move(6, 6);
        // Six pixels on each side: a knob of 208 x 178 gives a picture of 220 x 190.
        Host.resize(Widget.width() + 12, Widget.height() + 12);
        Host.show();
        const QString Path = FDir.filePath(Name + ".png");
        // A failed write is reported and remembered, but the run goes on, so the remaining
        // pictures are still tried.
        if (!Host.grab().save(Path)) {
            QTextStream(stderr) << "widget_gallery: cannot write " << Path << '\n';
            FOk = false;
        }
        // The caller owns the widget, usually on its stack. Left as a child, it would be deleted
        // by the host's destructor at the end of this method and then destroyed a second time by
        // the caller.
        Widget.setParent(nullptr);
    }

    void Knobs()
    {
        TiKnob Frequency;
        Frequency.resize(208, 178);
        Frequency.SetPositionMax(20000);
        Frequency.SetPosition(7300);
        Save(Frequency, "knob_frequency");

        TiKnob Level;
        Level.resize(187, 158);
        Level.SetPointerStyle(TiPointerStyle::ipsTriangle);
        Level.SetPointerSize(5);
        Level.SetPointerMargin(8);
        Level.SetPointerColor(QColor(0x00, 0x00, 0x80));
        Level.SetPosition(35);
        Save(Level, "knob_level");

        // Being turned (red pointer), in a sub-range.
        Frequency.SetPositionMin(1000);
        // The old position of 7300 lies above the new maximum, and a bound takes the position
        // along, so the knob comes down to 3000.
        Frequency.SetPositionMax(3000);
        Frequency.setFocus();
        // sendEvent delivers the key press before it returns, with no event loop running. No
        // release follows, so the picture is taken with the key still down as far as the knob
        // knows.
        QKeyEvent PageUp(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
        QApplication::sendEvent(&Frequency, &PageUp);
        Save(Frequency, "knob_subrange_turning");
    }

    void LedBars()
    {
        TiLedBar FrequencyBar;
        FrequencyBar.resize(15, 237);
        FrequencyBar.SetPositionMin(10);
        FrequencyBar.SetPositionMax(20000);
        // Section ends are positions, not percentages. At 17000 the bar is lit past both 12000 and
        // 16000, so all three section colours appear in the picture.
        FrequencyBar.SetSectionEnd1(12000);
        FrequencyBar.SetSectionEnd2(16000);
        FrequencyBar.SetSectionColor1(QColor(0x42, 0xFF, 0x4B));
        FrequencyBar.SetPosition(17000);
        Save(FrequencyBar, "ledbar_frequency");

        TiLedBar LevelBar;
        LevelBar.resize(15, 227);
        LevelBar.SetSectionColor1(QColor(0x00, 0xFF, 0xFF));
        LevelBar.SetSectionColor3(QColor(0xF4, 0x00, 0x00));
        // No range is set on this bar, so 60 is measured against the default 0 to 100.
        LevelBar.SetPosition(60);
        Save(LevelBar, "ledbar_level");

        TiLedBar Run;
        Run.resize(211, 35);
        Run.SetOrientation(TiOrientation::ioHorizontal);
        Run.SetBackgroundColor(QColor(0x5C, 0x69, 0x94));
        Run.SetSegmentSize(1);
        // Segment and gap together take three pixels, which gives a row of thin lines along the
        // bar.
        Run.SetSegmentSpacing(2);
        Run.SetBorderStyle(TiBevelStyle::ibsLowered);
        Run.SetPosition(83);
        Save(Run, "ledbar_run");
    }

    void Displays()
    {
        TiSevenSegmentAnalog Frequency; // the defaults: five digits in 127 x 40
        Frequency.SetValue(12345);
        Save(Frequency, "sevenseg_frequency");
        // The same display again: zero must leave a single 0 at the right and the other four
        // positions blank.
        Frequency.SetValue(0);
        Save(Frequency, "sevenseg_frequency_zero");

        TiSevenSegmentAnalog Level; // three digits in 91 x 38
        // Only what differs from the defaults is set. With the digit width of 19 kept, the width
        // is 4 + 2 * 6 + 3 * 19 + 2 * 9 = 91.
        Level.SetDigitCount(3);
        Level.SetDigitSpacing(9);
        Level.SetDigitHeight(28);
        Level.SetMarginX(6);
        Level.SetSegmentColor(Qt::yellow);
        Level.SetValue(78);
        Save(Level, "sevenseg_level");

        TiSevenSegmentAnalog Decimals;
        Decimals.SetDigitCount(4);
        // Two of the four digits go to the decimals, so 3.14159 appears as 3.14 after one blank
        // position.
        Decimals.SetPrecision(2);
        Decimals.SetSegmentColor(QColor(0xFF, 0x40, 0x30));
        Decimals.SetValue(3.14159);
        Save(Decimals, "sevenseg_decimals");
    }

    // The frequency and level section as the front panel lays it out.
    void FrontPanelSection()
    {
        // The section is declared before its children on purpose: locals are destroyed in reverse
        // order, so each child goes first and takes itself off its parent. Declared after them,
        // the section would delete children that live on the stack.
        QWidget Section;
        Section.resize(257, 523);
        TiLabel FrequencyCaption(&Section);
        FrequencyCaption.SetCaption(" Частота сигнала Гц ");
        FrequencyCaption.SetFontColor(QColor(0x00, 0x00, 0x80));
        // Labels and displays size themselves, so they are only moved; knobs and bars get a full
        // geometry.
        FrequencyCaption.move(53, 10);
        TiKnob FrequencyKnob(&Section);
        FrequencyKnob.setGeometry(9, 30, 208, 178);
        FrequencyKnob.SetPositionMax(20000);
        // Nothing connects the knob, the bar and the display here, so the same value is given to
        // each of them; change all three together.
        FrequencyKnob.SetPosition(12345);
        TiLedBar FrequencyBar(&Section);
        FrequencyBar.setGeometry(226, 10, 15, 237);
        FrequencyBar.SetPositionMin(10);
        FrequencyBar.SetPositionMax(20000);
        FrequencyBar.SetSectionEnd1(12000);
        FrequencyBar.SetSectionEnd2(16000);
        FrequencyBar.SetSectionColor1(QColor(0x42, 0xFF, 0x4B));
        FrequencyBar.SetPosition(12345);
        TiSevenSegmentAnalog FrequencyDisplay(&Section);
        FrequencyDisplay.move(59, 217);
        FrequencyDisplay.SetValue(12345);

        TiSevenSegmentAnalog LevelDisplay(&Section);
        LevelDisplay.SetDigitCount(3);
        LevelDisplay.SetDigitSpacing(9);
        LevelDisplay.SetDigitHeight(28);
        LevelDisplay.SetMarginX(6);
        LevelDisplay.SetSegmentColor(Qt::yellow);
        LevelDisplay.move(69, 276);
        LevelDisplay.SetValue(64);
        TiLedBar LevelBar(&Section);
        LevelBar.setGeometry(226, 276, 15, 227);
        LevelBar.SetSectionColor1(QColor(0x00, 0xFF, 0xFF));
        LevelBar.SetSectionColor3(QColor(0xF4, 0x00, 0x00));
        LevelBar.SetPosition(64);
        TiKnob LevelKnob(&Section);
        LevelKnob.setGeometry(20, 315, 187, 158);
        LevelKnob.SetPointerStyle(TiPointerStyle::ipsTriangle);
        LevelKnob.SetPointerSize(5);
        LevelKnob.SetPointerMargin(8);
        LevelKnob.SetPointerColor(QColor(0x00, 0x00, 0x80));
        // The level's knob, bar and display likewise share 64 only because each is set to it.
        LevelKnob.SetPosition(64);
        TiLabel LevelCaption(&Section);
        LevelCaption.SetCaption(" Уровень громкости ");
        LevelCaption.SetFontColor(QColor(0x00, 0x00, 0x80));
        LevelCaption.move(53, 478);
        // Save puts the whole section on its host, and the children come along, so the picture is
        // 269 x 535.
        Save(Section, "front_panel_section");
    }

    void Labels()
    {
        TiLabel Level;
        Level.SetCaption(" Уровень громкости ");
        Level.SetFontColor(QColor(0x00, 0x00, 0x80));
        // No size is set: the label has already fitted itself to its caption and font, and Save
        // reads that size for the host.
        Save(Level, "label_level");

        TiLabel Extras;
        Extras.setFont(TFonts::Font("MS Sans Serif", 16, true));
        Extras.SetFontColor(QColor(0x80, 0x00, 0x00));
        Extras.SetCaption(" ДОПОЛНИТЕЛЬНО ");
        Save(Extras, "label_extras");
    }

    void Gradient()
    {
        TiGradient About;
        About.resize(336, 188);
        About.SetColorStart(QColor(0x80, 0x80, 0xC0));
        About.SetColorStop(QColor(0x00, 0x00, 0x40));
        // The button is a child of the gradient, so one grab shows it over the painted rows. It
        // must be declared after its parent, for the same reason as in the front panel section.
        TSpeedButton Ok(&About);
        Ok.setGeometry(8, 138, 318, 31);
        Ok.setFont(TFonts::Font("MS Sans Serif", 17, true));
        Ok.SetFontColor(Qt::red);
        Ok.SetCaption("ОК");
        Ok.SetGlyph(Triangle());
        Save(About, "gradient_about");
    }

    void LbButtons()
    {
        // One button goes through its states in turn, and each state is undone before the next
        // picture so that they do not mix.
        TLbButton Start;
        Start.resize(188, 38);
        Start.SetCaption("Включить сигнал ");
        Start.SetGlyph(Triangle());
        Start.SetColor(QColor(0xDD, 0xFF, 0xDF));
        Start.SetUseHotTrackFont(true);
        Save(Start, "lbbutton_start", QColor(0xDA, 0xE3, 0xE4));

        // The event stands in for a real pointer, so the hovered look does not depend on where the
        // mouse is.
        QEnterEvent Enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&Start, &Enter);
        Save(Start, "lbbutton_start_hot", QColor(0xDA, 0xE3, 0xE4));
        // Without this, the pressed picture could still carry the hovered look.
        QEvent Leave(QEvent::Leave);
        QApplication::sendEvent(&Start, &Leave);

        Start.setDown(true);
        Save(Start, "lbbutton_start_down", QColor(0xDA, 0xE3, 0xE4));
        // Released again, or the disabled picture would be taken of a pressed button.
        Start.setDown(false);

        // The face colour is set separately from the enabled state, so the disabled picture needs
        // both calls; the stop button below does the same with white.
        Start.SetColor(QColor(0x80, 0x80, 0x80));
        Start.setEnabled(false);
        Save(Start, "lbbutton_start_disabled", QColor(0xDA, 0xE3, 0xE4));

        TLbButton Stop;
        Stop.resize(40, 38);
        Stop.SetGlyph(Square());
        Stop.SetColor(QColor(0x80, 0x00, 0x00));
        Save(Stop, "lbbutton_stop_on", QColor(0xDA, 0xE3, 0xE4));
        Stop.SetColor(Qt::white);
        Stop.setEnabled(false);
        Save(Stop, "lbbutton_stop_disabled", QColor(0xDA, 0xE3, 0xE4));
    }

    void SpeedButtons()
    {
        TSpeedButton About;
        About.resize(140, 31);
        About.setFont(TFonts::Font("MS Sans Serif", 15, true));
        About.SetCaption(" О программе. ");
        About.SetGlyph(Book());
        Save(About, "speedbutton_about");
        // No Leave follows here, since this button is not used again after the hovered picture.
        QEnterEvent Enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&About, &Enter);
        Save(About, "speedbutton_about_hot");

        TSpeedButton Close;
        Close.resize(30, 26);
        Close.SetGlyph(Cross());
        Save(Close, "speedbutton_close");
        Close.setDown(true);
        Save(Close, "speedbutton_close_down");

        TBitBtn Apply;
        Apply.resize(34, 29);
        Apply.SetGlyph(Cross());
        Save(Apply, "bitbtn");
        // The same glyph once more, to compare the disabled drawing with the enabled one.
        Apply.setEnabled(false);
        Save(Apply, "bitbtn_disabled");
    }

private:
    QDir FDir;
    // Goes false at the first failed write and is never set back, so one lost picture is enough to
    // fail the run.
    bool FOk = true;
};

} // namespace

int main(int argc, char** argv)
{
    // Must come before any widget or pixmap. It also takes Qt's own options, such as -platform,
    // out of argc and argv, so the count below sees only what is left.
    QApplication App(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "Usage: widget_gallery DIR\n";
        // 2 stands for a wrong call, 1 for a folder or picture that could not be written.
        return 2;
    }
    // Arguments come in the system's 8-bit encoding; this conversion keeps folder names outside
    // ASCII intact.
    const QString Folder = QString::fromLocal8Bit(argv[1]);
    // mkpath makes missing parent folders too and succeeds when the folder already exists, so a
    // second run writes over the pictures of the first.
    if (!QDir().mkpath(Folder)) {
        QTextStream(stderr) << "widget_gallery: cannot make " << Folder << '\n';
        return 1;
    }
    // The braces matter: with round ones this line would declare a function that takes a QDir
    // called Folder.
    TGallery Gallery{QDir(Folder)};
    // These calls can be reordered or left out singly, as each builds its own widgets and writes
    // its own file names.
    Gallery.Knobs();
    Gallery.LedBars();
    Gallery.Displays();
    Gallery.FrontPanelSection();
    Gallery.Labels();
    Gallery.Gradient();
    Gallery.LbButtons();
    Gallery.SpeedButtons();
    // Asked only after the last picture, so the exit code covers every write.
    return Gallery.Ok() ? 0 : 1;
}
