#pragma once
#include <QGroupBox>

class ControlLifecycle;

// The framework's group box: a framed area with a caption; controls inside it are its
// children (placed in its own coordinates).
class GroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit GroupBox(QWidget* parent = nullptr);
    GroupBox(const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return title(); }
    void setCaption(const QString& caption) { setTitle(caption); }

    void open();
    void close();
    bool isOpen() const;

signals:
    void Open();
    void Close();

private:
    void init();
    ControlLifecycle* m_life = nullptr;
};
