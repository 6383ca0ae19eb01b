#pragma once
// The About window: the program's name, its makers and its version on a gradient, with
// one button that closes it. It is made once and shown modally as often as asked.

#include <QDialog>

#include "TCentredWindow.h"

class QTextEdit;
class TSpeedButton;
class TiGradient;

class TForm2 : public TCentredWindow<QDialog> {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 334;
    static constexpr int ClientHeight = 177;

    explicit TForm2(QWidget* Parent = nullptr);

    TiGradient* iGradient1 = nullptr;
    QTextEdit* RichEdit1 = nullptr;
    TSpeedButton* SpeedButton1 = nullptr;

    void SpeedButton1Click();

    // The text of RichEdit1, line by line.
    static QStringList Text();
};
