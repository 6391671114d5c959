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

// The built-in browser: a top-level window over one QTextBrowser.
QPointer<QWidget>& browserWindow()
{
    static QPointer<QWidget> window;
    return window;
}

void showInBrowser(const QUrl& page)
{
    QPointer<QWidget>& window = browserWindow();
    QTextBrowser* text = nullptr;
    if (window) {
        text = window->findChild<QTextBrowser*>();
    } else {
        window = new QWidget(nullptr, Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setObjectName(QStringLiteral("rt_help_browser"));
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        text = new QTextBrowser(window);
        text->setOpenLinks(true);
        text->setOpenExternalLinks(false);
        layout->addWidget(text);
        QObject::connect(text, &QTextBrowser::anchorClicked, text, [text](const QUrl& url) {
            // Local pages stay in the browser (QTextBrowser follows them);
            // anything else goes to the desktop.
            if (!url.isLocalFile() && !url.isRelative())
                QDesktopServices::openUrl(url);
        });
        QObject::connect(text, &QTextBrowser::sourceChanged, window.data(), [w = window.data(), text] {
            w->setWindowTitle(text->documentTitle());
        });
        window->resize(960, 720);
    }
    text->setSource(page);
    window->setWindowTitle(text->documentTitle());
    window->show();
    window->raise();
    window->activateWindow();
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

QWidget* helpBrowser() { return browserWindow().data(); }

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
