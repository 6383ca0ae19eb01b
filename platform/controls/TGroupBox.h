#pragma once
// A group box drawn as the instrument panel draws its own lines: an engraved frame (a dark
// line with a light one inside it, as the panel's bevels) with the caption set into its
// top edge, in the box's font and text colour. It paints no background: the panel's own
// colour shows through.

#include <QGroupBox>

class TGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TGroupBox(const QString& Caption, QWidget* Parent = nullptr);

    // Where the frame and the caption are drawn, for the box's size, font and caption.
    QRect FrameRect() const;
    QRect CaptionRect() const;

protected:
    void paintEvent(QPaintEvent* Event) override;
};
