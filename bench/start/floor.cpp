// The floor of the start benchmarks: a plain Qt program that links Qt Widgets and Network,
// answers --version, and otherwise shows a main window with seven tabs and quits once it is
// shown.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QNetworkAccessManager>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstring>

namespace {
class QuitWhenShown : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return false;
    }
};
} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Floor 1.0\n");
            return 0;
        }
    QApplication app(argc, argv);
    QNetworkAccessManager network;
    QMainWindow window;
    auto* tabs = new QTabWidget;
    for (const char* name : {"Bouquets", "Streams", "Remote", "EPG", "Movies", "FTP", "Tools"})
        tabs->addTab(new QLabel(QString::fromLatin1(name)), QString::fromLatin1(name));
    window.setCentralWidget(tabs);
    window.resize(1000, 700);
    window.setWindowTitle(QStringLiteral("Floor"));
    window.winId();
    QuitWhenShown quit;
    window.windowHandle()->installEventFilter(&quit);
    window.show();
    return app.exec();
}
