// Describe: answers property paths of a DataStore's DataWindow object.
#include "runtime/dw/datastore.h"
#include "runtime/dw/datastore_p.h"
#include "runtime/dw/properties_p.h"
#include "runtime/units.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace rt::dw {

using namespace internal;

namespace internal::props {

// The names lie in one function-local static, built on the first call and handed out by reference.
// A name that begins another one stands after it ("print.page.rangeinclude" before
// "print.page.range", "print.columns.width" before "print.columns"), so a scan that takes the
// first prefix match meets the longer name first. Each name here also has an entry in
// dataWindowDefaults(); keep the two in step when adding one.
const QStringList& printProperties()
{
    static const QStringList list = {
        QStringLiteral("print.quality"),        QStringLiteral("print.prompt"),
        QStringLiteral("print.preview.zoom"),   QStringLiteral("print.preview.rulers"),
        QStringLiteral("print.preview.buttons"), QStringLiteral("print.preview"),
        QStringLiteral("print.paper.source"),   QStringLiteral("print.paper.size"),
        QStringLiteral("print.page.rangeinclude"), QStringLiteral("print.page.range"),
        QStringLiteral("print.orientation"),    QStringLiteral("print.margin.top"),
        QStringLiteral("print.margin.right"),   QStringLiteral("print.margin.left"),
        QStringLiteral("print.margin.bottom"),  QStringLiteral("print.filename"),
        QStringLiteral("print.duplex"),         QStringLiteral("print.documentname"),
        QStringLiteral("print.copies"),         QStringLiteral("print.columns.width"),
        QStringLiteral("print.columns"),        QStringLiteral("print.color"),
        QStringLiteral("print.collate"),        QStringLiteral("print.buttons"),
        QStringLiteral("print.scale"),          QStringLiteral("print.canusedefaultprinter"),
    };
    return list;
}

// Defaults of the DataWindow-level properties that always have a value.
const PropertyMap& dataWindowDefaults()
{
    // Filled once by the lambda and only read afterwards, so callers may keep iterators into it.
    // An entry here does two things: it supplies the answer when the object stores nothing, and it
    // makes the name a known property.
    static const PropertyMap defaults = [] {
        PropertyMap m;
        m[QStringLiteral("zoom")] = QStringLiteral("100");
        m[QStringLiteral("readonly")] = QStringLiteral("no");
        m[QStringLiteral("units")] = QStringLiteral("0");
        m[QStringLiteral("color")] = QStringLiteral("16777215");
        m[QStringLiteral("table.updatewhere")] = QStringLiteral("0");
        m[QStringLiteral("table.updatekeyinplace")] = QStringLiteral("no");
        m[QStringLiteral("header.height")] = QStringLiteral("0");
        m[QStringLiteral("footer.height")] = QStringLiteral("0");
        m[QStringLiteral("summary.height")] = QStringLiteral("0");
        // In layout units, unlike a height stored in the object; DescribeEngine::dataWindow()
        // converts it to the object's units before answering.
        m[QStringLiteral("detail.height")] = QStringLiteral("80");
        m[QStringLiteral("printer")] = QString(QLatin1String(""));
        m[QStringLiteral("print.quality")] = QStringLiteral("0");
        m[QStringLiteral("print.prompt")] = QStringLiteral("no");
        m[QStringLiteral("print.preview.zoom")] = QStringLiteral("100");
        m[QStringLiteral("print.preview.rulers")] = QStringLiteral("no");
        m[QStringLiteral("print.preview.buttons")] = QStringLiteral("no");
        m[QStringLiteral("print.preview")] = QStringLiteral("no");
        m[QStringLiteral("print.paper.source")] = QStringLiteral("0");
        m[QStringLiteral("print.paper.size")] = QStringLiteral("0");
        m[QStringLiteral("print.page.rangeinclude")] = QStringLiteral("0");
        m[QStringLiteral("print.page.range")] = QString(QLatin1String(""));
        m[QStringLiteral("print.orientation")] = QStringLiteral("0");
        // The four margins are layout units too. A new default that is a length needs its own
        // conversion in DescribeEngine::dataWindow(), which picks the names to convert one by one.
        m[QStringLiteral("print.margin.top")] = QStringLiteral("96");
        m[QStringLiteral("print.margin.right")] = QStringLiteral("110");
        m[QStringLiteral("print.margin.left")] = QStringLiteral("110");
        m[QStringLiteral("print.margin.bottom")] = QStringLiteral("96");
        m[QStringLiteral("print.filename")] = QString(QLatin1String(""));
        m[QStringLiteral("print.duplex")] = QStringLiteral("0");
        m[QStringLiteral("print.documentname")] = QString(QLatin1String(""));
        m[QStringLiteral("print.copies")] = QStringLiteral("1");
        m[QStringLiteral("print.columns.width")] = QStringLiteral("0");
        m[QStringLiteral("print.columns")] = QStringLiteral("1");
        m[QStringLiteral("print.color")] = QStringLiteral("0");
        m[QStringLiteral("print.collate")] = QStringLiteral("yes");
        m[QStringLiteral("print.buttons")] = QStringLiteral("no");
        m[QStringLiteral("print.scale")] = QStringLiteral("100");
        m[QStringLiteral("print.canusedefaultprinter")] = QStringLiteral("yes");
        return m;
    }();
    return defaults;
}

// Decides between the two ways of having no answer: a name accepted here is described as "?"
// (known, not set), any other as "!" (no such property). `p` must be in lower case and without the
// leading "datawindow.".
bool isKnownDataWindowProperty(const QString& p)
{
    static const QSet<QString> plain = {
        QStringLiteral("column.count"),     QStringLiteral("table.select"),
        QStringLiteral("table.filter"),     QStringLiteral("table.sort"),
        QStringLiteral("table.updatetable"), QStringLiteral("table.updatewhere"),
        QStringLiteral("table.updatekeyinplace"), QStringLiteral("table.arguments"),
        QStringLiteral("table.procedure"),  QStringLiteral("readonly"),
        QStringLiteral("zoom"),             QStringLiteral("units"),
        QStringLiteral("color"),            QStringLiteral("presentation"),
        QStringLiteral("type"),             QStringLiteral("processing"),
        QStringLiteral("firstrowonpage"),   QStringLiteral("lastrowonpage"),
        QStringLiteral("bands"),            QStringLiteral("objects"),
        QStringLiteral("name"),             QStringLiteral("retrieve.asneeded"),
        QStringLiteral("selected"),         QStringLiteral("row.resize"),
        QStringLiteral("grid.lines"),       QStringLiteral("grid.columnmove"),
        QStringLiteral("horizontalscrollposition"), QStringLiteral("verticalscrollposition"),
        QStringLiteral("horizontalscrollsplit"), QStringLiteral("horizontalscrollposition2"),
    };
    if (plain.contains(p) || dataWindowDefaults().contains(p))
        return true;
    // Whole families are accepted by their beginning, so "print.anything" is known even though no
    // table lists it. "brushmode" has no dot because it is a property by itself.
    static const QStringList prefixes = {
        QStringLiteral("print."), QStringLiteral("header."), QStringLiteral("footer."),
        QStringLiteral("summary."), QStringLiteral("detail."), QStringLiteral("trailer."),
        QStringLiteral("help."), QStringLiteral("brushmode"), QStringLiteral("gradient."),
    };
    for (const QString& pre : prefixes)
        if (p.startsWith(pre))
            return true;
    return false;
}

// Properties every control has (besides name and type).
bool isCommonProperty(const QString& p)
{
    // The set is not split by kind: asking a text for "x1" passes this test and ends as "?" rather
    // than "!".
    static const QSet<QString> plain = {
        QStringLiteral("band"),       QStringLiteral("x"),       QStringLiteral("y"),
        QStringLiteral("width"),      QStringLiteral("height"),  QStringLiteral("visible"),
        QStringLiteral("tag"),        QStringLiteral("color"),   QStringLiteral("border"),
        QStringLiteral("alignment"),  QStringLiteral("pointer"), QStringLiteral("moveable"),
        QStringLiteral("resizeable"), QStringLiteral("slideleft"), QStringLiteral("slideup"),
        QStringLiteral("tooltip"),    QStringLiteral("protect"), QStringLiteral("format"),
        QStringLiteral("tabsequence"), QStringLiteral("text"),   QStringLiteral("expression"),
        QStringLiteral("filename"),   QStringLiteral("x1"),      QStringLiteral("y1"),
        QStringLiteral("x2"),         QStringLiteral("y2"),      QStringLiteral("action"),
        QStringLiteral("height.autosize"), QStringLiteral("width.autosize"), QStringLiteral("attributes"),
        QStringLiteral("invert"),     QStringLiteral("dataobject"),
    };
    if (plain.contains(p))
        return true;
    static const QStringList prefixes = {
        QStringLiteral("font."), QStringLiteral("background."), QStringLiteral("pen."),
        QStringLiteral("brush."), QStringLiteral("tooltip."),
    };
    for (const QString& pre : prefixes)
        if (p.startsWith(pre))
            return true;
    return false;
}

// Accepts what any control has plus what belongs to result columns alone. DescribeEngine::object()
// asks this after it has dealt with the edit sections, so of the prefixes below it is "criteria."
// that still matters there.
bool isColumnProperty(const QString& p)
{
    static const QSet<QString> plain = {
        QStringLiteral("id"),       QStringLiteral("coltype"),  QStringLiteral("dbname"),
        QStringLiteral("key"),      QStringLiteral("update"),   QStringLiteral("initial"),
        QStringLiteral("validation"), QStringLiteral("validationmsg"), QStringLiteral("values"),
        QStringLiteral("identity"), QStringLiteral("updatewhere"),
    };
    if (plain.contains(p) || isCommonProperty(p))
        return true;
    static const QStringList prefixes = {
        QStringLiteral("edit."),     QStringLiteral("dddw."),     QStringLiteral("ddlb."),
        QStringLiteral("editmask."), QStringLiteral("checkbox."), QStringLiteral("radiobuttons."),
        QStringLiteral("criteria."),
    };
    for (const QString& pre : prefixes)
        if (p.startsWith(pre))
            return true;
    return false;
}

// Maps "dddw.datacolumn" and friends onto the column's edit block. Returns
// the "edit.xxx" key, or "" when the section does not apply to the style.
QString editKey(const Column& c, const QString& p)
{
    const int dot = p.indexOf(QLatin1Char('.'));
    const QString section = p.left(dot);
    const QString rest = p.mid(dot + 1);
    // The "edit" section is where the properties are stored, so such a path is already the key,
    // whatever the column's style.
    if (section == QLatin1String("edit"))
        return p;
    // Another section is valid only when it names the column's own style. For a dddw column
    // "dddw.datacolumn" becomes "edit.datacolumn", while "ddlb.limit" gives a null text, which
    // object() turns into "?".
    const QString style = c.editStyle();
    if (section == style)
        return QStringLiteral("edit.") + rest;
    return QString();
}

// Answers for an edit property the column does not store. `editProp` must be a key as editKey()
// returns it, starting with "edit."; a null result means there is no default and becomes "?".
QString editDefault(const Column& c, const QString& editProp)
{
    const QString style = c.editStyle();
    const QString rest = editProp.mid(5);   // after "edit."
    // The style comes from editStyle(), not from the property map, so the answer agrees with the
    // style editKey() matched sections against.
    if (rest == QLatin1String("style"))
        return style;
    static const QSet<QString> noFlags = {
        QStringLiteral("password"), QStringLiteral("displayonly"), QStringLiteral("allowedit"),
        QStringLiteral("readonly"), QStringLiteral("required"),   QStringLiteral("nilisnull"),
        QStringLiteral("multiline"), QStringLiteral("vscrollbar"), QStringLiteral("autovscroll"),
    };
    if (noFlags.contains(rest))
        return QStringLiteral("no");
    if (rest == QLatin1String("autohscroll"))
        return QStringLiteral("yes");
    if (rest == QLatin1String("limit"))
        return QStringLiteral("0");
    if (rest == QLatin1String("case"))
        return QStringLiteral("any");
    // Derived from the entries themselves: the answer is "yes" as soon as the column has one code
    // table entry.
    if (rest == QLatin1String("codetable"))
        return c.codeTable.empty() ? QStringLiteral("no") : QStringLiteral("yes");
    if (rest == QLatin1String("columns") && style == QLatin1String("radiobuttons"))
        return QStringLiteral("1");
    return QString();
}

// Width in layout units for a column that gives none; autoGeometry() converts it to the object's
// units.
int defaultWidth(const Column& c)
{
    switch (c.type.valueType) {
    // 25 units a character plus 20, with the length held between 4 and 40: char(8) gives 8 * 25 +
    // 20 = 220, char(100) stops at 1020, and an unlimited string, whose length is 0, gets the
    // minimum of 120.
    case Type::String: return std::clamp(c.type.length, 4, 40) * 25 + 20;
    case Type::Decimal: return 350;
    case Type::DateTime: return 500;
    case Type::Date: return 300;
    case Type::Time: return 250;
    default: return 300;
    }
}

}  // namespace internal::props

// Null is decided here, before valueText() is asked, so its text does not depend on how that
// function renders it.
QString internal::describeValueText(const Value& v)
{
    if (v.isNull())
        return QString(QLatin1String(""));
    return valueText(v);
}

namespace {

// Splits a Describe argument into property paths: blanks separate them,
// except inside quotes and brackets.
QStringList splitDescribe(const QString& text)
{
    // One pass with two pieces of state: the open quote character, null when outside quotes, and
    // the bracket depth. "emp_no.visible Evaluate('a b', 1)" gives two paths, since the blanks in
    // the second are held by the bracket and the quotes.
    QStringList out;
    QString cur;
    int depth = 0;
    QChar quote;
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (!quote.isNull()) {
            cur += ch;
            // A tilde takes the next character with it, so ~' or ~" does not end the quoted part.
            // Both characters are kept as written, because one() and unquote() interpret the
            // escapes later.
            if (ch == QLatin1Char('~') && i + 1 < text.size()) {
                cur += text[++i];
                continue;
            }
            if (ch == quote)
                quote = QChar();
            continue;
        }
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            quote = ch;
            cur += ch;
        } else if (ch == QLatin1Char('(')) {
            ++depth;
            cur += ch;
        } else if (ch == QLatin1Char(')')) {
            --depth;
            cur += ch;
        } else if (ch.isSpace() && depth <= 0) {
            // Several blanks in a row, or blanks at the start, add no empty path and so no extra
            // line in the answer.
            if (!cur.isEmpty())
                out << cur;
            cur.clear();
        } else {
            cur += ch;
        }
    }
    // The last path has no blank after it. A quote or bracket left open also ends here, with the
    // rest of the text as one path.
    if (!cur.isEmpty())
        out << cur;
    return out;
}

// Writes each " as ~" so that the answer can be placed inside a double-quoted string again. The
// text is taken by value, which leaves the caller's copy as it was.
QString tildeQuotes(QString s)
{
    s.replace(QLatin1Char('"'), QStringLiteral("~\""));
    return s;
}

// The text inside quotes of an Evaluate argument, with ~ escapes undone.
QString unquote(const QString& s)
{
    const QString t = s.trimmed();
    // At least two characters are required so that a lone quote is not taken as both the opening
    // and the closing one. Text without a matching pair is returned trimmed, with its tildes
    // untouched.
    if (t.size() >= 2 && (t[0] == QLatin1Char('\'') || t[0] == QLatin1Char('"')) && t.endsWith(t[0])) {
        QString out;
        const QString body = t.mid(1, t.size() - 2);
        for (int i = 0; i < body.size(); ++i) {
            // ~t, ~n and ~r become tab, line feed and carriage return; any other escaped character
            // stands for itself, so ~" gives " and ~~ gives ~. A tilde at the very end has nothing
            // to escape and is copied.
            if (body[i] == QLatin1Char('~') && i + 1 < body.size()) {
                const QChar n = body[++i];
                if (n == QLatin1Char('t'))
                    out += QLatin1Char('\t');
                else if (n == QLatin1Char('n'))
                    out += QLatin1Char('\n');
                else if (n == QLatin1Char('r'))
                    out += QLatin1Char('\r');
                else
                    out += n;
            } else {
                out += body[i];
            }
        }
        return out;
    }
    return t;
}

}  // namespace

// Works out the answer to one path at a time by reading the private state of the DataStore. It
// holds a reference and no copy, so it must not outlive the store. one() routes a path to
// dataWindow() or object(), and object() falls back on autoGeometry(); those three, like units(),
// dereference def_ unchecked and rely on one() having tested it. "!" means there is no such object
// or property, "?" that it has no value.
struct DescribeEngine {
    const DataStore& ds;

    // The order of the steps is the precedence: live state of the datastore and computed answers,
    // then group bands, then what the object stores, then the defaults, and last the choice
    // between "?" and "!".
    QString dataWindow(const QString& p) const
    {
        const Definition& def = *ds.def_;
        if (p == QLatin1String("column.count"))
            return QString::number(def.columns.size());
        // Filter and sort are read from the datastore's current texts, not from the definition's
        // properties.
        if (p == QLatin1String("table.filter"))
            return ds.filterText_.isEmpty() ? QStringLiteral("?") : tildeQuotes(ds.filterText_);
        if (p == QLatin1String("table.sort"))
            return ds.sortText_.isEmpty() ? QStringLiteral("?") : ds.sortText_;
        if (p == QLatin1String("table.select")) {
            const QString s = def.dw.value(p);
            return s.isEmpty() ? QStringLiteral("?") : tildeQuotes(s);
        }
        if (p == QLatin1String("table.arguments")) {
            if (def.arguments.empty())
                return QStringLiteral("?");
            // One line per argument, name and type: an argument dept of type string is answered as
            // "dept, string".
            QStringList parts;
            for (const Argument& a : def.arguments)
                parts << a.name + QLatin1String(", ") + a.typeName;
            return parts.join(QLatin1Char('\n'));
        }
        if (p == QLatin1String("presentation") || p == QLatin1String("type"))
            return def.presentation();
        if (p == QLatin1String("name"))
            return def.name;
        if (p == QLatin1String("firstrowonpage") || p == QLatin1String("lastrowonpage")) {
            const long n = ds.rowCount();
            // Without a page source the whole row set counts as one page: rows 1 to n, or 0 and 0
            // when there are no rows.
            const auto page = ds.pageSource() ? ds.pageSource()->shownPage() : std::pair<long, long>(n > 0 ? 1 : 0, n);
            return QString::number(p == QLatin1String("firstrowonpage") ? page.first : page.second);
        }
        if (p == QLatin1String("objects"))
            return def.objectNames().join(QLatin1Char('\t'));
        if (p == QLatin1String("bands")) {
            // Bands are listed from top to bottom, so trailers run inwards-out, opposite to the
            // headers. Two groups give header, header.1, header.2, detail, trailer.2, trailer.1,
            // summary, footer.
            QStringList bands = {QStringLiteral("header")};
            for (size_t i = 1; i <= def.groups.size(); ++i)
                bands << QStringLiteral("header.%1").arg(i);
            bands << QStringLiteral("detail");
            // The unsigned counter is compared with 1, so it stops at 0 without wrapping round;
            // with no groups the loop does not run at all.
            for (size_t i = def.groups.size(); i >= 1; --i)
                bands << QStringLiteral("trailer.%1").arg(i);
            bands << QStringLiteral("summary") << QStringLiteral("footer");
            return bands.join(QLatin1Char('\t'));
        }
        // Group bands: header.n.height / trailer.n.height live in the group.
        static const QRegularExpression groupBand(QStringLiteral("^(header|trailer)\\.(\\d+)\\.(.+)$"));
        // "header.2.height" is split into "header", "2" and "height" and read as "header.height"
        // of the second group. Plain "header.height" has no number, does not match, and goes on to
        // the DataWindow's own properties below.
        const auto m = groupBand.match(p);
        if (m.hasMatch()) {
            const int g = m.captured(2).toInt();
            // Group numbers start at 1. A number too large for an int is converted to 0 and is
            // refused here as well.
            if (g < 1 || g > int(def.groups.size()))
                return QStringLiteral("!");
            const QString v = def.groups[size_t(g - 1)].props.value(m.captured(1) + QLatin1Char('.') + m.captured(3));
            if (!v.isEmpty())
                return v;
            return m.captured(3) == QLatin1String("height") ? QStringLiteral("0") : QStringLiteral("?");
        }
        // A stored value wins over a default and is answered unconverted, as it is in the object's
        // units already. One stored as empty is answered as "?", except where the property is in
        // the defaults table; there the empty text itself is the answer.
        auto it = def.dw.constFind(p);
        if (it != def.dw.constEnd())
            return it->isEmpty() && !props::dataWindowDefaults().contains(p) ? QStringLiteral("?") : *it;
        auto d = props::dataWindowDefaults().constFind(p);
        if (d != props::dataWindowDefaults().constEnd()) {
            // Geometry defaults are layout units: answered in the object's own.
            if (p == QLatin1String("detail.height") || p == QLatin1String("print.margin.top")
                || p == QLatin1String("print.margin.bottom"))
                return QString::number(layoutToObjectY(d->toInt(), units()));
            // Separate from the heights above because horizontal and vertical lengths have
            // conversions of their own.
            if (p == QLatin1String("print.margin.left") || p == QLatin1String("print.margin.right"))
                return QString::number(layoutToObjectX(d->toInt(), units()));
            return *d;
        }
        return props::isKnownDataWindowProperty(p) ? QStringLiteral("?") : QStringLiteral("!");
    }

    // Automatic geometry of columns (and their header texts) when the
    // definition gives none: columns side by side in column order. A
    // computed field given its x and width but no height or y sits on the
    // row as a column does, and its header text ("<name>_t") takes its x and
    // width.
    // DataWindow.Units of the object (0 when not given).
    int units() const { return ds.def_->dw.value(QStringLiteral("units")).toInt(); }

    // object() calls this for x, y, width or height only when `o` does not store that property.
    // First it finds what `o` takes its place from: itself if it is a column, or the column or
    // computed field that a "_t" text is named after; then each property is worked out from that.
    QString autoGeometry(const DwObject& o, const QString& p) const
    {
        const Definition& def = *ds.def_;
        const Column* col = nullptr;
        const DwObject* computed = nullptr;
        bool header = false;
        if (o.kind == ObjectKind::Column) {
            // The cast needs `o` to be an element of def.columns and not a copy of one: the x loop
            // below finds the column by its address.
            col = static_cast<const Column*>(&o);
        } else if (o.kind == ObjectKind::Compute) {
            computed = &o;
        } else if (o.kind == ObjectKind::Text && o.name.endsWith(QLatin1String("_t"), Qt::CaseInsensitive)) {
            const QString named = o.name.left(o.name.size() - 2);
            // "emp_no_t" looks for "emp_no", a column first and a computed field only when no
            // column has that name. If neither exists, the text still counts as a header: it gets
            // a height, but x and width of 0.
            col = def.column(named);
            if (const DwObject* c = col ? nullptr : def.object(named); c && c->kind == ObjectKind::Compute)
                computed = c;
            header = true;
        }
        // The generated geometry is laid out in layout units and answered in
        // the object's own; a width the object gives is its own already.
        const int u = units();
        // A computed field placed across (its x and width given) sits on the
        // row; one that is not draws nothing and takes no room.
        const bool drawn = header || col
                           || (computed && !computed->prop(QStringLiteral("x")).isEmpty()
                               && !computed->prop(QStringLiteral("width")).isEmpty());
        // Objects that are neither columns, "_t" texts nor placed computed fields also come out as
        // not drawn, so a button without a height answers 0.
        if (p == QLatin1String("height"))
            return QString::number(drawn ? layoutToObjectY(64, u) : 0);
        if (p == QLatin1String("y"))
            return QString::number(layoutToObjectY(4, u));
        // The computed field's own values are passed on as text without conversion, being in the
        // object's units.
        if (header && computed && (p == QLatin1String("x") || p == QLatin1String("width")))
            return computed->prop(p, QStringLiteral("0"));
        if (!col)
            return QStringLiteral("0");
        // Used both for the column asked about and for those to its left, so that the widths
        // answered and the x positions added up from them agree.
        auto width = [&](const Column& c) -> long {
            const QString w = c.prop(QStringLiteral("width"));
            return w.isEmpty() ? layoutToObjectX(props::defaultWidth(c), u) : w.toLong();
        };
        if (p == QLatin1String("width")) {
            const QString w = col->prop(QStringLiteral("width"));
            return w.isEmpty() ? QString::number(width(*col)) : w;
        }
        if (p == QLatin1String("x")) {
            // A header text follows its column when that was given an explicit x. For the column
            // itself there is nothing to check, since object() has already answered a stored x.
            if (header && !col->prop(QStringLiteral("x")).isEmpty())
                return col->prop(QStringLiteral("x"));
            const long gap = layoutToObjectX(5, u);
            long x = gap;
            // Adds up the widths of the columns to the left, with a gap after each. In layout
            // units, a char(8) (220) followed by a long (300) puts the first at 5, the second at 5
            // + 220 + 5 = 230 and a third at 535. An x stored by an earlier column has no
            // influence here.
            for (const Column& c : def.columns) {
                // Tested before visibility, so a hidden column still gets a position: the one the
                // next visible column would take.
                if (&c == col)
                    break;
                // Only the literal "0" hides a column here; a column whose "visible" holds
                // anything else, such as an expression, keeps its room.
                if (c.prop(QStringLiteral("visible")) == QLatin1String("0"))
                    continue;
                x += width(c) + gap;
            }
            return QString::number(x);
        }
        return QStringLiteral("?");
    }

    // `columnNumber` is 1-based and is used for columns alone; controls pass 0. Derived answers
    // come first, then the test for unknown names, then the stored value, and the defaults last.
    QString object(const DwObject& o, int columnNumber, const QString& p) const
    {
        if (p == QLatin1String("name"))
            return o.name;
        if (p == QLatin1String("type"))
            return kindName(o.kind);
        if (o.kind == ObjectKind::Column) {
            const Column& c = static_cast<const Column&>(o);
            if (p == QLatin1String("id"))
                return QString::number(columnNumber);
            if (p == QLatin1String("coltype"))
                return c.type.text;
            if (p == QLatin1String("values")) {
                // Each entry is written as display, tab, data, slash, so one that shows Active and
                // stores A gives "Active", a tab, "A/".
                QString s;
                for (const CodeEntry& e : c.codeTable)
                    s += e.display + QLatin1Char('\t') + e.data + QLatin1Char('/');
                return s.isEmpty() ? QStringLiteral("?") : s;
            }
            if (p == QLatin1String("key") || p == QLatin1String("update"))
                return normalizeFlag(c.prop(p, QStringLiteral("no")));
            if (p == QLatin1String("dbname"))
                return c.dbName();
            // Columns without a stored tab order follow their numbers in steps of ten, so column 3
            // answers 30. Controls get 0 further down.
            if (p == QLatin1String("tabsequence") && !c.props.contains(p))
                return QString::number(columnNumber * 10);
            const int dot = p.indexOf(QLatin1Char('.'));
            if (dot > 0) {
                const QString section = p.left(dot);
                if (section == QLatin1String("edit") || section == QLatin1String("dddw")
                    || section == QLatin1String("ddlb") || section == QLatin1String("editmask")
                    || section == QLatin1String("checkbox") || section == QLatin1String("radiobuttons")) {
                    const QString key = props::editKey(c, p);
                    if (key.isEmpty())
                        return QStringLiteral("?");
                    // The value is read under its "edit." key whichever section was asked, so
                    // "dddw.name" and "edit.name" of a dddw column give the same answer. An empty
                    // value counts as not set and moves on to the default.
                    const QString v = c.prop(key);
                    if (!v.isEmpty())
                        return v;
                    const QString d = props::editDefault(c, key);
                    return d.isEmpty() ? QStringLiteral("?") : d;
                }
            }
            // A stored property is answered even if its name is in none of the tables; "!" needs
            // the name to be both unfamiliar and absent.
            if (!props::isColumnProperty(p) && !c.props.contains(p))
                return QStringLiteral("!");
        } else if (!props::isCommonProperty(p) && !o.props.contains(p)) {
            return QStringLiteral("!");
        }
        auto it = o.props.constFind(p);
        if (it != o.props.constEnd())
            return *it;
        // Reached only without a stored value, which is what autoGeometry() relies on.
        if (p == QLatin1String("x") || p == QLatin1String("y") || p == QLatin1String("width")
            || p == QLatin1String("height"))
            return autoGeometry(o, p);
        if (p == QLatin1String("band"))
            return o.band();
        if (p == QLatin1String("visible"))
            return QStringLiteral("1");
        if (p == QLatin1String("protect") || p == QLatin1String("border") || p == QLatin1String("alignment"))
            return QStringLiteral("0");
        if (p == QLatin1String("tabsequence"))
            return QStringLiteral("0");
        if (p == QLatin1String("text") && (o.kind == ObjectKind::Text || o.kind == ObjectKind::Button))
            return QString(QLatin1String(""));
        return QStringLiteral("?");
    }

    // Evaluate is recognised before the path is split at a dot, since its expression may contain
    // dots of its own. It is also handled before def_ is tested, as it works through the store's
    // evaluation context.
    QString one(const QString& path) const
    {
        const QString trimmed = path.trimmed();
        // The lower-case copy serves to recognise names; Evaluate reads from `trimmed`, so that
        // text literals in the expression keep their case.
        const QString lower = trimmed.toLower();
        if (lower.startsWith(QLatin1String("evaluate("))) {
            // Evaluate('expression', row)
            const int open = trimmed.indexOf(QLatin1Char('('));
            // The last closing bracket is taken, which leaves brackets of the expression inside.
            // When there is none the index is -1, below `open`, and the answer is "!".
            const int close = trimmed.lastIndexOf(QLatin1Char(')'));
            if (close < open)
                return QStringLiteral("!");
            const QString inner = trimmed.mid(open + 1, close - open - 1);
            // The expression is the quoted first argument; the row the last.
            int comma = -1;
            QChar quote;
            // Keeps the last comma outside quotes. In 'if(a > 1, 2, 3)', 5 the commas of the
            // expression are inside the quotes and are passed over, which leaves the one before
            // the 5.
            for (int i = 0; i < inner.size(); ++i) {
                const QChar ch = inner[i];
                if (!quote.isNull()) {
                    if (ch == QLatin1Char('~'))
                        ++i;
                    else if (ch == quote)
                        quote = QChar();
                } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
                    quote = ch;
                } else if (ch == QLatin1Char(',')) {
                    comma = i;
                }
            }
            if (comma < 0)
                return QStringLiteral("!");
            bool ok = false;
            // The whole remainder must be a number, so a missing or non-numeric row answers "!".
            // The row is not compared with the row count here.
            const long row = inner.mid(comma + 1).trimmed().toLong(&ok);
            if (!ok)
                return QStringLiteral("!");
            return evaluateToText(unquote(inner.left(comma)), *ds.ctx_, row);
        }
        const int dot = lower.indexOf(QLatin1Char('.'));
        // Refuses a path without a dot and one that starts with a dot, which would leave the
        // object name empty.
        if (dot <= 0)
            return QStringLiteral("!");
        const QString head = lower.left(dot);
        // Only the first dot divides: "emp_no.edit.style" becomes the object "emp_no" and the
        // property "edit.style".
        const QString prop = lower.mid(dot + 1);
        if (!ds.def_)
            return QStringLiteral("!");
        // Tested before any object is looked up, so an object that is itself named "datawindow"
        // cannot be reached by name.
        if (head == QLatin1String("datawindow"))
            return dataWindow(prop);
        const Definition& def = *ds.def_;
        if (head.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            // "#2.coltype" addresses the second column. The check on `ok` rejects "#" without a
            // number, and the bounds keep the index below valid.
            const int n = head.mid(1).toInt(&ok);
            if (!ok || n < 1 || n > int(def.columns.size()))
                return QStringLiteral("!");
            return object(def.columns[size_t(n - 1)], n, prop);
        }
        // Columns are searched before controls, so a column wins if both have the name.
        // columnIndex() is 1-based with 0 for unknown, controlIndex() 0-based with -1, hence the
        // different tests.
        const int c = def.columnIndex(head);
        if (c > 0)
            return object(def.columns[size_t(c - 1)], c, prop);
        const int i = def.controlIndex(head);
        if (i >= 0)
            return object(def.controls[size_t(i)], 0, prop);
        return QStringLiteral("!");
    }
};

// Gives one answer per path, in the order asked and joined by line feeds; an argument of blanks
// alone gives an empty text. An answer may itself span lines, as that for "table.arguments" does
// with several arguments, so the lines of the result need not match the paths one to one.
QString DataStore::describe(const QString& properties) const
{
    DescribeEngine engine{*this};
    QStringList answers;
    for (const QString& p : splitDescribe(properties))
        answers << engine.one(p);
    return answers.join(QLatin1Char('\n'));
}

}  // namespace rt::dw
