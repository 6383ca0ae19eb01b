#pragma once
// A panel of the window: a coloured area with an outer and an inner bevel and an optional
// single-line border, holding other controls. It takes every mouse press made on its own
// background and reports presses, moves and releases, so a window can be dragged by it.

#include <QColor>
#include <QWidget>

enum class TBevelCut { bvNone, bvRaised, bvLowered };

class TPanel : public QWidget {
    Q_OBJECT
public:
    explicit TPanel(QWidget* Parent = nullptr);

    QColor Color() const { return FColor; }
    void SetColor(const QColor& Value);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelOuter(TBevelCut Value);
    void SetBevelInner(TBevelCut Value);
    bool BorderSingle() const { return FBorderSingle; }
    void SetBorderSingle(bool Value);
    // The width of the frame: bevels and border, each one pixel.
    int FrameWidth() const;

signals:
    void MouseDown(Qt::MouseButton Button, int X, int Y);
    void MouseMove(Qt::MouseButtons Buttons, int X, int Y);
    void MouseUp(Qt::MouseButton Button, int X, int Y);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    QColor FColor{0xF0, 0xF0, 0xF0};
    TBevelCut FBevelOuter = TBevelCut::bvRaised;
    TBevelCut FBevelInner = TBevelCut::bvNone;
    bool FBorderSingle = false;
};
