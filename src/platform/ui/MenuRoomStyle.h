#pragma once
#include <QProxyStyle>

// The desktop's style with menu items wide enough for their text and shortcut. At the
// program's 72 dots per inch for fonts, the style measures an item narrower than it then
// draws it, so a menu whose widest item decides its width cut that item's text in the
// middle ("Demo ...eiver  Ctrl+1").
class MenuRoomStyle : public QProxyStyle {
public:
    // Wraps the style of that name (the application's own, by default).
    explicit MenuRoomStyle(const QString& baseKey = QString());

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
};
