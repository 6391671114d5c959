// Progress of long work the operator waits for: the database's upgrade
// (runtime/schema.h) says which step of how many it is at, and a step that
// counts its work (a schema call refilling every sale) how far it has got.
// Whoever shows it installs an observer (the start-up shows it on its
// splash); the runtime knows nothing of the screen.
//
// - ProgressRun run(steps): a run of that many steps, for its life. Only the
//   outermost run counts: one made inside another adds nothing.
//   progressStep(what, total) starts the run's next step, `what` in the
//   operator's words, `total` the units of work it will count (0: none); a
//   run that takes more steps than it said counts them all. The run's end
//   is reported (Progress::finished).
// - progressAdvance(units): within a step, `units` more of its work done;
//   nothing outside a run. Cheap: the observer hears of it at most every
//   100 ms, and always of a step's start, of its count reaching the total,
//   and of the run's end.
// - progressBeat(): the step goes on, said by the work as it waits or
//   works (a transaction beats as each statement ends, at each row read,
//   and every 50 ms inside a wait for the server or the engine, however its
//   answer comes: runtime/transaction.h; work that computes between its
//   statements beats itself, as the money refill does for each sale).
//   While progressWatched(), the observer hears of it at most every 200 ms
//   (Progress::beat set), so a screen showing the step stays drawn and shows
//   the time the step has run through one statement however long. A beat's
//   observer may paint and handle events but not use the database: a
//   statement may still run on the connection, which refuses anything else
//   until it ends.
// - progressWatched(): a run is going, in a step, and an observer is
//   installed: the work's waits beat only then (a database beats at a cost
//   of a clock read at each row read and every some thousand steps of its
//   engine).
// Every report carries the time the step has run (Progress::elapsedMs).
// - Work measures: a registered function that reports its work (a schema
//   call) may come with its measure, registered by the same name
//   (registerWorkMeasure, RT_REGISTER_WORK_MEASURE): the step's words and a
//   function counting the units on the transaction before it runs.
// - progressText(doing, p): a report as the operator reads it, `doing` the
//   work ("正在升级数据库"): "<doing>（第 k 步，共 n 步）：<what>（已用时 <s>
//   秒）", s the whole seconds the step has run, and for a step that counts
//   its work a second line "已完成 <done> 条，共 <total> 条（<percent>%）".
// All of it runs on the thread of the work (the main thread).
#pragma once

#include "runtime/export.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace rt {

class Transaction;

struct RT_EXPORT Progress {
    int step = 0;  // 1..steps
    int steps = 0;
    QString what;           // the step, in the operator's words
    qint64 done = 0;        // units of the step done
    qint64 total = 0;       // units in all; 0 when the step counts none
    bool finished = false;  // the run has ended
    qint64 elapsedMs = 0;   // how long the step has run
    bool beat = false;      // from inside a wait of the step (progressBeat)
};

using ProgressObserver = std::function<void(const Progress&)>;
// Installs the observer; gives back the one before (empty: none).
RT_EXPORT ProgressObserver setProgressObserver(ProgressObserver observer);

class RT_EXPORT ProgressRun {
public:
    explicit ProgressRun(int steps);
    ~ProgressRun();
    ProgressRun(const ProgressRun&) = delete;
    ProgressRun& operator=(const ProgressRun&) = delete;

private:
    bool outermost_ = false;
};

RT_EXPORT void progressStep(const QString& what, qint64 total = 0);
RT_EXPORT void progressAdvance(qint64 units);
RT_EXPORT void progressBeat();
RT_EXPORT bool progressWatched();
RT_EXPORT QString progressText(const QString& doing, const Progress& progress);

struct RT_EXPORT WorkMeasure {
    QString what;
    std::function<qint64(Transaction&)> size;  // -1 when it cannot be counted
    // What the function rewrites in place, as a migration's rewrites_tables
    // names it: "table" (every column) or "table.column", one entry for
    // each column it writes; an upgrade's room on SQLite covers those
    // pages in the log (runtime/schema.h, Room).
    QStringList rewrites;
};
RT_EXPORT bool registerWorkMeasure(const QString& function, WorkMeasure measure);
// The measure registered for `function`; null without one.
RT_EXPORT const WorkMeasure* workMeasure(const QString& function);

struct RT_EXPORT WorkMeasureRegistrar {
    WorkMeasureRegistrar(const char* function, const QString& what, std::function<qint64(Transaction&)> size,
                         const QStringList& rewrites = {})
    {
        registerWorkMeasure(QString::fromUtf8(function), {what, std::move(size), rewrites});
    }
};

}  // namespace rt

// What it rewrites (WorkMeasure::rewrites) may follow the size, as a QStringList.
#define RT_REGISTER_WORK_MEASURE(function, what, ...) \
    static const ::rt::WorkMeasureRegistrar rt_work_measure_##function(#function, what, __VA_ARGS__);
