/*
 * Builds a fixed-size dialog in its constructor: a gradient fills the client area and carries a
 * read-only text box and a button. The text comes from Text(), joined into one plain string, and
 * the button's Click signal leads to SpeedButton1Click, which closes the dialog. Qt's parent links
 * own the widgets, so no destructor deletes them.
 */
#include "TForm2.h"

#include <QTextEdit>

#include "TArtwork.h"
#include "TDialogFrame.h"
#include "TFonts.h"
#include "TSpeedButton.h"
#include "TiGradient.h"
#include "Version.h"

namespace {

// The layout, in the pixels of a 120 pixels-per-inch screen.
const QRect GradientBounds(0, 0, 336, 188); // larger than the client area, so it covers it
// Text and button both end at x = 326 (10 + 316 and 8 + 318), 8 pixels short of the client width
// of 334.
const QRect TextBounds(10, 10, 316, 119);
const QRect ButtonBounds(8, 138, 318, 31);
const QColor WindowColor(0xB0, 0xC0, 0xDF);
const QColor GradientStart(0x80, 0x80, 0xC0);
const QColor GradientStop(0x00, 0x00, 0x40);
const QColor TextBackground(0xC5, 0xC7, 0xDE);

} // namespace

QStringList TForm2::Text()
{
    // The leading blanks do the placing, since the box shows plain text; the empty strings at the
    // end become blank lines.
    return {
        QString(20, ' '),
        QString(25, ' ') + "Звуковой генератор.",
        "",
        "  Разработка: мастерская «Камертон».",
        QString(13, ' ') + "г. Томск, Томская обл.",
        QString(13, ' ') + "Версия  " + SoundgenVersion,
        "",
        "",
        "",
    };
}

TForm2::TForm2(QWidget* Parent) : TCentredWindow(Parent)
{
    setObjectName("Form2");
    setWindowTitle("О программе !");
    setWindowIcon(TArtwork::SpeakerIcon());
    setFixedSize(ClientWidth, ClientHeight);
    QPalette Background = palette();
    Background.setColor(QPalette::Window, WindowColor);
    setPalette(Background);

    iGradient1 = new TiGradient(this);
    iGradient1->setObjectName("iGradient1");
    iGradient1->setGeometry(GradientBounds);
    iGradient1->SetColorStart(GradientStart);
    iGradient1->SetColorStop(GradientStop);
    iGradient1->SetDirection(TiGradientDirection::igdTopBottom);

    // A child of the gradient, as the button is, so its bounds count from the gradient's corner,
    // which is also the window's.
    RichEdit1 = new QTextEdit(iGradient1);
    RichEdit1->setObjectName("RichEdit1");
    RichEdit1->setGeometry(TextBounds);
    RichEdit1->setReadOnly(true);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With no wrapping and no scroll bars, a line wider than the box runs out of sight.
    RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
    RichEdit1->setFont(TFonts::Font("MS Sans Serif", 15));
    QPalette Paper = RichEdit1->palette();
    Paper.setColor(QPalette::Base, TextBackground);
    Paper.setColor(QPalette::Text, Qt::black);
    RichEdit1->setPalette(Paper);
    RichEdit1->setPlainText(Text().join('\n'));

    SpeedButton1 = new TSpeedButton(iGradient1);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setGeometry(ButtonBounds);
    SpeedButton1->SetCaption("ОК"); // Cyrillic О and К
    SpeedButton1->setFont(TFonts::Font("MS Sans Serif", 17, true));
    SpeedButton1->SetFontColor(Qt::red);
    SpeedButton1->SetGlyph(TArtwork::OkGlyph());
    SpeedButton1->setToolTip("Закрыть окно");
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    connect(SpeedButton1, &TSpeedButton::Click, this, &TForm2::SpeedButton1Click);
    // Borderless as the panel, moved by the gradient around the text; ОК closes it.
    new TDialogFrame(*this, {iGradient1});
}

// Closing hides the dialog without deleting it, so the same object can be shown again.
void TForm2::SpeedButton1Click() { close(); }
