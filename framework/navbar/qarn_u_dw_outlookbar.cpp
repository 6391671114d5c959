/*
 * Runs a bar of group buttons in which one group at a time shows its icons. Items are collected as
 * rows of a separate store, ids_data, and reach the view only through of_paint: of_rebuild_groups
 * sorts the store, draws a button per group and settles which group is open, then of_rebuild_icons
 * copies that group's rows. The open group is the last one whose button stands in the header, as
 * counted by ii_groupsontop. The two layout switches and resize alter positions and sizes in the
 * view, not its rows.
 */
#include "framework/navbar/qarn_u_dw_outlookbar.h"

#include "framework-ext/n_ds.h"
#include "framework/dwservices/qarn_dwsvr.h"
#include "runtime/strings.h"

namespace {

// Text of spaces alone counts as blank, just like null.
bool blank(const rt::Value& v) { return v.isNull() || rt::trim(v.toString()).isEmpty(); }

// A name as a literal of the engine's expressions and Modify values (a
// null name as "").
QString literal(const QString& name) { return qarn_dwsvr_quoted(name.isNull() ? QStringLiteral("") : name); }

// The checks of an item's arguments, in order: 0 when they pass, else the
// result of the first that fails (`nullWindow` for a null window name).
qint16 itemRefused(const rt::Value& group, const rt::Value& caption, const rt::Value& picture,
                   const rt::Value& window, qint16 nullWindow)
{
    if (blank(group))
        return -1;
    if (blank(caption))
        return -2;
    if (blank(picture))
        return -3;
    // An empty window name passes; only null is refused, with a code that differs between the two
    // callers.
    return window.isNull() ? nullWindow : qint16(0);
}

}  // namespace

qarn_u_dw_outlookbar::qarn_u_dw_outlookbar(QObject* parent) : u_dw(parent)
{
    setSize(402, 1352);
    setTabOrder(1);
    setDataObject(QStringLiteral("d_outlookbar_view"));
    // The group buttons span the bar from edge to edge; the bar never scrolls
    // sideways, and up and down only by its own arrows (st_up, st_down) and
    // the wheel: a scroll bar would take the width its captions need.
    setHScrollBar(false);
    setVScrollBar(false);
}

qarn_u_dw_outlookbar::~qarn_u_dw_outlookbar()
{
    // Covers a bar that is deleted without its destructor event having run.
    if (ids_data)
        rt::destroy(ids_data.data());
}

qint32 qarn_u_dw_outlookbar::constructor()
{
    u_dw::constructor();
    ids_data = rt::create<n_ds>();
    ids_data->setDataObject(QStringLiteral("d_outlookbar_data"));
    return 0;
}

qint32 qarn_u_dw_outlookbar::destructor()
{
    u_dw::destructor();
    if (ids_data)
        rt::destroy(ids_data.data());
    return 0;
}

qint32 qarn_u_dw_outlookbar::rowfocuschanged(qint32 currentrow)
{
    u_dw::rowfocuschanged(currentrow);
    is_pictureborder = QStringLiteral("6");
    return 0;
}

// ---- items and groups ----

qint16 qarn_u_dw_outlookbar::of_additem(const rt::Value& ps_groupname)
{
    if (blank(ps_groupname))
        return -1;
    // The row gets a null picture and icon id 0. The null picture makes of_rebuild_icons skip it,
    // so it gives the group a button but no icon.
    const rt::Value nullString = rt::Value::null(rt::Type::String);
    return of_addgroupicon(ps_groupname, nullString, nullString, 0, QString(), qint16(1), QString());
}

qint16 qarn_u_dw_outlookbar::of_additem(const rt::Value& as_groupname, const rt::Value& as_icontext,
                                        const rt::Value& as_iconbitmap, const rt::Value& as_wname)
{
    // Without an open type given, 1 is stored.
    return of_additem(as_groupname, as_icontext, as_iconbitmap, as_wname, qint16(1));
}

qint16 qarn_u_dw_outlookbar::of_additem(const rt::Value& as_groupname, const rt::Value& as_icontext,
                                        const rt::Value& as_iconbitmap, const rt::Value& as_wname,
                                        const rt::Value& ai_opentype)
{
    // Checked here although the overload called next checks again: a null window name must give -5
    // from this form, while the other would answer -4.
    if (const qint16 refused = itemRefused(as_groupname, as_icontext, as_iconbitmap, as_wname, -5))
        return refused;
    return of_additem(as_groupname, as_icontext, as_iconbitmap, as_wname, ai_opentype, QString());
}

qint16 qarn_u_dw_outlookbar::of_additem(const rt::Value& as_groupname, const rt::Value& as_icontext,
                                        const rt::Value& as_iconbitmap, const rt::Value& as_wname,
                                        const rt::Value& ai_opentype, const rt::Value& as_parameter)
{
    if (const qint16 refused = itemRefused(as_groupname, as_icontext, as_iconbitmap, as_wname, -4))
        return refused;
    // The three lists grow together, and the icon id is their size after the append. The first
    // item gets id 1, so id n belongs to list index n - 1.
    is_wname << as_wname.toString();
    is_icontext << as_icontext.toString();
    is_parameter << as_parameter.toString();
    return of_addgroupicon(as_groupname, as_icontext, as_iconbitmap, qint32(is_wname.size()), as_wname, ai_opentype,
                           as_parameter);
}

qint16 qarn_u_dw_outlookbar::of_addgroupicon(const rt::Value& as_groupname, const rt::Value& as_icontext,
                                             const rt::Value& as_iconbitmap, qint32 al_iconid,
                                             const rt::Value& as_wname, const rt::Value& ai_opentype,
                                             const rt::Value& as_parameter)
{
    // The result is -9 both when there is no store and when the store gives no new row.
    if (!ids_data)
        return -9;
    const long rows = ids_data->rowCount();
    const long found =
        rows > 0 ? ids_data->find(QStringLiteral("groupname = ") + literal(as_groupname.toString()), 1, rows) : 0;
    // A known group name reuses its number, a new one takes the group count read at the last row
    // plus one, and an empty store starts at 1. With three groups present, a fourth name gets 4,
    // while another item for the second group gets 2.
    qint32 group = 1;
    if (found > 0)
        group = ids_data->getItem(found, QStringLiteral("group_id")).toLong();
    else if (rows > 0)
        group = ids_data->getItem(rows, QStringLiteral("f_groupcount")).toLong() + 1;
    const long row = ids_data->insertRow(0);
    if (row < 1)
        return -9;
    ids_data->setItem(row, QStringLiteral("groupname"), as_groupname);
    ids_data->setItem(row, QStringLiteral("group_id"), group);
    ids_data->setItem(row, QStringLiteral("bitmapname"), as_iconbitmap);
    ids_data->setItem(row, QStringLiteral("icontext"), as_icontext);
    ids_data->setItem(row, QStringLiteral("iconid"), al_iconid);
    ids_data->setItem(row, QStringLiteral("wname"), as_wname);
    ids_data->setItem(row, QStringLiteral("opentype"), ai_opentype);
    ids_data->setItem(row, QStringLiteral("parameter"), as_parameter);
    return 1;
}

// Gives the open type of the first row whose window name matches exactly, case included; 0 means
// no store, no rows or no match.
qint16 qarn_u_dw_outlookbar::of_get_opentype(const QString& as_wname) const
{
    if (!ids_data || ids_data->rowCount() < 1)
        return 0;
    const long row = ids_data->find(QStringLiteral("wname = ") + literal(as_wname), 1, ids_data->rowCount());
    return row > 0 ? ids_data->getItem(row, QStringLiteral("opentype")).toInteger() : qint16(0);
}

// Uses the same exact comparison as of_get_opentype. A result of 0 can also come from a row that
// only names a group, since such rows carry id 0.
qint32 qarn_u_dw_outlookbar::of_get_iconid(const QString& as_wname) const
{
    if (!ids_data || ids_data->rowCount() < 1)
        return 0;
    const long row = ids_data->find(QStringLiteral("wname = ") + literal(as_wname), 1, ids_data->rowCount());
    return row > 0 ? ids_data->getItem(row, QStringLiteral("iconid")).toLong() : 0;
}

// Ignores case by lowering both sides, unlike the two lookups above. The result is a row number in
// the store, not an icon id, and it holds only until the rows move, as of_rebuild_groups sorts
// them.
qint16 qarn_u_dw_outlookbar::of_finditem_wname(const QString& as_wname) const
{
    if (!ids_data || ids_data->rowCount() < 1)
        return 0;
    return qint16(ids_data->find(QStringLiteral("lower(wname) = ") + literal(rt::lower(as_wname)), 1,
                                 ids_data->rowCount()));
}

qint16 qarn_u_dw_outlookbar::of_rebuild_groups()
{
    if (!ids_data || ids_data->rowCount() < 1)
        return -1;
    // Sorting has to come first, because the filter compares each row with the one before it and
    // so needs a group's rows side by side. Groups A, A, B, B, C keep rows 1, 3 and 5, after which
    // filtered row p stands for group p.
    ids_data->sort();
    ids_data->setFilter(QStringLiteral("(groupname <> groupname[-1]) OR GetRow() = 1"));
    ids_data->filter();
    const qint32 groups = ids_data->getItem(ids_data->rowCount(), QStringLiteral("f_groupcount")).toLong();
    // Old buttons are removed so that their names are free for the new ones. The result is
    // ignored, as on the first paint there are none to destroy.
    for (qint32 p = 1; p <= groups; ++p)
        modify(QStringLiteral("Destroy group_") + QString::number(p));
    const QString buttonWidth = QString::number(width() - 27);
    for (qint32 p = 1; p <= groups; ++p) {
        // The first ii_groupsontop buttons go in the header and the rest in the footer, 64 units
        // apart. With five groups and two on top, groups 1 and 2 stand at y 3 and 67 of the
        // header, and groups 3 to 5 at y 5, 69 and 133 of the footer.
        const bool header = p <= ii_groupsontop;
        const int y = header ? (p - 1) * 64 + 3 : (p - ii_groupsontop - 1) * 64 + 5;
        // Joined piece by piece: a name is inserted once, quoted, and never
        // read again as a placeholder.
        const QString statement =
            (header ? QStringLiteral("create text(band=header y=\"") : QStringLiteral("create text(band=footer y=\""))
            + QString::number(y) + QStringLiteral("\" alignment=\"2\" text=")
            + literal(ids_data->getItemString(p, QStringLiteral("groupname")))
            + QStringLiteral("  border=\"6\" color=\"0\" x=\"3\" height=\"50\" width=\"") + buttonWidth
            + QStringLiteral("\"  font.face=\"宋体\" font.height=\"-9\" name=group_") + QString::number(p)
            + QStringLiteral(" font.weight=\"400\"  font.family=\"2\" font.pitch=\"2\" font.charset=\"134\""
                             " background.mode=\"2\"  background.color=\"79741120\")");
        // An empty answer from modify means success; an error text is shown only in debug mode,
        // and the loop goes on to the next button either way.
        const QString error = modify(statement);
        if (!error.isEmpty() && ib_debug)
            of_messagebox(QStringLiteral("Create Group Error"), error + QStringLiteral("\n\n") + statement);
    }
    // Each band is made as high as its buttons need: two on top of five give a header of 128 and a
    // footer of 192.
    setViewProperty(QStringLiteral("DataWindow"), QStringLiteral("Header.Height"), ii_groupsontop * 64);
    setViewProperty(QStringLiteral("DataWindow"), QStringLiteral("Footer.Height"), (groups - ii_groupsontop) * 64);
    // Has to be read while the filter is still on, since only then does row ii_groupsontop belong
    // to the group of that number.
    is_currentgroup = ids_data->getItemString(ii_groupsontop, QStringLiteral("groupname"));
    // Removing the filter sorts the store again by its own criteria (stable),
    // so each group's rows stand together, in order.
    ids_data->setFilter(QString());
    ids_data->filter();
    return 1;
}

qint16 qarn_u_dw_outlookbar::of_paint()
{
    // Redrawing stays off until both rebuilds are done, so the emptied view and half-built buttons
    // are not shown.
    setRedraw(false);
    reset();
    // Groups come before icons, because this call sets is_currentgroup and leaves the store
    // sorted, and of_rebuild_icons needs both. On an empty store it gives -1 and the view stays
    // without rows.
    const qint16 result = of_rebuild_groups();
    if (result > 0)
        of_rebuild_icons();
    setRedraw(true);
    return result;
}

void qarn_u_dw_outlookbar::of_rebuild_icons()
{
    if (!ids_data)
        return;
    const long rows = ids_data->rowCount();
    const long first =
        rows > 0 ? ids_data->find(QStringLiteral("groupname = ") + literal(is_currentgroup), 1, rows) : 0;
    if (first < 1)
        return;   // no row of the open group: nothing to copy
    for (long r = first; r <= rows; ++r) {
        const rt::Value group = ids_data->getItem(r, QStringLiteral("groupname"));
        // The copying ends at the first row of another group, which is right only while a group's
        // rows are contiguous. A null group name does not end it.
        if (!group.isNull() && group.toString() != is_currentgroup)
            break;
        const rt::Value bitmap = ids_data->getItem(r, QStringLiteral("bitmapname"));
        // A row without a picture is one that only names its group.
        if (bitmap.isNull())
            continue;
        const long row = insertRow(0);
        setItem(row, QStringLiteral("bitmapname"), bitmap);
        setItem(row, QStringLiteral("icontext"), ids_data->getItem(r, QStringLiteral("icontext")));
        setItem(row, QStringLiteral("iconid"), ids_data->getItem(r, QStringLiteral("iconid")));
        setItem(row, QStringLiteral("opentype"), ids_data->getItem(r, QStringLiteral("opentype")));
        setItem(row, QStringLiteral("parameter"), ids_data->getItem(r, QStringLiteral("parameter")));
    }
    // Icon ids rise with each item added, so this restores the order of adding whatever the
    // store's own sort did.
    setSort(QStringLiteral("IconId A"));
    sort();
}

void qarn_u_dw_outlookbar::of_reset()
{
    if (ids_data)
        ids_data->setDataObject(QStringLiteral("d_outlookbar_data"));
    setDataObject(QStringLiteral("d_outlookbar_view"));
    // With one button on top, the next of_paint opens the first group. It also sets
    // is_currentgroup again, so the cleared name lasts only until then.
    ii_groupsontop = 1;
    is_currentgroup.clear();
}

// ---- layouts ----

QString qarn_u_dw_outlookbar::viewProperty(const QString& object, const QString& property) const
{
    return describe(object + QLatin1Char('.') + property);
}

void qarn_u_dw_outlookbar::setViewProperty(const QString& object, const QString& property, const QString& value)
{
    modify(object + QLatin1Char('.') + property + QLatin1Char('=') + value);
}

void qarn_u_dw_outlookbar::setViewProperty(const QString& object, const QString& property, double value)
{
    // Fifteen significant digits without trailing zeros: 125.5 is written as "125.5" and 257 as
    // "257".
    setViewProperty(object, property, QString::number(value, 'g', 15));
}

qint32 qarn_u_dw_outlookbar::wholeViewProperty(const QString& object, const QString& property) const
{
    return qint32(rt::toLong(viewProperty(object, property)));
}

void qarn_u_dw_outlookbar::centreBitmap()
{
    // An even width gives a half unit (402: 125.5), written as it is.
    const double x = width() * 0.5 - wholeViewProperty(QStringLiteral("f_bitmap"), QStringLiteral("Width")) * 0.5;
    setViewProperty(QStringLiteral("f_bitmap"), QStringLiteral("X"), x);
}

void qarn_u_dw_outlookbar::of_largeicons()
{
    // The flag stands for the layout the view now has, so a repeated call changes nothing and
    // causes no redraw.
    if (ib_largeicons)
        return;
    ib_largeicons = true;
    setRedraw(false);
    const QString bitmap = QStringLiteral("f_bitmap");
    const QString caption = QStringLiteral("icontext");
    setViewProperty(bitmap, QStringLiteral("Width"), 151);
    setViewProperty(bitmap, QStringLiteral("Height"), 129);
    // Follows the new picture width, because centreBitmap reads that width back from the view: at
    // a bar width of 402 it gives 201 - 75.5 = 125.5.
    centreBitmap();
    setViewProperty(caption, QStringLiteral("Height"), 109);
    setViewProperty(caption, QStringLiteral("X"), 50);
    setViewProperty(caption, QStringLiteral("Y"), 144);
    // Leaves 50 units free on either side of the caption: a bar of 402 gives 302, starting at 50.
    setViewProperty(caption, QStringLiteral("Width"), width() - 100);
    setViewProperty(caption, QStringLiteral("Alignment"), 2);
    setViewProperty(QStringLiteral("DataWindow"), QStringLiteral("Detail.Height"), 257);
    setViewProperty(QStringLiteral("st_up"), QStringLiteral("Y"), 12);
    setViewProperty(QStringLiteral("st_down"), QStringLiteral("Y"), 196);
    setRedraw(true);
}

void qarn_u_dw_outlookbar::of_smallicons()
{
    if (!ib_largeicons)
        return;
    ib_largeicons = false;
    setRedraw(false);
    const QString bitmap = QStringLiteral("f_bitmap");
    const QString caption = QStringLiteral("icontext");
    setViewProperty(bitmap, QStringLiteral("Width"), 70);
    setViewProperty(bitmap, QStringLiteral("Height"), 60);
    setViewProperty(bitmap, QStringLiteral("X"), 25);
    setViewProperty(caption, QStringLiteral("Height"), 57);
    // The picture ends at 25 + 70 = 95, so the caption begins 20 units to its right.
    setViewProperty(caption, QStringLiteral("X"), 115);
    // Read back from the picture, so that both start at the same height within the row.
    setViewProperty(caption, QStringLiteral("Y"), viewProperty(bitmap, QStringLiteral("Y")));
    setViewProperty(caption, QStringLiteral("Alignment"), 0);
    setViewProperty(QStringLiteral("DataWindow"), QStringLiteral("Detail.Height"), 100);
    setViewProperty(QStringLiteral("st_up"), QStringLiteral("Y"), 12);
    setViewProperty(QStringLiteral("st_down"), QStringLiteral("Y"), 12);
    setRedraw(true);
}

qint32 qarn_u_dw_outlookbar::resize(quint32 sizetype, int newwidth, int newheight)
{
    Q_UNUSED(sizetype);
    Q_UNUSED(newwidth);
    Q_UNUSED(newheight);
    // The event's own sizes are unused; the layout is worked out from width(), as in
    // of_largeicons.
    const int w = width();
    const QString caption = QStringLiteral("icontext");
    if (ib_largeicons) {
        centreBitmap();
        setViewProperty(caption, QStringLiteral("X"), 50);
        setViewProperty(caption, QStringLiteral("Width"), w - 100);
    } else {
        // In the small layout the caption keeps its left edge and reaches to the bar's right edge:
        // 402 - 115 = 287.
        setViewProperty(caption, QStringLiteral("Width"), w - wholeViewProperty(caption, QStringLiteral("X")));
    }
    setViewProperty(QStringLiteral("st_up"), QStringLiteral("X"), w - 100);
    // Taken from st_up as the view now holds it, so both arrows share one position.
    setViewProperty(QStringLiteral("st_down"), QStringLiteral("X"), viewProperty(QStringLiteral("st_up"), QStringLiteral("X")));
    // The group count is read from the last row, so an empty store has to be left out.
    if (ids_data && ids_data->rowCount() > 0) {
        // Buttons that do not exist yet (before the first repaint) refuse
        // the statement; the others still take theirs.
        const qint32 groups = ids_data->getItem(ids_data->rowCount(), QStringLiteral("f_groupcount")).toLong();
        for (qint32 n = 1; n <= groups; ++n)
            modify(QStringLiteral("group_") + QString::number(n) + QStringLiteral(".Width = ")
                   + QString::number(w - 27));
    }
    return 0;
}
