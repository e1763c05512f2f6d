#pragma once
// Another program on the window manager's display, for what a window manager does with this
// program's windows while the user works elsewhere: a child run of this test binary whose one
// test shows a window and says its id, until its input ends.
#include <QProcess>
#include <QString>

class QWidget;

class OtherProgram {
public:
    OtherProgram() = default;
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    ~OtherProgram() { end(); }

    // Starts the run of this binary that runs the tests filter names, with the environment
    // variable set to value, and waits until it says its window's id; fails the test where it
    // does not.
    void start(const char* variable, const QString& value, const QString& filter);
    // The id of its window on the display; 0 before it said one.
    unsigned long window() const { return m_window; }
    // Closes its input, and kills it where it does not end by itself then.
    void end();

    // The body of the child run's test: shows window, says its id, and returns once the input
    // ends.
    static void showUntilInputEnds(QWidget& window);

private:
    QProcess m_process;
    unsigned long m_window = 0;
};
