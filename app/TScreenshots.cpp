#include "TScreenshots.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include "TEdit.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TRadioButton.h"

bool TScreenshots::Save(TForm1& Form1, TForm2& Form2, const QString& Dir)
{
    QDir().mkpath(Dir);
    auto Shot = [&](QWidget& Window, const char* Name) {
        QApplication::processEvents();
        return Window.grab().save(QDir(Dir).filePath(Name));
    };
    bool Ok = Shot(Form1, "front-panel.png");

    Form1.SpeedButton5Click();
    Ok = Shot(Form1, "front-panel-extras.png") && Ok;

    // A tone as a person would set it: 1000 Hz typed in, level 30, square wave, endless.
    Form1.SpeedButton6Click();
    Form1.Edit1->setText("1000");
    Form1.BitBtn2Click();
    Form1.SpeedButton7Click();
    Form1.Edit2->setText("30");
    Form1.BitBtn3Click();
    Form1.SpeedButton6Click(); // the boxes close again over the readouts
    Form1.SpeedButton7Click();
    Form1.RadioButton3->setChecked(true);
    Form1.LbButton1Click();
    for (int Tick = 0; Tick < 37; ++Tick)
        Form1.Timer1Timer();
    Ok = Shot(Form1, "front-panel-playing.png") && Ok;
    Form1.LbButton2Click();

    Ok = Shot(Form2, "about.png") && Ok;
    return Ok;
}
