/*
 * Events are delivered through notify, where a std::exception that leaves a handler becomes a
 * message box and the event is reported as not handled.
 */
#include "TApplication.h"

#include "TMessageDialog.h"

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}

void TApplication::SetTitle(const QString& Value) { FTitle = Value; }

bool TApplication::notify(QObject* Receiver, QEvent* Event)
{
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const std::exception& Error) {
        HandleException(Error);
    }
    return false;
}

void TApplication::HandleException(const std::exception& Error)
{
    // Under a plain QApplication the cast gives null, and the application's name serves as
    // caption.
    auto* App = qobject_cast<TApplication*>(QCoreApplication::instance());
    const QString Caption = App ? App->Title() : QCoreApplication::applicationName();
    TMessageDialog::Show(QApplication::activeWindow(), Caption, QString::fromUtf8(Error.what()));
}
