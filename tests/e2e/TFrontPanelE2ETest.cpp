// The front panel through the sound service and a real PulseAudio server: a level and a
// frequency typed in, an endless tone started and stopped with the buttons.

#include <QApplication>
#include <QTest>
#include <cstdlib>

#include "TBitBtn.h"
#include "TEdit.h"
#include "TForm1.h"
#include "TLbButton.h"
#include "TLoopedToneTest.h"
#include "TSpeedButton.h"

namespace {

void Click(QWidget* W) { QTest::mouseClick(W, Qt::LeftButton, {}, W->rect().center()); }

void Enter(TEdit* Edit, TSpeedButton* Open, TBitBtn* Apply, const char* Text)
{
    Click(Open);
    Edit->setFocus();
    Edit->selectAll();
    QTest::keyClick(Edit, Qt::Key_Backspace);
    QTest::keyClicks(Edit, Text);
    Click(Apply);
}

TEST_F(TLoopedToneTest, FrontPanelPlaysWhatWasTypedIn)
{
    TForm1 Form;
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    Enter(Form.Edit2, Form.SpeedButton7, Form.BitBtn3, "50");
    Enter(Form.Edit1, Form.SpeedButton6, Form.BitBtn2, "1000");
    ASSERT_EQ(Form.CurrentFrequency(), 1000);
    ASSERT_EQ(Form.CurrentLevel(), 50);

    int HeightWhilePlaying = 0;
    Record("front_panel", [&] {
        Click(Form.LbButton1);
        HeightWhilePlaying = Form.height();
    }, [&] { Click(Form.LbButton2); });
    EXPECT_EQ(HeightWhilePlaying, 699);
    EXPECT_EQ(Form.height(), 647);
    // Level 50 is half scale on both channels of the mono tone.
    ExpectLoopedTone({.Frequency = 1000, .RightPeak = 0.5f, .LeftToRight = 1.0});
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication Application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
