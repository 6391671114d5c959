// Every value a clerk reads shows whole, in every layout the program holds
// (each dw_*.yaml and dddw_*.yaml of the tree: the layouts a sheet switches
// to and the lists of drop-down DataWindows included): each column is wide
// enough, in its font, for the widest value it shows, and on every sheet
// of the catalogue at the office's 1366 x 768 no control lies outside the
// sheet (a pixel of slack, as the layout walker allows).
//
// The widest value of a column, as the column shows it (one row of each
// layout holds each column's widest value, and the painter shows it):
// - a text up to kLongestCode characters is a code or a number a clerk
//   compares character by character (a ticket number, a company's number,
//   a tax as "CNY50.00YQ"): each character as wide as the widest digit;
// - a longer text holds words (a name, a route, a remark): its first
//   kLongestName characters, each a Chinese character (the whole value
//   where the column holds fewer), in a list (a grid, a tabular layout, a
//   drop-down's list), where rows are compared and picked, and in a form,
//   where a clerk reads and types them alike, so that two airlines,
//   departments or companies differing late in their names never look
//   alike (in the widest capital where the column's edit keeps upper case:
//   a name as a ticket bears it, a route); a text a multi-line field wraps
//   is read whole there;
// - a number: through the column's display format, an amount the largest
//   its table column holds (its precision and places, negative: a refund),
//   a whole number (a key, a count) the largest of its type; a total in
//   the summary, a footer or a group trailer at least the column it adds;
// - a date or time: a late one (28 December, 23:58:58) through its format
//   or mask; a code table: each of its entries;
// - a drop-down DataWindow column: what it shows, its list's display column
//   at that column's widest (a computed one, as the list computes it).
// A column hidden (visible "0", or outside its band) shows nothing.
#include "office_fixture.h"

#include "runtime/decimal.h"
#include "runtime/dw/objectregistry.h"
#include "runtime/format.h"
#include "runtime/ui/datawindow.h"
#include "runtime/ui/datawindow_paint.h"
#include "runtime/ui/tabs.h"
#include "runtime/ui/textlines.h"
#include "runtime/ui/windows.h"
#include "runtime/units.h"
#include "support/layoutcheck.h"
#include "support/sourcefiles.h"

#include <QAbstractScrollArea>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMdiArea>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <functional>
#include <iostream>
#include <limits>
#include <map>

namespace {

using rt::ui::BandKind;
using rt::ui::DwItem;
using rt::ui::DwPainter;
using testsupport::settle;

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
// The longest code a clerk reads character by character.
constexpr int kLongestCode = 12;
// The characters of a longer text that show whole: a name.
constexpr int kLongestName = 16;
// A late date and time, each digit of it as wide as digits come.
const QDateTime kLateTime(QDate(2026, 12, 28), QTime(23, 58, 58), Qt::UTC);

// The DataWindow layouts of the tree, by name: every dw_*.yaml and
// dddw_*.yaml of the program's folders (the tests' and the fuzzer's own
// left out).
QStringList layoutsOfTheTree()
{
    QStringList names;
    const QString root = QStringLiteral(TICKETRY_SOURCE_DIR "/");
    for (const QString& file : testsupport::yamlFilesOfTheTree()) {
        const QString relative = file.mid(root.size());
        const QString name = QFileInfo(file).completeBaseName();
        if (relative.startsWith(QLatin1String("tests/")) || relative.startsWith(QLatin1String("fuzz/")))
            continue;
        if (name.startsWith(QLatin1String("dw_")) || name.startsWith(QLatin1String("dddw_")))
            names << name;
    }
    names.sort();
    return names;
}

class FieldWidths : public testsupport::SaleRoundTest {
protected:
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

    // The widest value a column of the store holds (see above); null when
    // the sweep does not judge it (a number computed, of no table).
    rt::Value widestData(const rt::dw::DataStore& ds, int col)
    {
        const rt::dw::Column* c = ds.column(col);
        const QString updateTable = ds.definition()->dw.value(QStringLiteral("table.updatetable")).trimmed();
        const QString db = c->dbName().toLower();
        const qsizetype dot = db.lastIndexOf(QLatin1Char('.'));
        const QString table = dot < 0 ? updateTable.toLower() : db.left(dot);
        const QString name = dot < 0 ? db : db.mid(dot + 1);
        switch (c->type.valueType) {
        case rt::Type::String: {
            const int n = ds.textWidth(col);
            if (n <= 0)
                return rt::Value();
            if (n > kLongestCode) {
                // Words a clerk types in capitals (a passenger's name as
                // the ticket bears it, a route) in the widest capital.
                const bool capitals = ds.describe(c->name + QStringLiteral(".edit.case"))
                                          .compare(QLatin1String("upper"), Qt::CaseInsensitive)
                                      == 0;
                return rt::Value(
                    QString(std::min(n, kLongestName), capitals ? QLatin1Char('W') : QChar(0x56FD)));  // 国
            }
            // The widest digit put in by widestShown.
            return rt::Value(QString(std::min(n, kLongestCode), QLatin1Char('0')));
        }
        case rt::Type::Decimal:
        case rt::Type::Long:
        case rt::Type::ULong:
        case rt::Type::Integer:
        case rt::Type::UInt: {
            if (db.isEmpty() || table.isEmpty())
                return rt::Value();  // a computed column
            if (c->type.valueType != rt::Type::Decimal)
                return c->type.valueType == rt::Type::Long || c->type.valueType == rt::Type::ULong
                           ? rt::Value(std::numeric_limits<qint32>::max())
                           : rt::Value(qint32(std::numeric_limits<qint16>::max()));
            const auto [precision, places] = numberOf(table, name);
            if (precision <= 0)
                return rt::Value();
            const QString digits = QString(precision - places, QLatin1Char('9'))
                                   + (places > 0 ? QLatin1Char('.') + QString(places, QLatin1Char('9')) : QString());
            const auto value = rt::Decimal::parse(QLatin1Char('-') + digits);
            return value ? rt::Value(*value) : rt::Value();
        }
        case rt::Type::Date: return rt::Value(kLateTime.date());
        case rt::Type::DateTime: return rt::Value(kLateTime);
        case rt::Type::Time: return rt::Value(kLateTime.time());
        default: return rt::Value();
        }
    }

    // One row of the store holding each column's widest value: row 1.
    void fillWidest(rt::dw::DataStore& ds)
    {
        ds.reset();
        ds.insertRow(0);
        for (int col = 1; col <= ds.columnCount(); ++col)
            if (const rt::Value v = widestData(ds, col); !v.isNull())
                ds.setItem(1, col, v);
    }

    // The texts the item shows at its widest, in its font: "" (none) when
    // the sweep does not judge it.
    QStringList widestShown(const DwPainter& p, const DwItem& it)
    {
        const rt::dw::DataStore* ds = p.dataStore();
        if (it.tall() || it.multiline || it.password || it.editStyle == QLatin1String("checkbox")
            || it.editStyle == QLatin1String("radiobuttons"))
            return {};
        QStringList shown;
        if (it.kind == rt::dw::ObjectKind::Column) {
            const rt::dw::Column* c = ds->column(it.column);
            if (!c)
                return {};
            if (it.hasCodeTable) {
                for (const auto& e : c->codeTable)
                    shown << e.display;
                return shown;
            }
            if (it.editStyle == QLatin1String("dddw"))
                return listShown(it);
            if (ds->getItem(1, it.column).isNull())
                return {};
            shown << p.displayText(it, 1);
        } else if (it.kind == rt::dw::ObjectKind::Compute) {
            // A text computed from the row's columns, and a total (sum, max,
            // min, average) of a column.
            static const QRegularExpression total(QStringLiteral("^\\s*(sum|max|min|avg)\\s*\\("),
                                                  QRegularExpression::CaseInsensitiveOption);
            const QString expression = ds->describe(it.name + QStringLiteral(".expression"));
            const QString type = ds->describe(it.name + QStringLiteral(".coltype")).toLower();
            const bool text = type.startsWith(QLatin1String("char")) && it.band == BandKind::Detail;
            if (!text && !(it.band != BandKind::Detail && total.match(expression).hasMatch()))
                return {};
            const QString value = p.displayText(it, 1);
            if (value.isEmpty())
                return {};
            shown << value;
        } else {
            return {};
        }
        // A code's characters each the widest digit of the item's font.
        const QFontMetrics fm(it.font);
        QChar widest = QLatin1Char('0');
        for (char d = '1'; d <= '9'; ++d)
            if (fm.horizontalAdvance(QLatin1Char(d)) > fm.horizontalAdvance(widest))
                widest = QLatin1Char(d);
        for (QString& s : shown)
            s.replace(QLatin1Char('0'), widest);
        return shown;
    }

    // What a drop-down DataWindow column shows at its widest: its list's
    // display column, at that column's widest where it shows.
    QStringList listShown(const DwItem& it)
    {
        rt::dw::DataStore list;
        if (it.dddwName.isEmpty() || list.setDataObject(it.dddwName) != 1)
            return {};
        fillWidest(list);
        DwPainter p(&list);
        p.sync();
        const DwItem* display = p.item(it.dddwDisplay);
        if (!display)
            return {};
        DwItem shownAs = *display;
        shownAs.font = it.font;
        return widestShown(p, shownAs);
    }

    // The columns of a layout that cannot show their widest value.
    void layoutFaults(const QString& object, QStringList& faults)
    {
        rt::dw::DataStore ds;
        if (ds.setDataObject(object) != 1) {
            faults << object + QStringLiteral(" does not load");
            return;
        }
        fillWidest(ds);
        DwPainter p(&ds);
        p.sync();
        ++layouts_;
        // A graph draws its values as a chart, not in its columns.
        if (ds.definition()->presentation().compare(QLatin1String("graph"), Qt::CaseInsensitive) == 0)
            return;
        for (const DwItem& it : p.items()) {
            if ((it.kind != rt::dw::ObjectKind::Column && it.kind != rt::dw::ObjectKind::Compute) || it.neverShown()
                || !p.isVisible(it, 1) || it.rect.width() <= 0)
                continue;
            const QStringList shown = widestShown(p, it);
            if (shown.isEmpty())
                continue;
            ++columns_;
            const QFontMetrics fm(it.font);
            const int room = rt::ui::textArea(it.rect, false).width();
            for (const QString& value : shown) {
                const int needed = fm.horizontalAdvance(value);
                if (needed <= room)
                    continue;
                // The width the column would need, in its object's units.
                const int units = ds.describe(it.name + QStringLiteral(".width")).toInt();
                const int wanted = int(std::ceil(double(needed + 5) * units / std::max(1, it.rect.width())));
                faults << QStringLiteral("%1.%2: \"%3\" is %4 pixels wide in %5 (width %6, wanted %7)")
                              .arg(object, it.name, value)
                              .arg(needed)
                              .arg(room)
                              .arg(units)
                              .arg(wanted);
                break;
            }
        }
    }

    std::map<QString, std::pair<int, int>> numbers_;
    int layouts_ = 0;
    int columns_ = 0;
};

TEST_F(FieldWidths, EveryColumnOfEveryLayoutShowsItsWidestValue)
{
    ASSERT_EQ(testsupport::missingLayoutFont().toStdString(), "");
    const QStringList layouts = layoutsOfTheTree();
    // The program holds each, and the sweep measures each.
    const QStringList held = rt::dw::objectNames();
    QStringList faults;
    for (const QString& name : layouts) {
        if (!held.contains(name, Qt::CaseInsensitive))
            faults << name + QStringLiteral(" is not held by the program");
        else
            layoutFaults(name, faults);
    }
    EXPECT_EQ(layouts.size(), 120) << "the tree's layouts were not all found";
    EXPECT_EQ(layouts_, layouts.size()) << "layouts measured";
    EXPECT_GE(columns_, 1400) << "the columns shown were not all measured";
    std::cout << "[ measured ] " << layouts_ << " layouts, " << columns_ << " columns\n";
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

// The controls of each catalogue sheet, at its own size and maximised, lie
// within the sheet.
class SheetRoom : public testsupport::SaleRoundTest {
protected:
    void setUpFixture() override
    {
        SaleRoundTest::setUpFixture();
        ASSERT_TRUE(openMain(QString::fromLatin1(kOperator)));
        main->widget()->resize(kScreenWidth, kScreenHeight);
        settle();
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
    // Each sheet of the catalogue (and the two other sheets open by name)
    // opened from the main window, given to `check`, then closed; a sheet
    // that does not open is a fault.
    void eachSheet(QStringList& faults, const std::function<void(const QString&, rt::ui::Window*)>& check)
    {
        QStringList sheets = catalogueSheets();
        ASSERT_GE(sheets.size(), 37);
        sheets << QStringLiteral("w_tkt_in_wk") << QStringLiteral("w_ask_grid_1dw");
        for (const QString& name : sheets) {
            rt::ui::Window* w = openFromCatalogue(name);
            if (!w) {
                faults << name + QStringLiteral(" did not open");
                continue;
            }
            check(name, w);
            EXPECT_EQ(rt::ui::close(w), 1) << qPrintable(name);
            clearMessages();
            settle();
        }
    }
};

// Every sheet of the catalogue opens, with no sheet maximised at the
// office's 1366 x 768, at least as large as its forms need, up to the
// client area, and is so again restored after it was maximised (one that
// opens maximised, the first time it is restored): no field of a record
// and no input of a list is cut or reached only by scrolling where the
// client area has room.
TEST_F(SheetRoom, EveryFieldShowsAtTheSizeItsSheetOpens)
{
    QMdiArea* area = main->mdiClient()->area();
    QStringList faults;
    eachSheet(faults, [&](const QString& name, rt::ui::Window* w) {
        // As it opens, and restored after it was maximised.
        for (const QString& when : {QStringLiteral(""), QStringLiteral(" restored")}) {
            if (!when.isEmpty()) {
                w->setWindowState(rt::ui::WindowState::Maximized);
                settle();
                w->setWindowState(rt::ui::WindowState::Normal);
                settle();
            }
            const QSize client = area->viewport()->size();
            const QSize sheet = w->widget()->parentWidget()->size();
            // Where the sheet takes the whole client area, the form is
            // larger than the screen: it scrolls.
            if (sheet.width() < client.width() && sheet.height() < client.height())
                for (const rt::ui::UnseenField& input : rt::ui::unseenFields(w))
                    faults << QStringLiteral("%1%2: %3 lacks %4 pixels across, %5 down")
                                  .arg(name, when, input.name)
                                  .arg(input.lack.width())
                                  .arg(input.lack.height());
            if (sheet.width() > client.width() || sheet.height() > client.height())
                faults << QStringLiteral("%1%2 is %3x%4, past the client area's %5x%6")
                              .arg(name, when)
                              .arg(sheet.width())
                              .arg(sheet.height())
                              .arg(client.width())
                              .arg(client.height());
        }
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(SheetRoom, EveryControlLiesInItsSheet)
{
    QStringList faults;
    eachSheet(faults, [&](const QString& name, rt::ui::Window* w) {
        outsideFaults(name, w, faults);
        w->setWindowState(rt::ui::WindowState::Maximized);
        settle();
        outsideFaults(name + QStringLiteral(" maximised"), w, faults);
    });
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
