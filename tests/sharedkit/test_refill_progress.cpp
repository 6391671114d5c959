// The splash through the money refill (sk_money_fill, the last step of an
// upgrade, runtime/progress.h): its line is drawn again at least every
// second through a chunk made slow on purpose, not only between chunks. On
// PostgreSQL one sale's write in a chunk takes three seconds on the server,
// which says as it goes that it works (a warning every 40 ms, which libpq
// prints: the answer comes in pieces, as the rows of a long scan come); on
// SQLite the chunk holds every sale. The bound is the promise, a second;
// the redraws come some five times as often.
#include "support/olddatabase.h"
#include "support/sheetfixture.h"

#include "runtime/progress.h"
#include "runtime/ui/windows.h"
#include "sharedkit/salemoney.h"
#include "shell/w_title.h"

#include <QElapsedTimer>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// When the splash's line was drawn, in ms of the clock given.
class DrawnAt : public QObject {
public:
    explicit DrawnAt(const QElapsedTimer& clock) : clock_(clock) {}
    std::vector<qint64> times;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            times.push_back(clock_.elapsed());
        return false;
    }

private:
    const QElapsedTimer& clock_;
};

class RefillProgress : public testsupport::SheetTest {};

TEST_F(RefillProgress, TheSplashIsDrawnAtLeastEverySecondThroughASlowChunk)
{
    constexpr qint64 kSales = 3000;
    ASSERT_EQ(testsupport::storeOfficeWork(tr(), kSales).toStdString(), "");
    qint32 chunk = 1000;
    if (isPg()) {
        std::vector<rt::Value> row;
        ASSERT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT flow_id FROM tick_saled ORDER BY flow_id LIMIT 1 "
                                                          "OFFSET ?"),
                                           {kSales / 2}, row));
        const qint64 slowSale = row.at(0).toLong();
        tr().setAutoCommit(true);
        ASSERT_DB_OK(tr(), tr().executeImmediate(QStringLiteral(
                               "CREATE FUNCTION refill_slowly() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                               "FOR i IN 1..75 LOOP PERFORM pg_sleep(0.04); RAISE WARNING 'still at it (%)', i; "
                               "END LOOP; RETURN NEW; END $$")));
        ASSERT_DB_OK(tr(),
                     tr().executeImmediate(
                         QStringLiteral("CREATE TRIGGER refill_slowly BEFORE UPDATE OF receive_fare ON tick_saled "
                                        "FOR EACH ROW WHEN (OLD.flow_id = %1) EXECUTE FUNCTION refill_slowly()")
                             .arg(slowSale)));
        tr().setAutoCommit(false);
    } else {
        chunk = qint32(kSales * 2);  // every sale and stock row in one
    }
    const rt::WorkMeasure* measure = rt::workMeasure(QStringLiteral("sk_money_fill"));
    ASSERT_TRUE(measure && measure->size);
    const qint64 total = measure->size(tr());
    ASSERT_GT(total, kSales);

    QPointer<rt::ui::Window> opened = rt::ui::open(QStringLiteral("w_title"));
    auto* title = qobject_cast<w_title*>(opened.data());
    ASSERT_TRUE(title && title->st_progress && title->st_progress->widget());
    QElapsedTimer clock;
    DrawnAt drawn(clock);
    title->st_progress->widget()->installEventFilter(&drawn);
    const rt::ProgressObserver before = rt::setProgressObserver(
        [title](const rt::Progress& p) { title->of_show_progress(p); });
    clock.start();
    qint16 filled = 0;
    {
        const rt::ProgressRun run(1);
        rt::progressStep(measure->what, total);
        filled = sk_money_fill(tr(), chunk);
    }
    const qint64 ended = clock.elapsed();
    rt::setProgressObserver(before);
    title->st_progress->widget()->removeEventFilter(&drawn);
    rt::ui::close(title);
    ASSERT_EQ(filled, 1) << tr().sqlErrText().toStdString();
    if (isPg()) {
        EXPECT_GE(ended, 3000) << "the slow write did not run";
    }

    // Drawn at the step's start, then at least every second to the end.
    ASSERT_FALSE(drawn.times.empty()) << "the line was never drawn";
    std::vector<qint64> times = drawn.times;
    times.push_back(ended);
    qint64 longest = 0, at = 0;
    for (size_t i = 1; i < times.size(); ++i) {
        const qint64 gap = times[i] - times[i - 1];
        if (gap > longest) {
            longest = gap;
            at = times[i - 1];
        }
    }
    EXPECT_LE(longest, 1000) << "the line stood " << longest << " ms from " << at << " ms on (the refill took " << ended
                             << " ms, drawn " << drawn.times.size() << " times)";
}

}  // namespace
