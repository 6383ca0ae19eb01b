#pragma once
// A bevel: a sunken or raised line or box drawn on its parent; it takes the mouse presses
// made on it, so they never reach the panel beneath.

#include <QWidget>

enum class TBevelShape { bsBox, bsLeftLine, bsTopLine };
enum class TBevelStyle { bsLowered, bsRaised };

class TBevel : public QWidget {
    Q_OBJECT
public:
    explicit TBevel(QWidget* Parent = nullptr);

    TBevelShape Shape() const { return FShape; }
    TBevelStyle Style() const { return FStyle; }
    void SetShape(TBevelShape Value);
    void SetStyle(TBevelStyle Value);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    TBevelShape FShape = TBevelShape::bsBox;
    TBevelStyle FStyle = TBevelStyle::bsLowered;
};
