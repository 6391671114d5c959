#include "runtime/ui/misc.h"

#include "runtime/strings.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <random>

namespace rt::ui {

QString clipboardText()
{
    const QClipboard* c = QGuiApplication::clipboard();
    return c ? c->text() : QString();
}

void setClipboardText(const QString& text)
{
    if (QClipboard* c = QGuiApplication::clipboard())
        c->setText(text);
}

void beep(int times)
{
    for (int i = 0; i < times; ++i)
        QApplication::beep();
}

namespace {

std::mt19937& generator()
{
    static std::mt19937 g{unsigned(QDateTime::currentMSecsSinceEpoch())};
    return g;
}

QString& configuredViewer()
{
    static QString viewer;
    return viewer;
}

// The built-in browser: a top-level window over one QTextBrowser, and the
// modal window it was opened over (see showInBrowser).
struct Browser {
    QPointer<QWidget> window;
    QPointer<QWidget> owner;
    bool owned = false;   // opened over a modal window (owner, while it lives)
};

Browser& browser()
{
    static Browser b;
    return b;
}

QWidget* newBrowserWindow(QWidget* owner)
{
    // Over a modal window the browser is a dialog of that window: the window
    // manager keeps it above its owner, and the owner's modality, which
    // blocks every window but its own, lets it take the keys and the mouse.
    // Otherwise it is a window of its own.
    const Qt::WindowFlags flags = owner ? Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                              | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint
                                        : Qt::Window;
    auto* window = new QWidget(nullptr, flags);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("rt_help_browser"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = new QTextBrowser(window);
    text->setOpenLinks(true);
    text->setOpenExternalLinks(false);
    layout->addWidget(text);
    QObject::connect(text, &QTextBrowser::anchorClicked, text, [](const QUrl& url) {
        // Local pages stay in the browser (QTextBrowser follows them);
        // anything else goes to the desktop.
        if (!url.isLocalFile() && !url.isRelative())
            QDesktopServices::openUrl(url);
    });
    QObject::connect(text, &QTextBrowser::sourceChanged, window, [window, text] {
        window->setWindowTitle(text->documentTitle());
    });
    window->resize(960, 720);
    if (owner) {
        // Not a child widget: the help outlives the dialog it was asked from.
        window->winId();
        window->windowHandle()->setTransientParent(owner->windowHandle());
    }
    return window;
}

void showInBrowser(const QUrl& page)
{
    Browser& b = browser();
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* owner = modal ? modal->window() : nullptr;
    if (owner && !owner->windowHandle())
        owner = nullptr;
    // A browser opened over another modal window, or over none while one is
    // up now (or the other way round), is made anew for where it is asked.
    if (b.window && (b.owned != (owner != nullptr) || b.owner != owner))
        delete b.window.data();
    if (!b.window) {
        b.window = newBrowserWindow(owner);
        b.owner = owner;
        b.owned = owner != nullptr;
    }
    QWidget* window = b.window;
    auto* text = window->findChild<QTextBrowser*>();
    text->setSource(page);
    window->setWindowTitle(text->documentTitle());
    window->show();
    window->raise();
    window->activateWindow();
    text->setFocus();
}

}  // namespace

int rand(int n)
{
    if (n < 1)
        return 0;
    // A uniform draw from 1..n that does not depend on the library's
    // distribution code, so a seed gives the same numbers everywhere.
    const quint32 range = quint32(n);
    const quint32 limit = 0xFFFFFFFFu - (0xFFFFFFFFu % range);
    quint32 v;
    do {
        v = quint32(generator()());
    } while (v >= limit);
    return int(v % range) + 1;
}

void randomize(unsigned seed)
{
    generator().seed(seed ? seed : unsigned(QDateTime::currentMSecsSinceEpoch()));
}

void setHelpViewer(const QString& program) { configuredViewer() = program; }

QString helpViewer()
{
    if (!configuredViewer().isEmpty())
        return configuredViewer();
    const QString env = qEnvironmentVariable("TICKETRY_HELP_VIEWER");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty() ? kBuiltinHelpViewer
                                                                                : QStringLiteral("xdg-open");
}

QWidget* helpBrowser() { return browser().window.data(); }

void closeHelpBrowser() { delete browser().window.data(); }

QString helpAnchor(const QString& file, const QString& keyword)
{
    const QString key = keyword.trimmed();
    if (key.isEmpty())
        return {};
    const QFileInfo info(file);
    QFile index(info.dir().filePath(info.completeBaseName() + QStringLiteral(".index")));
    if (!index.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString text = QString::fromUtf8(index.readAll());
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || eq < 0)
            continue;
        if (rt::upper(line.left(eq).trimmed()) != rt::upper(key))
            continue;
        QString anchor = line.mid(eq + 1).trimmed();
        if (anchor.startsWith(QLatin1Char('#')))
            anchor.remove(0, 1);
        return anchor;
    }
    return {};
}

int showHelp(const QString& file, const QString& keyword)
{
    const QFileInfo info(file);
    if (file.isEmpty() || !info.exists())
        return -1;
    const QString viewer = helpViewer();
    QString target = info.absoluteFilePath();
    const QString anchor = helpAnchor(target, keyword);
    QUrl url = QUrl::fromLocalFile(target);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    if (viewer == kBuiltinHelpViewer) {
        showInBrowser(url);
        return 1;
    }
    const QString program = QFileInfo(viewer).isAbsolute() ? viewer : QStandardPaths::findExecutable(viewer);
    if (program.isEmpty())
        return -1;
    // No shell: the program and its one argument go to the process as they are.
    if (!anchor.isEmpty())
        target = url.toString(QUrl::FullyEncoded);
    return QProcess::startDetached(program, {target}) ? 1 : -1;
}

}  // namespace rt::ui
