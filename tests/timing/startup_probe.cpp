// Preloaded into the program by startup_time (LD_PRELOAD): watches the
// application's paints and, at the first paint of a dialog (a modal window:
// the login, or the server dialog when no server is set), writes one line to
// the file descriptor TICKETRY_PROBE_FD and ends the process at once:
//
//     dialog <s> cpu <s>
//
// the seconds from TICKETRY_PROBE_T0 (CLOCK_MONOTONIC nanoseconds, taken by
// the starter just before it started the program) to that paint, and the
// processor time the process had used by then (less swayed by a busy machine
// than the clock). Not part of the program.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

long long clockNs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

class Probe : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        const QWidget* top = static_cast<QWidget*>(watched)->window();
        if (!top->isModal() && top->windowType() != Qt::Dialog)
            return false;
        const double dialog =
            double(clockNs(CLOCK_MONOTONIC) - std::atoll(qgetenv("TICKETRY_PROBE_T0").constData())) / 1e9;
        char line[64];
        const int n = std::snprintf(line, sizeof line, "dialog %.4f cpu %.4f\n", dialog,
                                    double(clockNs(CLOCK_PROCESS_CPUTIME_ID)) / 1e9);
        const int fd = std::atoi(qgetenv("TICKETRY_PROBE_FD").constData());
        _exit(write(fd > 0 ? fd : 1, line, size_t(n)) == n ? 0 : 3);
    }
};

void installProbe() { QCoreApplication::instance()->installEventFilter(new Probe); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
