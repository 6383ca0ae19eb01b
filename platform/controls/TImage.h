#pragma once
// An image: shows its picture centred, or stretched to its size. It takes the mouse presses
// made on it, and reports mouse moves.

#include <QImage>
#include <QWidget>

class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* Parent = nullptr);

    // An empty picture shows the parent's background.
    const QImage& Picture() const { return FPicture; }
    void SetPicture(const QImage& Value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QImage FPicture;
    bool FStretch = false;
};
