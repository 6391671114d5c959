// Times the program's start-up from its exec to its first dialog on screen
// (scripts/measure-startup.sh runs it on a virtual X server; not part of the
// test run): starts bin/ticketry RUNS times (after one start not counted) on
// a SQLite database set up as an office's (office.h: the built-in schema,
// the server in the registry; no operator), each with the probe preloaded
// (startup_probe.cpp), which ends the program at the first paint of its
// login. Prints the medians and each run's figures:
//
//     login <s>, processor <s> (median of N; login: ...; processor: ...)
//
// (processor: the time the program's process had used by the login, less
// swayed by a busy machine than the clock).
//
//     startup_time [RUNS]     (default 11)
#include "tests/timing/office.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

// One start: the seconds to the login's first paint and the processor
// seconds used by then.
bool startOnce(const QProcessEnvironment& base, double* dialog, double* cpu)
{
    const QString dir = QCoreApplication::applicationDirPath();
    QProcessEnvironment env = base;
    env.insert(QStringLiteral("LD_PRELOAD"), dir + QStringLiteral("/libstartup_probe.so"));
    env.insert(QStringLiteral("TICKETRY_PROBE_FD"), QStringLiteral("1"));
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    env.insert(QStringLiteral("TICKETRY_PROBE_T0"), QString::number(monotonicNs()));
    program.setProcessEnvironment(env);
    program.start(dir + QStringLiteral("/ticketry"), {});
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        std::fprintf(stderr, "startup_time: no dialog within a minute\n");
        return false;
    }
    const QByteArray out = program.readAllStandardOutput();
    const qsizetype at = out.indexOf("dialog ");
    return at >= 0 && std::sscanf(out.constData() + at, "dialog %lf cpu %lf", dialog, cpu) == 2;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

QString list(const std::vector<double>& v)
{
    QStringList parts;
    for (double x : v)
        parts << QString::number(x, 'f', 3);
    return parts.join(QLatin1Char(' '));
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    timing::useFolders(dir);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ticketry"));
    if (!timing::prepareOffice("startup_time", std::nullopt))
        return 1;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("XDG_RUNTIME_DIR"))) {  // the single-instance lock's folder
        QDir(dir.path()).mkdir(QStringLiteral("runtime"));
        QFile::setPermissions(dir.filePath(QStringLiteral("runtime")), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                          | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
    }
    std::vector<double> dialogs, cpus;
    for (int i = 0; i <= runs; ++i) {  // the first start fills the file cache: not counted
        double dialog = 0, cpu = 0;
        if (!startOnce(env, &dialog, &cpu)) {
            std::fprintf(stderr, "startup_time: the login was not seen\n");
            return 1;
        }
        if (i == 0)
            continue;
        dialogs.push_back(dialog);
        cpus.push_back(cpu);
    }
    std::printf("login %.3f s, processor %.3f s (median of %d; login: %s; processor: %s)\n", median(dialogs),
                median(cpus), runs, qPrintable(list(dialogs)), qPrintable(list(cpus)));
    return 0;
}
