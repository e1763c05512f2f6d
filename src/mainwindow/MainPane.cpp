/*
 * Gives panes a caption and no keyboard focus of their own; the placeholder variant just shows
 * that caption, centred and greyed, in place of content.
 */
#include "mainwindow/MainPane.h"

#include <QLabel>
#include <QVBoxLayout>

MainPane::MainPane(const QString& caption, QWidget* parent) : QWidget(parent), m_caption(caption) {
    setFocusPolicy(Qt::NoFocus);
}

PlaceholderPane::PlaceholderPane(const QString& caption, QWidget* parent) : MainPane(caption, parent) {
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(caption, this);
    label->setAlignment(Qt::AlignCenter);
    label->setEnabled(false);
    layout->addWidget(label);
}
