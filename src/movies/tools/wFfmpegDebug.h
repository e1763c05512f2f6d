#pragma once
#include <QPointer>

#include "ui/ResizeableSheetWindow.h"

class BevelButton;
class DropFileShellpathTextField;
class PushButton;
class Shell;
class EditFieldQNL;

// The ffmpeg console: typed arguments run the program's ffmpeg, everything it writes shows
// in the output area, and while it runs a typed line goes to its input (q stops an encoding).
// The line runs through /bin/sh after the tool's quoted path, so quoting, wildcards, pipes and
// redirections work as in a terminal; every program of the line ends with the run.
class wFfmpegDebug : public ResizeableSheetWindow {
    Q_OBJECT
public:
    explicit wFfmpegDebug(QWidget* parent = nullptr);
    ~wFfmpegDebug() override;

    // The single console, shown as a sheet of parent without waiting.
    static wFfmpegDebug* showWithin(QWidget* parent);

    // Return in the input line: runs it, or sends it to the running ffmpeg.
    void runInput();
    bool isRunning() const;

    EditFieldQNL* taOut = nullptr;
    DropFileShellpathTextField* taIn = nullptr;
    BevelButton* bbClear = nullptr;
    PushButton* pbClose = nullptr;
    Shell* myShell = nullptr;

signals:
    // The run ended (tests).
    void runEnded(int exitCode);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void append(const QString& text);
};
