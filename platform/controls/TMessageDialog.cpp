/*
 * Sends each message to the hook if one is set, otherwise to a modal box that blocks until it is
 * closed.
 */
#include "TMessageDialog.h"

#include <QMessageBox>

namespace {
TMessageDialog::THook& Hook()
{
    // Created on first use and shared by all callers.
    static TMessageDialog::THook Instance;
    return Instance;
}
} // namespace

void TMessageDialog::SetHook(THook Value) { Hook() = std::move(Value); }

void TMessageDialog::Show(QWidget* Parent, const QString& Caption, const QString& Text)
{
    if (Hook()) {
        Hook()(Caption, Text);
        return;
    }
    QMessageBox Box(QMessageBox::NoIcon, Caption, Text, QMessageBox::Ok, Parent);
    Box.exec();
}
