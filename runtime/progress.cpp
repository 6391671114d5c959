/*
 * Keeps one process-wide record of the current run and passes it to the installed observer. A run
 * opens the record, steps and advances update it, and the end of the run reports it a last time
 * and clears it. Reports go through a single gate that drops those coming too soon after the last,
 * unless they are forced. The work measures are a separate table looked up by function name.
 */
#include "runtime/progress.h"

#include <QElapsedTimer>
#include <algorithm>
#include <map>

namespace rt {

namespace {

// The observer hears of a count at most this often, and of a beat.
constexpr qint64 kReportEveryMs = 100;
constexpr qint64 kBeatEveryMs = 200;

struct State {
    ProgressObserver observer;
    bool running = false;
    Progress progress;
    QElapsedTimer lastReport;
    QElapsedTimer stepClock;
};

State& state()
{
    static State s;
    return s;
}

std::map<QString, WorkMeasure>& measures()
{
    // Built on first use, so registrars running during static initialization in other source files
    // find it ready.
    static std::map<QString, WorkMeasure> m;
    return m;
}

void report(bool always, qint64 every = kReportEveryMs, bool beat = false)
{
    State& s = state();
    if (!s.observer || (!always && s.lastReport.isValid() && s.lastReport.elapsed() < every))
        return;
    // Restarted before the observer is called, so an unforced report made from inside it meets a
    // fresh interval. Forced reports restart it too.
    s.lastReport.start();
    s.progress.elapsedMs = s.stepClock.isValid() ? s.stepClock.elapsed() : 0;
    s.progress.beat = beat;
    // A copy: the observer may install another.
    const ProgressObserver observer = s.observer;
    observer(s.progress);
}

}  // namespace

ProgressObserver setProgressObserver(ProgressObserver observer)
{
    ProgressObserver before = std::move(state().observer);
    state().observer = std::move(observer);
    return before;
}

ProgressRun::ProgressRun(int steps)
{
    State& s = state();
    if (s.running)
        return;
    outermost_ = true;
    s.running = true;
    s.progress = Progress{};
    s.progress.steps = std::max(steps, 0);
}

ProgressRun::~ProgressRun()
{
    if (!outermost_)
        return;
    State& s = state();
    s.progress.finished = true;
    // Reported before the reset below, so the observer still sees the last step and its counts.
    report(true);
    s.running = false;
    s.progress = Progress{};
    s.stepClock.invalidate();
}

void progressStep(const QString& what, qint64 total)
{
    State& s = state();
    if (!s.running)
        return;
    Progress& p = s.progress;
    ++p.step;
    // A run announced with 2 steps that starts a third reports 3 of 3.
    p.steps = std::max(p.steps, p.step);
    p.what = what;
    p.done = 0;
    p.total = std::max<qint64>(total, 0);
    s.stepClock.start();
    report(true);
}

void progressAdvance(qint64 units)
{
    State& s = state();
    if (!s.running || s.progress.step == 0 || units <= 0)
        return;
    Progress& p = s.progress;
    // True only for the call that crosses the total: with 8 of 10 done, 3 more units force a
    // report, and later units are throttled again.
    const bool reaches = p.total > 0 && p.done < p.total && p.done + units >= p.total;
    p.done += units;
    report(reaches);
}

void progressBeat()
{
    if (progressWatched())
        report(false, kBeatEveryMs, true);
}

bool progressWatched()
{
    const State& s = state();
    return s.running && s.progress.step > 0 && s.observer;
}

QString progressText(const QString& doing, const Progress& p)
{
    // One arg() call fills all the places in a single pass, so a "%1" inside the step's words
    // stays as it is.
    QString text = QStringLiteral("%1（第 %2 步，共 %3 步）：%4（已用时 %5 秒）")
                       .arg(doing, QString::number(p.step), QString::number(p.steps), p.what,
                            QString::number(p.elapsedMs / 1000));
    if (p.total > 0) {
        // Work beyond the total shows as complete: 11 of 10 reads 10 of 10, 100%.
        const qint64 done = std::min(p.done, p.total);
        text += QStringLiteral("\n已完成 %1 条，共 %2 条（%3%）").arg(done).arg(p.total).arg(done * 100 / p.total);
    }
    return text;
}

bool registerWorkMeasure(const QString& function, WorkMeasure measure)
{
    measures()[function] = std::move(measure);
    return true;
}

const WorkMeasure* workMeasure(const QString& function)
{
    const auto it = measures().find(function);
    // Map nodes do not move, so the pointer outlives later registrations; registering the same
    // name again changes what it points to.
    return it == measures().end() ? nullptr : &it->second;
}

}  // namespace rt
