#pragma once
// A check box of the windows.

#include <QCheckBox>

#include "TChoiceButton.h"

class TCheckBox : public TChoiceButton<QCheckBox> {
    Q_OBJECT
public:
    using TChoiceButton::TChoiceButton;
};
