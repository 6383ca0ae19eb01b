#pragma once
// A control's colours as the layouts give them, set in every palette role that the control's
// kind paints with.

#include <QRgb>

class QWidget;

namespace ControlColors {

// The colour of the text: captions, labels, and the text of entry boxes and lists.
void SetText(QWidget& W, QRgb Color);
// The colour of the field of an entry box or list.
void SetBase(QWidget& W, QRgb Color);

} // namespace ControlColors
