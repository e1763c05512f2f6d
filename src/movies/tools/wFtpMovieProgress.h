#pragma once
#include <QString>
#include <functional>

#include "ui/ResizeableSheetWindow.h"

class Label;
class ProgressBar;
class PushButton;

// The progress of the movie pane's FTP work (uploads, renames): task, state, bytes and the
// time left; Stop ends the work (after asking) and the pane removes a part file it left.
class wFtpMovieProgress : public ResizeableSheetWindow {
    Q_OBJECT
public:
    explicit wFtpMovieProgress(QWidget* parent = nullptr);
    ~wFtpMovieProgress() override;

    // The open window, or a new one (shown) when there is none.
    static wFtpMovieProgress* instance();
    static bool isOpen();

    void init(const QString& task, const QString& state);
    // The pane's transfer step: bytes done of total, the line "512.00 MB  of   1.953 GB" and the
    // time left.
    void transferProgress(double done, double total, const QString& line, const QString& remaining);
    // The bar's value and maximum for a byte count (counts above 2^31 - 1 go in KiB).
    static QPair<int, int> barValues(double done, double total);

    // What Stop does (the pane's stop: it asks and ends the work).
    std::function<void()> stop;

    ProgressBar* ProgressBar1 = nullptr;
    PushButton* PushButton1 = nullptr;
    Label* stTasks = nullptr;
    Label* stProgress = nullptr;
    Label* stTimeRemain = nullptr;
    Label* stTransfer = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
};
