#include "runtime/ui/misc.h"

#include "runtime/strings.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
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
    return env.isEmpty() ? QStringLiteral("xdg-open") : env;
}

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
    const QString program = QFileInfo(viewer).isAbsolute() ? viewer : QStandardPaths::findExecutable(viewer);
    if (program.isEmpty())
        return -1;
    // No shell: the program and its one argument go to the process as they are.
    QString target = info.absoluteFilePath();
    const QString anchor = helpAnchor(target, keyword);
    if (!anchor.isEmpty()) {
        QUrl url = QUrl::fromLocalFile(target);
        url.setFragment(anchor);
        target = url.toString(QUrl::FullyEncoded);
    }
    return QProcess::startDetached(program, {target}) ? 1 : -1;
}

}  // namespace rt::ui
