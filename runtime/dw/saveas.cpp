// SaveAs and ImportString of a DataStore.
#include "runtime/dw/datastore.h"
#include "runtime/dw/datastore_p.h"

#include "runtime/files.h"

namespace rt::dw {

using namespace internal;

namespace {

// Plain text of a cell for export: ISO dates, exact decimals, "" for null.
QString cellText(const Value& v)
{
    if (v.isNull())
        return QString();
    // Times are cut to whole seconds here. The Excel branch of formatRows formats its date and
    // time cells itself and keeps the milliseconds.
    switch (v.type()) {
    case Type::Date: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case Type::Time: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case Type::DateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case Type::Decimal: return v.toDecimal().toString();
    default: return v.toString();
    }
}

// Quotes a field only where a reader could otherwise split or trim it, and doubles the quotes
// inside: a"b becomes "a""b". parseCsv undoes both. The emptiness test guards front() and back(),
// which need a character.
QString csvField(const QString& s)
{
    if (s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n'))
        || s.contains(QLatin1Char('\r')) || (!s.isEmpty() && (s.front().isSpace() || s.back().isSpace()))) {
        QString q = s;
        q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + q + QLatin1Char('"');
    }
    return s;
}

// Escaping has to come before the line breaks are replaced, or the ampersand of &#10; would itself
// be escaped. The references keep line breaks that an XML reader would turn into spaces in an
// attribute, such as the sheet name.
QString xmlEscape(const QString& s)
{
    QString out = s.toHtmlEscaped();
    out.replace(QLatin1Char('\n'), QStringLiteral("&#10;"));
    out.replace(QLatin1Char('\r'), QStringLiteral("&#13;"));
    return out;
}

// Tab text: a field may not hold a tab or a line break.
QString textField(QString s)
{
    // Each character is replaced by one space, so a CR LF pair leaves two, and an import cannot
    // bring the breaks back.
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

// Splits CSV text into records of fields (quotes, doubled quotes, line
// breaks inside quotes).
std::vector<QStringList> parseCsv(const QString& text)
{
    std::vector<QStringList> records;
    QStringList fields;
    QString field;
    bool quoted = false;
    // Says that the current record has begun, even when nothing has reached field yet. It lets a
    // last line holding only "" count as a record, while a line break at the very end of the text
    // adds none.
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                // Inside quotes, two quotes stand for one and the second is skipped; a single one
                // ends the quoting but not the field. So "b""c" yields b"c.
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += QLatin1Char('"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += ch;
            }
            continue;
        }
        if (ch == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (ch == QLatin1Char(',')) {
            fields << field;
            field.clear();
            any = true;
        } else if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r')) {
            // CR LF counts as one break. A CR or LF alone also ends a record, and an empty line
            // gives a record with one empty field.
            if (ch == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            fields << field;
            records.push_back(fields);
            fields.clear();
            field.clear();
            any = false;
        } else {
            field += ch;
            any = true;
        }
    }
    if (any || !field.isEmpty() || !fields.isEmpty()) {
        fields << field;
        records.push_back(fields);
    }
    return records;
}

}  // namespace

// Each piece (the start, a row, the end) is made whole before it goes to
// `put`, which answers false to stop; the rows are read as they go.
bool DataStore::formatRows(SaveAsType type, bool headings, const std::function<bool(const QString&)>& put) const
{
    const int ncols = columnCount();
    const long nrows = rowCount();
    switch (type) {
    case SaveAsType::Text:
    case SaveAsType::Csv: {
        const bool csv = type == SaveAsType::Csv;
        const QChar sep = csv ? QLatin1Char(',') : QLatin1Char('\t');
        // Writes one record per call. Each field is escaped before the join, so the separators
        // added here are the only ones a reader will split on.
        auto line = [&](const QStringList& fields) {
            QStringList f;
            for (const QString& s : fields)
                f << (csv ? csvField(s) : textField(s));
            return put(f.join(sep) + QStringLiteral("\r\n"));
        };
        if (headings) {
            QStringList h;
            for (const Column& c : def_->columns)
                h << c.name;
            if (!line(h))
                return false;
        }
        for (long r = 1; r <= nrows; ++r) {
            QStringList f;
            for (int c = 1; c <= ncols; ++c)
                f << cellText(getItem(r, c));
            if (!line(f))
                return false;
        }
        return true;
    }
    case SaveAsType::Excel: {
        // The style ids d, dt and t declared here are the ones the date, datetime and time cells
        // below refer to, so they have to change together.
        QString start = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<?mso-application progid=\"Excel.Sheet\"?>\n"
            "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
            "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
            "<Styles>"
            "<Style ss:ID=\"d\"><NumberFormat ss:Format=\"yyyy\\-mm\\-dd\"/></Style>"
            "<Style ss:ID=\"dt\"><NumberFormat ss:Format=\"yyyy\\-mm\\-dd\\ hh:mm:ss\"/></Style>"
            "<Style ss:ID=\"t\"><NumberFormat ss:Format=\"hh:mm:ss\"/></Style>"
            "</Styles>\n");
        start += QStringLiteral("<Worksheet ss:Name=\"%1\"><Table>\n")
                     .arg(xmlEscape(def_->name.isEmpty() ? QStringLiteral("Sheet1") : def_->name));
        if (headings) {
            start += QStringLiteral("<Row>");
            for (const Column& c : def_->columns)
                start += QStringLiteral("<Cell><Data ss:Type=\"String\">%1</Data></Cell>").arg(xmlEscape(c.name));
            start += QStringLiteral("</Row>\n");
        }
        if (!put(start))
            return false;
        for (long r = 1; r <= nrows; ++r) {
            QString row = QStringLiteral("<Row>");
            for (int c = 1; c <= ncols; ++c) {
                const Value v = getItem(r, c);
                // Null goes first, whatever the type. The empty cell has to be written, as leaving
                // it out would move the later cells one column to the left.
                if (v.isNull()) {
                    row += QStringLiteral("<Cell/>");
                } else if (v.isNumeric()) {
                    row += QStringLiteral("<Cell><Data ss:Type=\"Number\">%1</Data></Cell>").arg(cellText(v));
                } else if (v.type() == Type::Date) {
                    // A DateTime cell needs a full timestamp, so a date gets midnight added and
                    // style d shows only the date part. The time cells below get a fixed date for
                    // the same reason.
                    row += QStringLiteral(
                               "<Cell ss:StyleID=\"d\"><Data ss:Type=\"DateTime\">%1T00:00:00.000</Data></Cell>")
                               .arg(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
                } else if (v.type() == Type::DateTime) {
                    row += QStringLiteral("<Cell ss:StyleID=\"dt\"><Data ss:Type=\"DateTime\">%1</Data></Cell>")
                               .arg(v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
                } else if (v.type() == Type::Time) {
                    row += QStringLiteral(
                               "<Cell ss:StyleID=\"t\"><Data ss:Type=\"DateTime\">1899-12-31T%1</Data></Cell>")
                               .arg(v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")));
                } else {
                    // The template takes a single arg call, so a %1 inside the cell's own text is
                    // left as it is.
                    row +=
                        QStringLiteral("<Cell><Data ss:Type=\"String\">%1</Data></Cell>").arg(xmlEscape(cellText(v)));
                }
            }
            row += QStringLiteral("</Row>\n");
            if (!put(row))
                return false;
        }
        return put(QStringLiteral("</Table></Worksheet>\n</Workbook>\n"));
    }
    case SaveAsType::Html: {
        QString start = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><table border=\"1\">\n");
        if (headings) {
            start += QStringLiteral("<tr>");
            for (const Column& c : def_->columns)
                start += QStringLiteral("<th>%1</th>").arg(c.name.toHtmlEscaped());
            start += QStringLiteral("</tr>\n");
        }
        if (!put(start))
            return false;
        for (long r = 1; r <= nrows; ++r) {
            QString row = QStringLiteral("<tr>");
            for (int c = 1; c <= ncols; ++c)
                row += QStringLiteral("<td>%1</td>").arg(cellText(getItem(r, c)).toHtmlEscaped());
            row += QStringLiteral("</tr>\n");
            if (!put(row))
                return false;
        }
        return put(QStringLiteral("</table></body></html>\n"));
    }
    }
    return true;
}

QString DataStore::saveAsString(SaveAsType type, bool headings) const
{
    if (!def_)
        return QString();
    QString out;
    // The sink always accepts, so the result needs no check. Unlike saveAs, no UTF-8 mark goes in
    // front of CSV or tab text.
    formatRows(type, headings, [&out](const QString& piece) {
        out += piece;
        return true;
    });
    return out;
}

int DataStore::saveAs(const QString& fileName, SaveAsType type, bool headings) const
{
    if (!def_)
        return fail(QStringLiteral("no DataWindow object"));
    // Whole or not at all: the rows go into a file beside the one named as
    // they are formatted, and it takes that one's place only when every row
    // is in it; an older file stays as it was when this one does not fit (a
    // full disk, a file-size limit).
    FileReplacement file(fileName);
    if (type == SaveAsType::Csv || type == SaveAsType::Text)
        (void)file.write(QByteArrayLiteral("\xEF\xBB\xBF"));  // UTF-8 mark, so spreadsheets read Chinese text right
    // Each piece is a complete string, so converting it on its own does not split a surrogate
    // pair. A failed write returns false and ends the walk over the rows; the result returned to
    // the caller is taken from commit().
    formatRows(type, headings, [&file](const QString& piece) { return bool(file.write(piece.toUtf8())); });
    if (const WriteResult written = file.commit(); !written)
        return fail(written.text());
    return 1;
}

long DataStore::importString(const QString& text, long startRow, long endRow, int startCol, int endCol,
                             int dwStartCol, bool csv)
{
    if (!def_)
        return fail(QStringLiteral("no DataWindow object"));
    // Rows and columns count from 1, and -1 for endRow or endCol means up to the last. A heading
    // line is not recognised, so startRow 2 is the way past one.
    if (startRow < 1 || (endRow != -1 && endRow < startRow) || startCol < 1 || (endCol != -1 && endCol < startCol)
        || dwStartCol < 1 || dwStartCol > columnCount()) {
        lastError_ = QStringLiteral("invalid import range");
        return -3;
    }
    std::vector<QStringList> records;
    if (csv) {
        records = parseCsv(text);
    } else {
        QString t = text;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QStringList lines = t.split(QLatin1Char('\n'));
        // Text that ends in a line break splits into one empty line too many, which is dropped.
        // Empty text is left with no lines at all and ends at the startRow test below. Quotes have
        // no meaning in this form.
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        for (const QString& l : lines)
            records.push_back(l.split(QLatin1Char('\t')));
    }
    const long last = endRow == -1 ? long(records.size()) : std::min(endRow, long(records.size()));
    if (startRow > last) {
        lastError_ = QStringLiteral("no rows to import");
        return -1;
    }
    // Rows are gathered here and reach the store only after the last one has converted, so a bad
    // value in any line leaves the stored rows as they were.
    std::vector<Row> rows;
    for (long li = startRow; li <= last; ++li) {
        const QStringList& fields = records[size_t(li - 1)];
        Row row(columnCount());
        const int lastField = endCol == -1 ? int(fields.size()) : std::min(endCol, int(fields.size()));
        for (int f = startCol; f <= lastField; ++f) {
            // With startCol 2 and dwStartCol 4, field 3 goes to column 4 + (3 - 2) = 5. Fields
            // that would land past the last column are ignored.
            const int col = dwStartCol + (f - startCol);
            if (col > columnCount())
                break;
            const Column& c = def_->columns[size_t(col - 1)];
            const QString field = fields[f - 1];
            // An empty field leaves the column null and unmodified, as the Row constructor made
            // it. This holds for text columns too, so empty input becomes null and not "".
            if (field.isEmpty())
                continue;
            Value v;
            if (!convertForColumn(c, Value(field), &v)) {
                // The number given is that of the record, so a CSV record with line breaks inside
                // quotes counts as one line.
                lastError_ = QStringLiteral("line %1: \"%2\" is not a valid %3 value for %4")
                                 .arg(li).arg(field, c.type.text, c.name);
                return -4;
            }
            row.set(col - 1, c.type, v);
            // set does not mark the change, so it is done here. No original is kept, so
            // differsFromOriginal answers false for these cells.
            row.setModified(col - 1, true);
        }
        row.status = RowStatus::NewModified;
        rows.push_back(std::move(row));
    }
    const long n = long(rows.size());
    for (Row& r : rows)
        store_->primary.push_back(std::move(r));
    clampCurrentRow();
    touch();
    return n;
}

}  // namespace rt::dw
