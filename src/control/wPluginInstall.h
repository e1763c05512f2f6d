#pragma once
#include "control/PackageJob.h"
#include "ui/ResizeableSheetWindow.h"

#include <functional>

class Label;
class PushButton;
class TextArea;
class QTimer;

// The sheet that runs one package job and shows what the receiver answers, ending with the
// outcome. Closing it while the job runs asks first and stops the job.
class wPluginInstall : public ResizeableSheetWindow {
    Q_OBJECT
public:
    // Starts the job in a new sheet on parent; closed(ok) once the sheet has closed, from the
    // event loop (so what it asks comes after the sheet has gone), and not when parent has gone.
    static wPluginInstall* run(PackageJob::Kind kind, const QStringList& items, const QString& options,
                               QWidget* parent, const QString& heading, std::function<void(bool ok)> closed);
    // The open sheet, if any (tests).
    static wPluginInstall* current();
    // The question before a running job or download is stopped, No its default; tests replace it.
    static std::function<bool(const QString& message, QWidget* window)>& askYesNo();
    // A message with an Ok button on the sheet, returning at once; tests replace it.
    static std::function<void(const QString& message, QWidget* window)>& showMessage();
    // The file the log is saved to; empty when cancelled. Tests replace it.
    static std::function<QString(QWidget* parent)>& chooseLogFile();

    Label* stHeading;
    TextArea* taPluginInstallOut;
    Label* labPleaseWait;
    PushButton* pbClose;
    PackageJob* job() const { return m_job; }
    bool completed() const { return m_completed; }
    bool succeeded() const { return m_ok; }

    void pbClose_Action();
    // The receiver's output as a text file; false when it could not be written.
    bool saveLogTo(const QString& path) const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    wPluginInstall(PackageJob::Kind kind, const QStringList& items, const QString& options, QWidget* parent);
    void append(const QString& text);
    void jobFinished(bool ok, const QString& summary);
    void loginFailed();
    static void setSaveAsText(const QString& text);
    PackageJob* m_job;
    QTimer* m_blink;
    bool m_completed = false;
    bool m_ok = false;
    std::function<void(bool ok)> m_closed;
};
