#pragma once
// Modal message boxes of the windows: a caption, a text and one OK button, no icon.

#include <QString>
#include <functional>

class QWidget;

class TMessageDialog {
public:
    static void Show(QWidget* Parent, const QString& Caption, const QString& Text);

    // Takes the place of the modal box, for tests that answer it; none restores the box.
    using THook = std::function<void(const QString& Caption, const QString& Text)>;
    static void SetHook(THook Hook);
};
