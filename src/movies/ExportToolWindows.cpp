#include "movies/ExportToolWindows.h"

#include "core/LanguageConstants.h"

#include <QComboBox>
#include <QFormLayout>

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The frame with a rectangle the user drags; the rectangle is kept in frame pixels.
class FrameView : public QLabel {
public:
    FrameView(const QPixmap& frame, double scale, bool marking, const QRect& start)
        : m_scale(scale), m_marking(marking), m_rect(start) {
        setPixmap(frame.scaled(frame.size() * scale, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    QRect rect() const { return m_rect; }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        m_anchor = e->position().toPoint() / m_scale;
        m_rect = QRect(m_anchor, m_anchor);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!m_marking)
            return;
        m_rect = QRect(m_anchor, e->position().toPoint() / m_scale).normalized();
        update();
    }
    void paintEvent(QPaintEvent* e) override {
        QLabel::paintEvent(e);
        if (!m_marking || m_rect.isEmpty())
            return;
        QPainter p(this);
        p.setPen(QPen(Qt::red, 2));
        p.drawRect(QRectF(m_rect.topLeft() * m_scale, m_rect.size() * m_scale));
    }

private:
    double m_scale;
    bool m_marking;
    QRect m_rect;
    QPoint m_anchor;
};

} // namespace

bool ExportFramePreview::show(QWidget* parent, const QPixmap& frame, int mode, QString& time, QString& rect) {
    const QStringList f = rect.split(':');
    const QRect start(f.value(2).toInt(), f.value(3).toInt(), f.value(0).toInt(), f.value(1).toInt());
    QDialog d(parent);
    d.setWindowTitle(mode == 0 ? time : QString());
    auto* layout = new QVBoxLayout(&d);
    auto* view = new FrameView(frame, frame.width() > 1300 ? 0.5 : 1.0, mode != 0, start);
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(mode == 0 ? QDialogButtonBox::Ok : QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    // A preview hands its time back however it is closed.
    if (d.exec() != QDialog::Accepted && mode != 0)
        return false;
    const QRect r = view->rect().intersected(QRect(QPoint(0, 0), frame.size()));
    rect = r.isEmpty() ? QStringLiteral("0:0:0:0")
                       : QStringLiteral("%1:%2:%3:%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
    return true;
}

QString ExportAudioLanguages::choose(QWidget* parent, int tracks) {
    namespace L = LanguageConstants;
    QDialog d(parent);
    auto* form = new QFormLayout(&d);
    QList<QComboBox*> menus;
    for (int i = 0; i < tracks; ++i) {
        auto* menu = new QComboBox(&d);
        menu->addItem(L::kDontChange());
        for (const char* code : {"deu", "eng", "fra", "ita", "spa", "nld", "pol", "por", "rus", "tur", "dan", "swe", "nor", "fin"})
            menu->addItem(QLatin1String(code));
        // Any other three-letter code may be typed.
        menu->setEditable(true);
        form->addRow(L::kAudioTrack() + QLatin1Char(' ') + QString::number(i + 1), menu);
        menus << menu;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    if (d.exec() != QDialog::Accepted)
        return QString();
    QString out;
    for (int i = 0; i < menus.size(); ++i) {
        const QString code = menus.at(i)->currentText().trimmed();
        if (code == L::kDontChange() || code.isEmpty() || code.contains(QLatin1Char(' ')))
            continue;
        out += QStringLiteral(" -metadata:s:a:%1 language=%2 ").arg(i).arg(code);
    }
    return out;
}
