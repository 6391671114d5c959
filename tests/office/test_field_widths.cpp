// Every value a clerk reads shows whole, on every sheet of the catalogue at
// the office's 1366 x 768 (at the sheet's own size and maximised, on every
// page of its tabs): each column of each DataWindow there is wide enough, in
// its font, for the widest value its column stores, and no control of a
// sheet lies outside the sheet (a pixel of slack, as the layout walker
// allows).
//
// The widest value of a column, as the column shows it:
// - a text: its column's length in characters, each as wide as the widest
//   digit, up to kLongestCode of them: every code and number a clerk
//   compares character by character shows whole (a ticket number, a
//   company's number, a tax as "CNY50.00YQ"), and a longer text (a name, a
//   route, a remark) at least its first kLongestCode characters; a text a
//   multi-line field wraps is read whole there;
// - a number: through the column's display format, an amount the largest
//   its table column holds (its precision and places, negative: a refund),
//   a whole number (a key, a count) the largest of its type;
// - dates, times, code tables and edit masks are the layout walker's
//   (support/layoutcheck.h), drop-down DataWindows show the office's rows.
// A column hidden (visible "0", or outside its band) shows nothing.
#include "office_fixture.h"

#include "runtime/decimal.h"
#include "runtime/dw/objectregistry.h"
#include "runtime/format.h"
#include "runtime/ui/datawindow_paint.h"
#include "runtime/ui/tabs.h"
#include "runtime/ui/textlines.h"
#include "runtime/units.h"
#include "support/layoutcheck.h"

#include <QAbstractScrollArea>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

namespace {

using testsupport::settle;

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
// The longest code a clerk reads character by character.
constexpr int kLongestCode = 12;

class FieldWidths : public testsupport::SaleRoundTest {
protected:
    void setUpFixture() override
    {
        SaleRoundTest::setUpFixture();
        ASSERT_EQ(testsupport::missingLayoutFont().toStdString(), "");
        ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
        main->widget()->resize(kScreenWidth, kScreenHeight);
        settle();
    }

    // The precision and places of a table's number column; {0, 0} when the
    // table has none of that name.
    std::pair<int, int> numberOf(const QString& table, const QString& column)
    {
        const QString key = table + QLatin1Char('.') + column;
        if (auto it = numbers_.find(key); it != numbers_.end())
            return it->second;
        std::pair<int, int> found{0, 0};
        if (isPg()) {
            const QStringList row = testsupport::queryRows(
                tr(),
                QStringLiteral("SELECT COALESCE(numeric_precision, 0) || ' ' || COALESCE(numeric_scale, 0) || ' ' || "
                               "data_type FROM information_schema.columns WHERE table_schema = current_schema() "
                               "AND table_name = ? AND column_name = ?"),
                {table, column});
            const QStringList parts = row.value(0).split(QLatin1Char(' '));
            if (parts.size() >= 3)
                found = parts[2] == QLatin1String("numeric") ? std::pair{parts[0].toInt(), parts[1].toInt()}
                                                            : std::pair{10, 0};
        } else {
            const QString type = testsupport::queryRows(
                                     tr(), QStringLiteral("SELECT type FROM pragma_table_info(?) WHERE name = ?"),
                                     {table, column})
                                     .value(0)
                                     .toLower();
            static const QRegularExpression decimal(QStringLiteral("\\((\\d+)\\s*,\\s*(\\d+)\\)"));
            if (const auto m = decimal.match(type); m.hasMatch())
                found = {m.captured(1).toInt(), m.captured(2).toInt()};
            else if (type.contains(QLatin1String("int")))
                found = {10, 0};
        }
        tr().rollback();
        numbers_.emplace(key, found);
        return found;
    }

    // The widest value of the column as the item shows it; "" when the
    // sweep does not judge it (see above).
    QString widestValue(const rt::dw::DataStore* ds, const rt::ui::DwItem& it)
    {
        const rt::dw::Column* c = ds->column(it.column);
        if (!c || it.hasCodeTable || it.tall() || it.multiline || it.password
            || (it.editStyle != QLatin1String("edit") && !it.editStyle.isEmpty()))
            return QString();
        const QString updateTable = ds->definition()->dw.value(QStringLiteral("table.updatetable")).trimmed();
        const QString db = c->dbName().toLower();
        const qsizetype dot = db.lastIndexOf(QLatin1Char('.'));
        const QString table = dot < 0 ? updateTable.toLower() : db.left(dot);
        const QString name = dot < 0 ? db : db.mid(dot + 1);
        switch (c->type.valueType) {
        case rt::Type::String: {
            const int n = std::min(ds->textWidth(it.column), kLongestCode);
            if (n <= 0)
                return QString();
            QFontMetrics fm(it.font);
            QChar widest = QLatin1Char('0');
            for (char d = '1'; d <= '9'; ++d)
                if (fm.horizontalAdvance(QLatin1Char(d)) > fm.horizontalAdvance(widest))
                    widest = QLatin1Char(d);
            return QString(n, widest);
        }
        case rt::Type::Decimal:
        case rt::Type::Long:
        case rt::Type::ULong:
        case rt::Type::Integer:
        case rt::Type::UInt: {
            if (db.isEmpty() || table.isEmpty())
                return QString();   // a computed column
            if (c->type.valueType != rt::Type::Decimal) {
                const qint32 largest = c->type.valueType == rt::Type::Long || c->type.valueType == rt::Type::ULong
                                           ? std::numeric_limits<qint32>::max()
                                           : std::numeric_limits<qint16>::max();
                return rt::formatValue(rt::Value(largest), it.format);
            }
            const auto [precision, places] = numberOf(table, name);
            if (precision <= 0)
                return QString();
            const QString digits = QString(precision - places, QLatin1Char('9'))
                                   + (places > 0 ? QLatin1Char('.') + QString(places, QLatin1Char('9')) : QString());
            const auto value = rt::Decimal::parse(QLatin1Char('-') + digits);
            if (!value)
                return QString();
            const rt::Value v(*value);
            return rt::formatValue(v, it.format);
        }
        default: return QString();
        }
    }

    // The columns of a DataWindow shown that cannot show their widest
    // value, each object once.
    void columnFaults(const QString& who, rt::ui::DataWindow* dw, QStringList& faults)
    {
        rt::ui::DwPainter* p = dw->painter();
        if (!p || !dw->dataStore()->definition())
            return;
        p->sync();
        const QString object = dw->dataObject();
        if (checkedObjects_.contains(object))
            return;
        checkedObjects_.insert(object);
        const long row = dw->rowCount() > 0 ? 1 : 0;
        for (const rt::ui::DwItem& it : p->items()) {
            if (it.kind != rt::dw::ObjectKind::Column || it.neverShown() || (row > 0 && !p->isVisible(it, row))
                || it.rect.width() <= 0)
                continue;
            const QString widest = widestValue(dw->dataStore(), it);
            if (widest.isEmpty())
                continue;
            const QFontMetrics fm(it.font);
            const int room = rt::ui::textArea(it.rect, false).width();
            const int needed = fm.horizontalAdvance(widest);
            if (needed > room) {
                // The width the column would need, in its object's units.
                const int units = dw->describe(it.name + QStringLiteral(".width")).toInt();
                const int wanted = int(std::ceil(double(needed + 5) * units / std::max(1, it.rect.width())));
                faults << QStringLiteral("%1 %2.%3: \"%4\" is %5 pixels wide in %6 (width %7, wanted %8)")
                              .arg(who, object, it.name, widest)
                              .arg(needed)
                              .arg(room)
                              .arg(units)
                              .arg(wanted);
            }
        }
    }

    // Every DataWindow shown in the window, on every page of its tabs.
    void visit(const QString& who, rt::ui::Visual* v, QStringList& faults)
    {
        QList<rt::ui::Visual*> inside = v->controls();
        if (auto* tab = qobject_cast<rt::ui::Tab*>(v))
            for (int i = 1; i <= tab->pageCount(); ++i)
                inside << tab->page(i);
        for (rt::ui::Visual* c : inside) {
            if (!c || !c->widget())
                continue;
            // Shown, or on a tab's page the clerk may select.
            if (auto* dw = qobject_cast<rt::ui::DataWindow*>(c); dw && c->isVisible())
                columnFaults(who, dw, faults);
            visit(who, c, faults);
        }
    }

    // The controls of the sheet shown that reach past its work space (in
    // pixels, one of slack, as the layout walker allows).
    static void outsideFaults(const QString& who, rt::ui::Window* w, QStringList& faults)
    {
        const QRect space(0, 0, rt::unitsToPixelsX(w->workSpaceWidth()), rt::unitsToPixelsY(w->workSpaceHeight()));
        for (rt::ui::Visual* c : w->controls()) {
            if (!c->widget() || !c->widget()->isVisible())
                continue;
            const QRect r(rt::unitsToPixelsX(c->x()), rt::unitsToPixelsY(c->y()), rt::unitsToPixelsX(c->width()),
                          rt::unitsToPixelsY(c->height()));
            if (!space.adjusted(-1, -1, 1, 1).contains(r))
                faults << QStringLiteral("%1: %2 (%3,%4 %5x%6 pixels) lies outside the sheet's %7x%8")
                              .arg(who, c->objectName())
                              .arg(r.x())
                              .arg(r.y())
                              .arg(r.width())
                              .arg(r.height())
                              .arg(space.width())
                              .arg(space.height());
        }
    }

    std::map<QString, std::pair<int, int>> numbers_;
    QSet<QString> checkedObjects_;
};

TEST_F(FieldWidths, EveryColumnShowsItsWidestValueAndEveryControlLiesInItsSheet)
{
    QStringList sheets = catalogueSheets();
    ASSERT_GE(sheets.size(), 37);
    sheets << QStringLiteral("w_tkt_in_wk") << QStringLiteral("w_ask_grid_1dw");
    QStringList faults;
    for (const QString& name : sheets) {
        rt::ui::Window* w = openFromCatalogue(name);
        if (!w) {
            faults << name + QStringLiteral(" did not open");
            continue;
        }
        outsideFaults(name, w, faults);
        visit(name, w, faults);
        w->setWindowState(rt::ui::WindowState::Maximized);
        settle();
        outsideFaults(name + QStringLiteral(" maximised"), w, faults);
        visit(name, w, faults);   // DataWindows shown only when there is room
        EXPECT_EQ(rt::ui::close(w), 1) << qPrintable(name);
        clearMessages();
        settle();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

// Every total stands under the column it adds up, and in a tabular layout
// every caption over its column, in every object the program holds: a
// computed field of a summary, footer or group trailer band whose
// expression is sum, count, avg, max or min of one column shown in the
// detail band writes its value where that column writes its values (the
// edge its alignment sets, left, right or the centre, within a twentieth
// of the column's width of the column's own, and at least half of the
// field over the column); a header text named <column>_t of a tabular
// layout lies at least half over its column (a grid puts its captions
// over its columns itself). Widening a column moves its total and caption
// with it.
class FieldPlaces : public testsupport::OfficeTest {};

TEST_F(FieldPlaces, EveryTotalStandsUnderItsColumnAndEveryCaptionOverIt)
{
    const auto number = [](const rt::dw::DwObject& o, const char* key) {
        return o.prop(QString::fromLatin1(key)).trimmed().toInt();
    };
    const auto shown = [&](const rt::dw::DwObject* o) {
        if (!o || !o->props.contains(QStringLiteral("x")) || number(*o, "width") <= 0)
            return false;
        const QString visible = o->prop(QStringLiteral("visible"), QStringLiteral("yes")).trimmed().toLower();
        return visible != QLatin1String("no") && visible != QLatin1String("0");
    };
    static const QRegularExpression aggregate(
        QStringLiteral("^\\s*(sum|count|avg|max|min)\\s*\\(\\s*([A-Za-z_][A-Za-z0-9_]*)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList faults;
    int totals = 0;
    for (const QString& name : rt::dw::objectNames()) {
        const auto def = rt::dw::findObject(name);
        if (!def)
            continue;
        const auto columnShown = [&](const QString& column) -> const rt::dw::Column* {
            const rt::dw::Column* c = def->column(column);
            return c && c->band() == QLatin1String("detail") && shown(c) ? c : nullptr;
        };
        const bool tabular = def->presentation().compare(QLatin1String("tabular"), Qt::CaseInsensitive) == 0;
        for (const rt::dw::DwObject& o : def->controls) {
            const QString band = o.band().toLower();
            if (!shown(&o))
                continue;
            const int x = number(o, "x");
            const int width = number(o, "width");
            if (o.kind == rt::dw::ObjectKind::Compute
                && (band == QLatin1String("summary") || band == QLatin1String("footer")
                    || band.startsWith(QLatin1String("trailer")))) {
                const auto m = aggregate.match(o.prop(QStringLiteral("expression")));
                const rt::dw::Column* c = m.hasMatch() ? columnShown(m.captured(2)) : nullptr;
                if (!c)
                    continue;
                ++totals;
                const int cx = number(*c, "x");
                const int cw = number(*c, "width");
                const int alignment = number(o, "alignment");
                // The edge the field writes from, and the column's.
                const double edge = alignment == 1 ? x + width : (alignment == 2 ? x + width / 2.0 : x);
                const double own = alignment == 1 ? cx + cw : (alignment == 2 ? cx + cw / 2.0 : cx);
                const int over = std::min(x + width, cx + cw) - std::max(x, cx);
                if (std::abs(edge - own) > cw / 20.0 || 2 * over < width)
                    faults << QStringLiteral("%1.%2 (x %3, width %4, alignment %5) does not stand under %6 "
                                             "(x %7, width %8)")
                                  .arg(name, o.name)
                                  .arg(x)
                                  .arg(width)
                                  .arg(alignment)
                                  .arg(c->name)
                                  .arg(cx)
                                  .arg(cw);
            } else if (tabular && o.kind == rt::dw::ObjectKind::Text && band == QLatin1String("header")
                       && o.name.endsWith(QLatin1String("_t"))) {
                const rt::dw::Column* c = columnShown(o.name.chopped(2));
                if (!c)
                    continue;
                const int cx = number(*c, "x");
                const int cw = number(*c, "width");
                const int over = std::min(x + width, cx + cw) - std::max(x, cx);
                if (2 * over < std::min(width, cw))
                    faults << QStringLiteral("%1.%2 (x %3, width %4) does not stand over %5 (x %6, width %7)")
                                  .arg(name, o.name)
                                  .arg(x)
                                  .arg(width)
                                  .arg(c->name)
                                  .arg(cx)
                                  .arg(cw);
            }
        }
    }
    EXPECT_GT(totals, 50) << "the objects' totals were not found";
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " misplaced:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
