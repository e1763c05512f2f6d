#include "ui/MainPane.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MainPane::MainPane(const QString& caption, QWidget* parent) : QWidget(parent), m_caption(caption) {
    setFocusPolicy(Qt::NoFocus);
}

PlaceholderPane::PlaceholderPane(const QString& caption, QWidget* parent, std::function<void()> leave)
    : MainPane(caption, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(caption, this);
    label->setAlignment(Qt::AlignCenter);
    label->setEnabled(false);
    layout->addWidget(label);
    // Without a leave function there is no button; with one, a click on OK calls it.
    if (leave) {
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("pbOK"));
        connect(ok, &QPushButton::clicked, this, std::move(leave));
        layout->addWidget(ok, 0, Qt::AlignHCenter | Qt::AlignBottom);
    }
}
