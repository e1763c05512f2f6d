#pragma once
#include "platform/ui/HoldingApplication.h"

// The program's QApplication: every event goes through notify, which is where an exception
// that no handler caught ends. It is reported with the fatal-error window, where the user
// resumes, quits or kills the program. Presses and keys hold their window (HoldingApplication).
class Application : public HoldingApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Reports the exception being handled (call from a catch block); true when the user
    // chose to go on.
    static bool reportCurrentException();
};
