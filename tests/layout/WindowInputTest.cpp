// Every window of the program, driven by the keys a user presses: its File > Close key closes it
// the way its close box does, Escape goes through the same close handling, Tab reaches every
// control whose key handler is set before focus navigation takes it, every text control keeps
// its editing keys, no key of a hidden menu acts, and a key the teletext page gives back does what
// it was to do as it was typed, in the window it was typed in.
#include "AppWithReceiver.h"
#include "core/QuarnPrefs.h"
#include "movies/wExportMovie.h"
#include "picons/wPiconWindows.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Listbox.h"
#include "platform/ui/MenuCommands.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/RadioButton.h"
#include "platform/ui/TextArea.h"
#include "platform/ui/TextField.h"
#include "support/Focus.h"
#include "support/LayoutCheck.h"
#include "support/SystemKeys.h"
#include "support/TestHttpServer.h"
#include "support/Wait.h"
#include "support/WindowCases.h"
#include "tools/TeletextWebView.h"
#include "tools/wTeletext.h"
#include "ui/CaptionButtons.h"
#include "ui/UndoEditField.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>

namespace {

class WindowInputTest : public AppWithReceiver {
protected:
    // Runs check on every window of the program in turn; the faults it notes, one line each.
    QStringList onEveryWindow(const std::function<void(const QString& name, QWidget* window, QStringList& faults)>& check) {
        Env env{wMain::instance(), &home, nullptr};
        QStringList faults;
        for (const WindowCase& c : windowCases()) {
            const QString name = QString::fromLatin1(c.name);
            QString why;
            if (!withWindow(
                    c, env, [&](QWidget* window) { check(name, window, faults); }, &why))
                faults << name + ": did not open, or did not finish loading: " + why;
        }
        return faults;
    }
};

// What a key did to a window: whether it closed, how many close events the window got, and how
// many of its buttons were pressed (Escape presses a Cancel button).
struct KeyOutcome {
    bool closed = false;
    int closes = 0;
    int clicks = 0;
};

class CloseCounter : public QObject {
public:
    int closes = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Close)
            ++closes;
        return false;
    }
};

// While one lives, a pop-up menu or a dialog that a key opens is noted and closed again, so the
// key's own window gets the next key.
class Dismisser : public QObject {
public:
    explicit Dismisser(QWidget* keys) : m_keys(keys) {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* opened = QApplication::activePopupWidget();
            if (!opened)
                opened = QApplication::activeModalWidget();
            // The window the keys go to, and what holds it, stay.
            if (opened && m_keys && (opened == m_keys || opened->isAncestorOf(m_keys)))
                opened = nullptr;
            if (opened) {
                dismissed << QString::fromLatin1(opened->metaObject()->className());
                opened->close();
                // As a window manager does, the window below takes the keys again (the offscreen
                // platform leaves no window active once a pop-up has gone).
                if (m_keys)
                    m_keys->activateWindow();
            }
        });
        m_timer.start();
    }
    QStringList dismissed;

private:
    QTimer m_timer;
    QPointer<QWidget> m_keys;
};

// The web view that holds w, if any.
QWidget* webViewOf(QWidget* w) {
    for (; w; w = w->parentWidget())
        if (w->inherits("QWebEngineView"))
            return w;
    return nullptr;
}

// The release of a key that a web view gives back to the widgets around it has come.
class GivenBack : public QObject {
public:
    GivenBack(QWidget* view, Qt::Key key) : m_view(view), m_key(key) {
        if (view)
            qApp->installEventFilter(this);
    }
    ~GivenBack() override { qApp->removeEventFilter(this); }
    bool back() const { return m_back; }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (m_view && e->type() == QEvent::KeyRelease && !e->spontaneous() && o->isWidgetType() &&
            static_cast<QWidget*>(o)->isAncestorOf(m_view) && static_cast<QKeyEvent*>(e)->key() == m_key)
            m_back = true;
        return false;
    }

private:
    QPointer<QWidget> m_view;
    Qt::Key m_key;
    bool m_back = false;
};

// A web view hands the keys it gets to its page, in a process of its own, and gives what the page
// does not take back to the widgets around it when the page has answered: in its own time, on a
// loaded machine after the test has gone on (a menu shown again by then would take a key typed
// while it was hidden). The page answers in the order the keys came, so a key no page takes,
// typed after the others, comes back after all of theirs.
class PageKeys : public QObject {
public:
    static constexpr Qt::Key kNoPageTakes = Qt::Key_F20;
    // Watches whether focus, in view, takes key (when no handler before it took it).
    PageKeys(QWidget* view, QWidget* focus, Qt::Key key)
        : m_focus(focus), m_key(key), m_answers(view && focus ? view : nullptr, kNoPageTakes) {
        if (view && focus)
            focus->installEventFilter(this);
    }
    ~PageKeys() override {
        if (m_focus)
            m_focus->removeEventFilter(this);
    }
    // The key has gone to the page.
    bool reached() const { return m_reached; }
    // The page has answered every key typed before the last kNoPageTakes.
    bool answered() const { return m_answers.back(); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == m_focus && e->type() == QEvent::KeyPress && e->spontaneous() &&
            static_cast<QKeyEvent*>(e)->key() == m_key)
            m_reached = true;
        return false;
    }

private:
    QPointer<QWidget> m_focus;
    Qt::Key m_key;
    bool m_reached = false;
    GivenBack m_answers;
};

// The key as the window system delivers it: to the window in front, which hands it to its focus;
// typed into a web view, with the page's answer in.
KeyOutcome press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    KeyOutcome out;
    CloseCounter counter;
    window->installEventFilter(&counter);
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        QObject::connect(b, &QAbstractButton::clicked, &counter, [&out] { ++out.clicks; });
    QPointer<QWidget> alive(window);
    QWidget* focus = QApplication::focusWidget();
    QPointer<QWidget> view(webViewOf(focus));
    PageKeys page(view, focus, key);
    // A sheet drawn inside its parent has no window of its own: the key goes to the parent's.
    if (QWindow* system = window->window()->windowHandle()) {
        systemKeyClick(system, key, mods);
        if (page.reached() && view && alive && alive->isVisible()) {
            systemKeyClick(system, PageKeys::kNoPageTakes);
            if (!waitUntil([&] { return page.answered() || !view; }))
                ADD_FAILURE() << "the web view's page did not answer the keys";
        }
    } else {
        ADD_FAILURE() << "no window to send the key to";
    }
    settle();
    out.closed = !alive || !alive->isVisible();
    out.closes = counter.closes;
    if (alive)
        alive->removeEventFilter(&counter);
    return out;
}

// Windows whose Close key, by their Parts, does something else than closing.
const QMap<QString, QString> kCloseKeyDoesNotClose = {
    {"wPluginInstall", "while its job runs, Close first asks whether to stop it"},
    {"wPiconTransfere", "only Cancel and the end of the transfer close it"},
};

TEST_F(WindowInputTest, TheCloseKeyClosesEveryWindowThroughItsCloseHandling) {
    const QStringList faults = onEveryWindow([](const QString& name, QWidget* window, QStringList& faults) {
        const KeyOutcome out = press(window, Qt::Key_W, Qt::ControlModifier);
        if (kCloseKeyDoesNotClose.contains(name))
            return;
        if (!out.closed)
            faults << name + ": Ctrl+W left it open";
        else if (out.closes == 0)
            faults << name + ": Ctrl+W closed it without its close handling";
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// Windows whose Escape answers by their own reject(), the way their close box does.
const QMap<QString, QString> kEscapeIsNoClose = {
    {"wUpdateInfo", "Escape and the close box both answer Cancel through its reject()"},
    {"wSelectProviderOrSatellite", "Escape in its empty search field answers nothing, as its Cancel does"},
};

TEST_F(WindowInputTest, EscapeGoesThroughTheCloseHandling) {
    const QStringList faults = onEveryWindow([](const QString& name, QWidget* window, QStringList& faults) {
        const KeyOutcome out = press(window, Qt::Key_Escape);
        if (!kEscapeIsNoClose.contains(name) && out.closed && out.closes == 0 && out.clicks == 0)
            faults << name + ": Escape hid it without its close handling";
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// A control's key handler, wrapped to note the keys it gets; the wrapped handler still answers.
// The answer puts the handler back; empty when the control has none.
template <class Control> std::function<void()> noteKeys(Control* c, QStringList* seen) {
    if (!c->onKeyDown)
        return {};
    auto original = c->onKeyDown;
    c->onKeyDown = [original, seen](const QString& key) {
        *seen << key;
        return original(key);
    };
    QPointer<Control> control(c);
    return [control, original] {
        if (control)
            control->onKeyDown = original;
    };
}

std::function<void()> noteKeysOf(QWidget* w, QStringList* seen) {
    if (auto* lb = qobject_cast<Listbox*>(w))
        return noteKeys(lb, seen);
    if (auto* tf = qobject_cast<TextField*>(w))
        return noteKeys(tf, seen);
    if (auto* ta = qobject_cast<TextArea*>(w))
        return noteKeys(ta, seen);
    if (auto* cv = qobject_cast<Canvas*>(w))
        return noteKeys(cv, seen);
    return {};
}

TEST_F(WindowInputTest, TabReachesEveryKeyHandler) {
    const QStringList faults = onEveryWindow([](const QString& name, QWidget* window, QStringList& faults) {
        QPointer<QWidget> alive(window);
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!alive || !alive->isVisible())
                return;
            if (!w->isVisibleTo(window) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
                continue;
            QStringList seen;
            const std::function<void()> restore = noteKeysOf(w, &seen);
            if (!restore)
                continue;
            QPointer<QWidget> control(w);
            w->setFocus(Qt::OtherFocusReason);
            if (waitUntil([&] { return control && control->hasFocus(); }, 2000)) {
                const QString where = LayoutCheck::path(w);
                press(window, Qt::Key_Tab);
                if (!seen.contains(QString(QChar(9))))
                    faults << name + ", " + where + ": Tab did not reach its key handler";
            }
            restore();
        }
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// The text of a text control, its selection, and whether the user may edit it; a text control
// is a line, plain or rich text edit that the user can select in.
struct TextControl {
    QWidget* w;
    QString text() const {
        if (auto* l = qobject_cast<QLineEdit*>(w))
            return l->text();
        if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            return p->toPlainText();
        return static_cast<QTextEdit*>(w)->toPlainText();
    }
    QString selection() const {
        QString s;
        if (auto* l = qobject_cast<QLineEdit*>(w))
            s = l->selectedText();
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            s = p->textCursor().selectedText();
        else
            s = static_cast<QTextEdit*>(w)->textCursor().selectedText();
        s.replace(QChar::ParagraphSeparator, '\n');
        s.replace(QChar::LineSeparator, '\n');
        return s;
    }
    bool readOnly() const {
        if (auto* l = qobject_cast<QLineEdit*>(w))
            return l->isReadOnly();
        if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            return p->isReadOnly();
        return static_cast<QTextEdit*>(w)->isReadOnly();
    }
    bool password() const {
        auto* l = qobject_cast<QLineEdit*>(w);
        return l && l->echoMode() != QLineEdit::Normal;
    }
    // What Undo after a paste over the whole text leaves: the text before the paste, or, where
    // the control keeps no undo, the text as it is.
    bool keepsUndo() const {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<UndoEditField*>(w))
            return true;
        if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            return p->isUndoRedoEnabled();
        return static_cast<QTextEdit*>(w)->isUndoRedoEnabled();
    }
    void setText(const QString& t) const {
        if (auto* l = qobject_cast<QLineEdit*>(w))
            l->setText(t);
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            p->setPlainText(t);
        else
            static_cast<QTextEdit*>(w)->setPlainText(t);
    }
};

bool isTextControl(QWidget* w) {
    if (qobject_cast<QLineEdit*>(w))
        return true;
    constexpr auto selectable = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->textInteractionFlags() & selectable;
    if (auto* r = qobject_cast<QTextEdit*>(w))
        return r->textInteractionFlags() & selectable;
    return false;
}

// Windows whose controls' Parts give one of the editing keys a command of their own.
const QMap<QString, QString> kEditingKeyOpensMenu = {
    {"wPluginFeed", "its lists and description take a typed X (Ctrl+X too) as the key of the context menu"},
};

TEST_F(WindowInputTest, TextControlsKeepTheirEditingKeys) {
    const QStringList faults = onEveryWindow([](const QString& name, QWidget* window, QStringList& faults) {
        QPointer<QWidget> alive(window);
        QClipboard* clipboard = QApplication::clipboard();
        Dismisser dismisser(window);
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!alive || !alive->isVisible())
                return;
            if (!isTextControl(w) || !w->isVisibleTo(window) || !w->isEnabled() ||
                w->focusPolicy() == Qt::NoFocus)
                continue;
            const TextControl c{w};
            const QString original = c.text();
            if (original.isEmpty())
                continue;
            QPointer<QWidget> control(w);
            w->setFocus(Qt::OtherFocusReason);
            if (!waitUntil([&] { return control && control->hasFocus(); }, 2000))
                continue;
            const QString where = name + ", " + LayoutCheck::path(w) + ": ";
            qsizetype dismissedBefore = dismisser.dismissed.size();
            const auto gone = [&] {
                // A menu or dialog a key opened, closed again, hands the window back to the
                // window system, which makes it active again in its own time.
                waitUntil([&] {
                    QWidget* modal = QApplication::activeModalWidget();
                    return !QApplication::activePopupWidget() &&
                           (!modal || !alive || modal == alive || modal->isAncestorOf(alive));
                });
                if (dismisser.dismissed.size() > dismissedBefore) {
                    dismissedBefore = dismisser.dismissed.size();
                    waitUntil([&] {
                        return !alive || !control || (alive->isActiveWindow() && control->hasFocus());
                    });
                }
                if (alive && alive->isVisible() && control && control->hasFocus())
                    return false;
                QWidget* now = QApplication::focusWidget();
                faults << where + "the keys took the focus or the window away (to " +
                              (now ? LayoutCheck::path(now) : QStringLiteral("nothing")) + ")";
                return true;
            };
            // A live view (a telnet session's output) may grow meanwhile, at its end, or be
            // emptied by what the session sends (a clear-screen code): then the keys go again to
            // what it shows now.
            QString shown = original;
            for (int attempt = 0;; ++attempt) {
                clipboard->setText("on the clipboard before");
                press(window, Qt::Key_A, Qt::ControlModifier);
                if (gone())
                    return;
                const QString all = c.selection();
                press(window, Qt::Key_C, Qt::ControlModifier);
                if (gone())
                    return;
                if (!c.text().startsWith(shown) && attempt < 5) {
                    shown = c.text();
                    if (shown.isEmpty()) {
                        // Only a live view empties itself; Ctrl+A and Ctrl+C never may.
                        if (!c.readOnly())
                            faults << where + "Ctrl+A and Ctrl+C emptied it";
                        break;
                    }
                    continue;
                }
                if (all.size() < shown.size() || !c.text().startsWith(all))
                    faults << where + "Ctrl+A did not select all of it";
                if (!c.password() &&
                    (clipboard->text().size() < shown.size() || !c.text().startsWith(clipboard->text())))
                    faults << where + "Ctrl+C put \"" + clipboard->text().left(40) + "\" on the clipboard";
                break;
            }
            if (c.readOnly()) {
                clipboard->setText("pasted");
                for (auto [key, mods] : {std::pair{Qt::Key_Backspace, Qt::KeyboardModifiers()},
                                         {Qt::Key_Delete, Qt::KeyboardModifiers()},
                                         {Qt::Key_X, Qt::KeyboardModifiers(Qt::ControlModifier)},
                                         {Qt::Key_V, Qt::KeyboardModifiers(Qt::ControlModifier)},
                                         {Qt::Key_Z, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
                    const QString before = c.text();
                    press(window, key, mods);
                    if (gone())
                        return;
                    if (!c.text().startsWith(before) || c.text().mid(before.size()).contains("pasted")) {
                        faults << where + "read-only, changed by " +
                                      QKeySequence(QKeyCombination(mods, key)).toString();
                        c.setText(original);
                    }
                }
                continue;
            }
            if (c.password())
                continue;
            // Cut, paste and undo over the whole text, which Ctrl+A still selects.
            press(window, Qt::Key_X, Qt::ControlModifier);
            if (gone())
                return;
            if (!c.text().isEmpty() || clipboard->text() != original)
                faults << where + "Ctrl+X did not cut its text";
            press(window, Qt::Key_V, Qt::ControlModifier);
            if (gone())
                return;
            if (c.text() != original)
                faults << where + "Ctrl+V did not paste its text back";
            press(window, Qt::Key_Z, Qt::ControlModifier);
            if (gone())
                return;
            if (c.text() != (c.keepsUndo() ? QString() : original))
                faults << where + "Ctrl+Z left \"" + c.text().left(40) + "\"";
            if (clipboard->text() != original)
                faults << where + "Ctrl+Z changed the clipboard";
            if (c.text() != original)
                c.setText(original);
        }
        if (!kEditingKeyOpensMenu.contains(name) && !dismisser.dismissed.isEmpty())
            faults << name + ": the editing keys opened " + dismisser.dismissed.join(", ");
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// Keeps a menu of the bar hidden, also through the menu-update pass that runs with every key.
class HiddenMenu : public QObject {
public:
    explicit HiddenMenu(QAction* menu) : m_menu(menu) {
        MenuCommands::addUpdateStep(this, [this](QWidget*) { m_menu->setVisible(false); });
        m_menu->setVisible(false);
    }
    ~HiddenMenu() override { m_menu->setVisible(true); }

private:
    QAction* m_menu;
};

void keyedItems(QMenu* menu, QList<QAction*>& items) {
    for (QAction* a : menu->actions()) {
        if (a->menu())
            keyedItems(a->menu(), items);
        else if (!a->isSeparator() && !a->shortcut().isEmpty())
            items << a;
    }
}

// The user lets go of the keys. QTest releases a modifier key with that modifier still in the
// event, and Qt takes the last key event's modifiers for those held: after a key with Shift, Shift
// reads as held until the next key, and a later start of the program in this process would take it
// for Shift held at start and wait for the choice of a receiver.
void letGoOfTheModifiers() {
    if (QGuiApplication::keyboardModifiers() == Qt::NoModifier)
        return;
    QWindow* window = QGuiApplication::focusWindow();
    if (!window && wMain::exists())
        window = wMain::instance()->windowHandle();
    if (!window)
        return;
    QTest::keyRelease(window, Qt::Key_Shift); // with no modifier left
}

// Windows this check leaves out.
const QMap<QString, QString> kHiddenMenuKeysLeftOut = {
    {"wSatfinderBig", "one of the keys ends its native window while the test's synchronous key delivery still "
                      "holds it"},
};

TEST_F(WindowInputTest, NoKeyOfAHiddenMenuActs) {
    const auto letGo = qScopeGuard(letGoOfTheModifiers);
    QMenuBar* bar = MenuCommands::menuBar();
    ASSERT_TRUE(bar);
    const QStringList faults =
        onEveryWindow([bar](const QString& name, QWidget* window, QStringList& faults) {
            if (kHiddenMenuKeysLeftOut.contains(name))
                return;
            QPointer<QWidget> alive(window);
            // Keys go where the user types: a focused button would take Space itself.
            if (qobject_cast<QAbstractButton*>(QApplication::focusWidget()))
                window->setFocus(Qt::OtherFocusReason);
            // A key no hidden item takes may be the window's own (of its own menu), which may open
            // a dialog: closed again, it is no fault.
            Dismisser dismisser(window);
            for (QAction* top : bar->actions()) {
                if (!top->menu() || !alive || !alive->isVisible())
                    continue;
                QList<QAction*> items;
                keyedItems(top->menu(), items);
                HiddenMenu hidden(top);
                QStringList acted;
                for (QAction* item : items) {
                    QObject::connect(item, &QAction::triggered, &hidden,
                                     [&acted, item] { acted << item->objectName(); });
                }
                for (QAction* item : items) {
                    if (!alive || !alive->isVisible())
                        break;
                    const QKeyCombination key = item->shortcut()[0];
                    press(window, key.key(), key.keyboardModifiers());
                }
                if (!acted.isEmpty())
                    faults << name + ": with " + top->menu()->objectName() + " hidden, " + acted.join(", ") +
                                  " acted";
            }
        });
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// The picon options sheet keeps its options however it closes, as its Cancel does; the picon
// transfer window stays under File > Close and Escape while the transfer runs on, and goes with
// Cancel or the end of the transfer.
TEST_F(WindowInputTest, PiconWindowsCloseAsTheirButtonsDo) {
    QuarnPrefs::SetPref("UploadBouquetPicons", false);
    QuarnPrefs::SetPref("DeleteBoxPiconsBeforeUpload", false);
    auto* sheet = new wPiconUploadDownload(wMain::instance());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->init(false);
    QPointer<wPiconUploadDownload> alive(sheet);
    ASSERT_TRUE(activateWithFocus(sheet, sheet->efBoxPiconPath));
    QTest::mouseClick(sheet->rbBouquetPiconsOnly, Qt::LeftButton);
    QTest::mouseClick(sheet->cbDeleteBoxPicons, Qt::LeftButton);
    ASSERT_TRUE(sheet->rbBouquetPiconsOnly->Value());
    press(sheet, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(!alive || !alive->isVisible());
    EXPECT_TRUE(QuarnPrefs::GetPref("UploadBouquetPicons", false));
    EXPECT_TRUE(QuarnPrefs::GetPref("DeleteBoxPiconsBeforeUpload", false));

    auto* progress = new wPiconTransfere(wMain::instance());
    int cancels = 0;
    progress->cancelled = [&] { ++cancels; };
    QPointer<wPiconTransfere> running(progress);
    ASSERT_TRUE(activateWithFocus(progress, nullptr));
    EXPECT_FALSE(press(progress, Qt::Key_W, Qt::ControlModifier).closed);
    EXPECT_FALSE(press(progress, Qt::Key_Escape).closed);
    QTest::mouseClick(progress->pbCancel, Qt::LeftButton);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(waitUntil([&] { return !running || !running->isVisible(); }));

    auto* next = new wPiconTransfere(wMain::instance());
    QPointer<wPiconTransfere> done(next);
    ASSERT_TRUE(activateWithFocus(next, nullptr));
    next->finish();
    EXPECT_TRUE(waitUntil([&] { return !done || !done->isVisible(); }));
}

// The server's side of a key the teletext page holds: armed for a key code, the page's keydown
// handler asks the server, synchronously, and the server answers only when the test lets go. The
// key is in the page's hands meanwhile, whatever the machine's speed.
class PageHold {
public:
    PageHold()
        : m_server([state = m_state](const TestHttpServer::Request&) {
              std::unique_lock lock(state->mutex);
              const int mine = state->arrived++;
              state->changed.notify_all();
              state->changed.wait(lock, [&] { return state->letGo > mine; });
              TestHttpServer::Reply reply;
              reply.headers << qMakePair(QByteArray("Access-Control-Allow-Origin"), QByteArray("*"));
              return reply;
          }) {}
    ~PageHold() { letGo(std::numeric_limits<int>::max()); }
    // The handler the page gets once.
    QString script() const {
        return QStringLiteral("window.heldKey = 0;"
                              "document.addEventListener('keydown', function(e) {"
                              "  if (!e.ctrlKey || e.keyCode !== window.heldKey) return;"
                              "  window.heldKey = 0;"
                              "  var r = new XMLHttpRequest(); r.open('GET', '%1', false);"
                              "  try { r.send(); } catch (err) {}"
                              "}, true); true")
            .arg(m_server.url(QStringLiteral("/hold")));
    }
    static QString arm(int keyCode) { return QStringLiteral("window.heldKey = %1; true").arg(keyCode); }
    // Waits until the page holds one more key.
    bool waitHeld() {
        const int before = m_taken;
        ++m_taken;
        return waitUntil([&] {
            std::lock_guard lock(m_state->mutex);
            return m_state->arrived > before;
        });
    }
    void letGo() { letGo(m_taken); }

private:
    void letGo(int upTo) {
        std::lock_guard lock(m_state->mutex);
        m_state->letGo = std::max(m_state->letGo, upTo);
        m_state->changed.notify_all();
    }
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int arrived = 0, letGo = 0;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
    TestHttpServer m_server;
    int m_taken = 0;
};

bool runInPage(TeletextWebView* view, const QString& script) {
    auto done = std::make_shared<bool>(false);
    view->runScript(script, [done](const QVariant&) { *done = true; });
    return waitUntil([&] { return *done; });
}

// A key typed into the teletext page that the page gives back later does what it was to do as it
// was typed, and only in the window it was typed in: a menu shown since gives it nothing to do, a
// menu hidden since takes away what it had, and so do the window closed and shown again, or a box
// over it, since. Undo goes from the page, which has nothing to undo, to the window's handler.
TEST_F(WindowInputTest, AKeyThePageGivesBackActsAsItWasTypedWhereItWasTyped) {
    QMenuBar* bar = MenuCommands::menuBar();
    ASSERT_TRUE(bar);
    const auto topMenu = [bar](const QString& name) -> QAction* {
        for (QAction* top : bar->actions())
            if (top->menu() && top->menu()->objectName() == name)
                return top;
        return nullptr;
    };
    ASSERT_TRUE(topMenu("FileMenu") && topMenu("EditMenu"));
    const WindowCase* teletext = nullptr;
    for (const WindowCase& c : windowCases())
        if (QLatin1String(c.name) == QLatin1String("wTeletext"))
            teletext = &c;
    ASSERT_TRUE(teletext);

    enum class Meanwhile { Nothing, MenuShows, MenuHides, WindowReopens, BoxOver };
    const struct {
        const char* what;
        Qt::Key key;
        int keyCode;
        Meanwhile meanwhile;
        const char* menu;
        bool undoes;
    } cases[] = {
        {"nothing changes", Qt::Key_Z, 90, Meanwhile::Nothing, nullptr, true},
        {"Edit, hidden as it was typed, shows", Qt::Key_Z, 90, Meanwhile::MenuShows, "EditMenu", false},
        {"File, hidden as Ctrl+Q was typed, shows", Qt::Key_Q, 81, Meanwhile::MenuShows, "FileMenu", false},
        {"Edit hides", Qt::Key_Z, 90, Meanwhile::MenuHides, "EditMenu", false},
        {"the window closes and shows again", Qt::Key_Z, 90, Meanwhile::WindowReopens, nullptr, false},
        {"a box comes over the window", Qt::Key_Z, 90, Meanwhile::BoxOver, nullptr, false},
    };

    PageHold hold;
    Env env{wMain::instance(), &home, nullptr};
    QStringList faults;
    QString why;
    const bool opened = withWindow(
        *teletext, env,
        [&](QWidget* window) {
            auto* t = static_cast<wTeletext*>(window);
            ASSERT_TRUE(t->view()) << "the web view did not load";
            ASSERT_TRUE(waitUntil([&] { return t->loaded() && t->HTMLViewer1->focusProxy(); }));
            QWidget* view = t->HTMLViewer1;
            QPointer<QWidget> page(view->focusProxy());
            // Closed, it stays, to be shown again: as it stays between its close and its deletion.
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            int undos = 0;
            MenuCommands::bind(window, QStringLiteral("EditUndo"), [&undos] { return ++undos > 0; });
            QStringList acted;
            QObject itemsWatched;
            for (QAction* item : bar->findChildren<QAction*>())
                QObject::connect(item, &QAction::triggered, &itemsWatched,
                                 [&acted, item] { acted << item->objectName(); });
            ASSERT_TRUE(runInPage(t->view(), hold.script()));

            for (const auto& c : cases) {
                const QString what = QString::fromLatin1(c.what) + ": ";
                if (!window->isVisible())
                    window->show();
                window->activateWindow();
                page->setFocus(Qt::OtherFocusReason);
                if (!QTest::qWaitForWindowActive(window, kEventWaitMs) ||
                    !waitUntil([&] { return page && page->hasFocus(); })) {
                    faults << what + "the page did not get the focus";
                    continue;
                }
                std::unique_ptr<HiddenMenu> hidden;
                if (c.meanwhile == Meanwhile::MenuShows)
                    hidden = std::make_unique<HiddenMenu>(topMenu(QLatin1String(c.menu)));
                if (!runInPage(t->view(), PageHold::arm(c.keyCode))) {
                    faults << what + "the page ran no script";
                    continue;
                }
                undos = 0;
                acted.clear();
                GivenBack back(view, c.key);
                systemKeyClick(window->windowHandle(), c.key, Qt::ControlModifier);
                if (!hold.waitHeld()) {
                    faults << what + "the key did not reach the page";
                    hold.letGo();
                    continue;
                }
                std::unique_ptr<QDialog> box;
                switch (c.meanwhile) {
                case Meanwhile::Nothing:
                    break;
                case Meanwhile::MenuShows:
                    hidden.reset();
                    break;
                case Meanwhile::MenuHides:
                    hidden = std::make_unique<HiddenMenu>(topMenu(QLatin1String(c.menu)));
                    break;
                case Meanwhile::WindowReopens:
                    window->close();
                    window->show();
                    break;
                case Meanwhile::BoxOver:
                    box = std::make_unique<QDialog>(window);
                    box->setWindowModality(Qt::WindowModal);
                    box->show();
                    break;
                }
                hold.letGo();
                if (!waitUntil([&] { return back.back(); }))
                    faults << what + "the page did not give the key back";
                settle();
                hidden.reset();
                box.reset();
                if (undos != (c.undoes ? 1 : 0))
                    faults << what + QStringLiteral("the window's Undo ran %1 times").arg(undos);
                if (acted != (c.undoes ? QStringList{"EditUndo"} : QStringList{}))
                    faults << what + "the menu items run: " + acted.join(", ");
            }
            MenuCommands::unbind(window, QStringLiteral("EditUndo"));
            window->setAttribute(Qt::WA_DeleteOnClose, true);
        },
        &why);
    EXPECT_TRUE(opened) << why.toStdString();
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

} // namespace
