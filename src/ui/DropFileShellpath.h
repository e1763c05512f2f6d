#pragma once
#include <functional>

#include "platform/ui/TextArea.h"
#include "platform/ui/TextField.h"

// Text controls that take a dropped file as its shell path: the path (quoted for the shell
// when needed) and one blank go where the selection stood when the drag entered. A control whose
// text is read by another reader than a shell gives quote that reader's quoting.
namespace ShellPathText {
// The path as one shell word: unchanged when it has only safe characters, else in single
// quotes (a single quote inside becomes '\'').
QString shellPath(const QString& path);
} // namespace ShellPathText

class DropFileShellpathTextArea : public TextArea {
    Q_OBJECT
public:
    explicit DropFileShellpathTextArea(QWidget* parent = nullptr);
    int mySelStart = 0;
    int mySellength = 0;
    std::function<QString(const QString&)> quote = ShellPathText::shellPath;
    // What a drop of files does (the first file counts).
    void dropFiles(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
};

class DropFileShellpathTextField : public TextField {
    Q_OBJECT
public:
    explicit DropFileShellpathTextField(QWidget* parent = nullptr);
    int mySelStart = 0;
    int mySellength = 0;
    std::function<QString(const QString&)> quote = ShellPathText::shellPath;
    void dropFiles(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
};
