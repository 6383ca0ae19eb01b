#pragma once
// The application object: a title, and the error report for anything that an event
// handler throws and no handler catches. The program keeps running after the report.

#include <QApplication>

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& Argc, char** Argv);

    QString Title() const { return FTitle; }
    void SetTitle(const QString& Value);

    bool notify(QObject* Receiver, QEvent* Event) override;

    // The report: a message box with the title as caption and what failed as text. Works
    // under any QApplication; handlers that catch nothing themselves end here.
    static void HandleException(const std::exception& Error);

private:
    QString FTitle;
};
