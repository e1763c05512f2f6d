#pragma once
#include <QFileDialog>
#include <QStringList>

// The Upload dialog: files and folders chosen together. The toolkit's own dialog takes either
// files or one folder, and steps into a folder where the user meant to choose it; here the
// Upload button takes whatever is selected, and a double click, or a folder path typed, still
// opens a folder.
class UploadChooser : public QFileDialog {
    Q_OBJECT
public:
    explicit UploadChooser(QWidget* parent = nullptr);

    // The chosen files and folders, empty after Cancel.
    QStringList chosen() const { return m_chosen; }
    void accept() override;

    // Runs the dialog modally.
    static QStringList choose(QWidget* parent);

private:
    void keepUploadCaption();
    // The folder the typed name or path names, or empty.
    QString typedFolder() const;
    QStringList m_chosen;
};
