#include "runtime/ui/misc.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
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
    static std::mt19937 g(unsigned(QDateTime::currentMSecsSinceEpoch()));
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

int showHelp(const QString& file, const QString& topic)
{
    const QFileInfo info(file);
    if (file.isEmpty() || !info.exists())
        return -1;
    const QString viewer = helpViewer();
    const QString program = QFileInfo(viewer).isAbsolute() ? viewer : QStandardPaths::findExecutable(viewer);
    if (program.isEmpty())
        return -1;
    // No shell: the program and each argument go to the process as they are.
    QStringList args{info.absoluteFilePath()};
    if (!topic.isEmpty() && viewer != QLatin1String("xdg-open"))
        args << topic;
    return QProcess::startDetached(program, args) ? 1 : -1;
}

}  // namespace rt::ui
