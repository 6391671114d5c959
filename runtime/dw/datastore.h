// DataStore: the non-visual DataWindow engine. One DataWindow object
// (its definition, see definition.h) with three row buffers (primary,
// filter, delete), row and column status, editing, filter, sort, find,
// Describe/Modify, save-as and import, retrieve and update.
//
// Conventions of the platform: rows and columns are 1-based; operations
// answer 1 for success and -1 for failure (lastError() tells why); a row
// argument of 0 means the current row where the platform says so.
//
// Row status rules:
//  - InsertRow gives a New! row with the columns' initial values; it is not
//    a change (ModifiedCount does not count it) and raises no event.
//  - SetItem from code marks the column DataModified! and the row
//    DataModified! (retrieved) or NewModified! (new); it raises no item event.
//  - DeleteRow of a New!/NewModified! row discards it (nothing will be sent);
//    any other row moves to the end of the delete buffer.
//  - SetItemStatus follows the platform's table (see setItemStatus).
//  - RowsCopy gives NewModified! rows in the target; RowsMove within one
//    DataWindow (or DataWindows sharing data) keeps the rows' status, into
//    another DataWindow the moved rows become NewModified!. A moved row keeps
//    its selection flag; copies start unselected.
//  - Filter() returns rows that pass from the filter buffer to the end of
//    the primary buffer, then sorts again when sort criteria are set, so a
//    sorted DataWindow stays sorted across filters.
//
// Amounts that fit their column: a decimal column holds at most
// wholeDigits() digits before the point. That is p - s of the decimal(p,s)
// column its dbname names in the built-in schema (rt::Schema::builtIn(); a
// dbname "table.column", or a bare name under the update table), else
// 15 - s, s being the column's own places (decimal(s); 0 without) and 15 the
// most digits a database column declares (rt::Schema::MaxDecimalPrecision).
// So money, decimal(15,2), holds up to 9999999999999.99 and a rate,
// decimal(15,3), up to 999999999999.999, either sign (the sign is no digit).
// A value is measured as the column keeps it, rounded to the column's places
// first (9999999999999.995 is 10000000000000.00 in a decimal(2) column: 14
// digits, too large). It is checked
//  - where the operator types it: validateItem() answers -2 with
//    tooLargeText() (the visual control's itemerror, runtime/ui/datawindow.h);
//  - before an update sends it: that statement is not sent and the update
//    fails as the database would have, SQLDBCode 8115
//    (rt::DbCode::NumericOverflow) with tooLargeText() as the error text,
//    raised through dberror.
// Values set from code (setItem, importString) are kept as given until an
// update sends them; only a number that the column's places would carry past
// Decimal's range does not convert (setItem answers -1). A number the
// operator types with more places than the column keeps ("1200.0099" in a
// decimal(2) column) is refused where it is typed, never rounded unseen:
// validateItem() answers -2 with fitText(TooPrecise).
//
// Texts that fit their column: a text column of type char(n) or varchar(n)
// holds n characters (textWidth()), as the database column of that type
// does on both backends (PostgreSQL's varchar(n) and the length check the
// schema gives SQLite count characters, not bytes; trailing blanks count
// too, as SQLite counts them). The DataWindow objects declare each updatable
// text column as wide as its table's column. A layout's edit limit, which
// counts the system's GBK bytes, may narrow what the cell takes; the width
// holds where it gives none. No database column holds a NUL, nor half a
// surrogate pair (which no character is: it would be stored as "?"). So:
//  - where the operator types (validateItem(), -2 with fitText()): a text
//    longer than the width, or holding a control character (a line break
//    or tab is text: a multi-line edit keeps them; the visual control's
//    one-line editor takes none of them, runtime/ui/datawindow.h);
//  - before an update sends it: the statement is not sent and the update
//    fails as the database would have, SQLDBCode 8152 (rt::DbCode::
//    Truncated) for a text too long, rt::DbCode::BadText for a NUL or half
//    a pair, with fitText() as the error text, raised through dberror.
//
// Events (raised on eventTarget(), the DataStore itself by default; a
// descendant class implements them as Q_INVOKABLE methods, or code attaches
// handlers with on()):
//   retrievestart()                      -> 1 cancels, 2 keeps the rows (appends)
//   retrieverow(row)                     -> 1 stops the retrieve after this row
//   retrieveend(rowcount)
//   sqlpreview(request, sqltype, sqlsyntax, buffer, row)
//                                        -> 1 stops, 2 skips this statement
//   dberror(sqldbcode, sqlerrtext, sqlsyntax, buffer, row)
//                                        -> 1 suppresses the engine's own report
//   updatestart()                        -> 1 cancels the update
//   updateend(rowsinserted, rowsupdated, rowsdeleted)
// sqlsyntax always shows placeholders ("?"), never bound values.
#pragma once

#include "runtime/dw/definition.h"
#include "runtime/dw/expression.h"
#include "runtime/dw/rowstore.h"
#include "runtime/export.h"
#include "runtime/object.h"

#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace rt {
class Transaction;
}

namespace rt::dw {

namespace internal {
class DataStoreContext;
}  // namespace internal

// Where the rows of a DataWindow fall on its pages: the pages on screen
// while its rows show, the printed pages in print and preview (see
// DataStore::setPageSource). Rows are positions in the primary buffer;
// pages count from 1. The answers may change without a change of the rows
// (the view scrolls): callers ask again rather than keep them.
class RT_EXPORT PageSource {
public:
    virtual ~PageSource() = default;
    virtual std::pair<long, long> pageRange(long row) const = 0;   // first and last row of the row's page
    virtual long pageOf(long row) const = 0;
    virtual long pageCount() const = 0;
    // First and last row of the page on show (FirstRowOnPage and
    // LastRowOnPage); {0, 0} when it shows no row.
    virtual std::pair<long, long> shownPage() const = 0;
};

enum class SaveAsType { Text, Csv, Excel, Html };
enum class SqlType { Select = 1, Insert = 2, Delete = 3, Update = 4 };
enum class SqlRequest { Retrieve = 1, ReselectRow = 2, Update = 3 };

// The statement kinds an update sends (DataStore::update); every kind by
// default. A kind left out is held back: its statements are neither
// previewed (no sqlpreview) nor sent, as statements sqlpreview skips (2).
struct RT_EXPORT SqlKinds {
    bool inserts = true;
    bool updates = true;
    bool deletes = true;
    bool has(SqlType type) const
    {
        switch (type) {
        case SqlType::Insert: return inserts;
        case SqlType::Update: return updates;
        case SqlType::Delete: return deletes;
        case SqlType::Select: break;
        }
        return false;
    }
};

// Modify modes: code may change anything; NoSql guarantees that the SQL the
// DataWindow and its drop-down children send cannot change: the SELECT, the
// update table and its settings, keys, update flags, db names, arguments and
// the drop-down child objects stay as they are, whatever property path or
// alias ("ddlb.name", "edit.style") the text uses; otherwise the whole text
// is refused and nothing of it stays applied.
enum class ModifyPolicy { Full, NoSql };
// Decides per assignment whether Modify may apply it. `object` is
// "datawindow", a column or control name (as written), `property` the
// lower-case property path ("table.select", "width", "create", "destroy").
using ModifyFilter = std::function<bool(const QString& object, const QString& property)>;
// One statement of a Modify text as the engine reads it: an assignment
// (object as written, lower-case property path, value with ~ escapes
// resolved), "create" (object: the new object's name or "", value: its kind,
// createProperties: its properties) or "destroy" (object: the name).
// column: 1-based position of the statement in the text.
struct RT_EXPORT ModifyStatement {
    QString object;
    QString property;
    QString value;
    PropertyMap createProperties;
    int column = 1;
};

class RT_EXPORT DataStore : public Object {
    Q_OBJECT
public:
    explicit DataStore(QObject* parent = nullptr);
    ~DataStore() override;

    // DataWindow object --------------------------------------------------------
    QString dataObject() const;
    // Loads the object by name from the registry; the datastore is empty
    // afterwards. "" unbinds. 1 or -1 (unknown or invalid object).
    int setDataObject(const QString& name);
    // The same with a definition at hand (e.g. parsed from a string).
    int setDefinition(std::shared_ptr<Definition> def);
    const Definition* definition() const { return def_.get(); }
    QString lastError() const { return lastError_; }

    int columnCount() const;
    int columnIndex(const QString& name) const;   // columns only; 0 when unknown
    QString columnName(int col) const;
    const Column* column(int col) const;

    // Rows ----------------------------------------------------------------------
    long rowCount() const;
    long filteredCount() const;
    long deletedCount() const;
    long rowCount(Buffer b) const;   // the rows buffer b holds
    long modifiedCount() const;   // DataModified!/NewModified! rows of the primary and filter buffers

    long insertRow(long before);  // 0 appends; the new row's number or -1
    // Appends `count` rows to the primary buffer in one change, each as
    // insertRow(0) and then setItem(row, columns[k], value(i, k)) for every k
    // leave it (i: the row's place in the batch, from 0): NewModified!, the
    // set columns DataModified! with the columns' initial values as their
    // originals. With `status` New! each row is then as setItemStatus(row,
    // 0, Primary!, NotModified!) leaves it: New!, no column flagged, so an
    // update sends nothing for it. All or nothing: a value that does not
    // convert to its column, or a bad column, appends no row (-1). The rows
    // appended.
    long appendRows(const std::vector<int>& columns, long count, const std::function<Value(long, size_t)>& value,
                    RowStatus status = RowStatus::NewModified);
    int deleteRow(long row);      // 0 = the current row
    int reset();                  // empties all three buffers
    int resetUpdate();            // every row NotModified!, originals := current, delete buffer emptied
    int rowsDiscard(long startRow, long endRow, Buffer buffer);

    int setItem(long row, int col, const Value& value);
    int setItem(long row, const QString& col, const Value& value);
    // Columns and computed fields (by name); null on a bad row or column.
    Value getItem(long row, int col, Buffer buffer = Buffer::Primary, bool original = false) const;
    Value getItem(long row, const QString& col, Buffer buffer = Buffer::Primary, bool original = false) const;
    QString getItemString(long row, const QString& col, Buffer buffer = Buffer::Primary, bool original = false) const;
    QString getItemString(long row, int col, Buffer buffer = Buffer::Primary, bool original = false) const;
    double getItemNumber(long row, const QString& col, Buffer buffer = Buffer::Primary, bool original = false) const;
    double getItemNumber(long row, int col, Buffer buffer = Buffer::Primary, bool original = false) const;
    Decimal getItemDecimal(long row, const QString& col, Buffer buffer = Buffer::Primary, bool original = false) const;
    Decimal getItemDecimal(long row, int col, Buffer buffer = Buffer::Primary, bool original = false) const;
    QDate getItemDate(long row, const QString& col, Buffer buffer = Buffer::Primary, bool original = false) const;
    QTime getItemTime(long row, const QString& col, Buffer buffer = Buffer::Primary, bool original = false) const;
    QDateTime getItemDateTime(long row, const QString& col, Buffer buffer = Buffer::Primary, bool original = false) const;
    // Whether the item is not null and its text (getItem's, as toString()
    // gives it) is `text`, character by character. A String column is
    // compared where it is stored, without a copy (a scan of many rows for
    // a typed value). False on a bad row or column, as getItem fails.
    bool itemEquals(long row, int col, QStringView text, Buffer buffer = Buffer::Primary) const;

    // col 0 is the row's status. A bad row or column gives NotModified! and
    // sets lastError().
    RowStatus getItemStatus(long row, int col, Buffer buffer = Buffer::Primary) const;
    RowStatus getItemStatus(long row, const QString& col, Buffer buffer = Buffer::Primary) const;
    // Row (col 0) transitions, from the current status to the one asked for:
    //   New!          -> NewModified!, DataModified!; NotModified! refused (-1)
    //   NewModified!  -> DataModified!; NotModified! gives New!; New! refused
    //   DataModified! -> NotModified!, NewModified!; New! gives NewModified!
    //   NotModified!  -> New!, NewModified!, DataModified!
    // New!/NotModified! clear the column flags. A column can be set to
    // DataModified! (the row becomes DataModified!/NewModified!) or
    // NotModified! (a DataModified! row with no changed column left becomes
    // NotModified!).
    int setItemStatus(long row, int col, Buffer buffer, RowStatus status);
    int setItemStatus(long row, const QString& col, Buffer buffer, RowStatus status);

    // Between buffers of this DataWindow or into another one; `before` is
    // the target row to insert before (0 or past the end appends).
    int rowsCopy(long startRow, long endRow, Buffer source, DataStore* target, long before, Buffer targetBuffer);
    int rowsMove(long startRow, long endRow, Buffer source, DataStore* target, long before, Buffer targetBuffer);

    // The secondary shows and edits this datastore's three buffers. Both
    // need the same result set (column count and types). shareDataOff on
    // the primary ends every share; on a secondary only its own.
    int shareData(DataStore* secondary);
    int shareDataOff();
    bool isSharing() const;

    // Selection (primary buffer).
    int selectRow(long row, bool select);    // row 0: every row
    long getSelectedRow(long after) const;   // first selected row after `after`; 0 when none
    bool isSelected(long row) const;

    // Current row: 0 when there are no rows.
    long getRow() const { return currentRow_; }
    int setRow(long row);
    int scrollToRow(long row);

    // The child DataWindow of a drop-down DataWindow column (nullptr when the
    // column has none). When it is empty (and takes no arguments) it is
    // retrieved with the parent, or at the parent's first insertRow on a
    // transaction when the parent has not been retrieved (a form begun
    // empty offers the whole list); its current row follows the value set
    // in the column.
    DataStore* getChild(const QString& column);
    // Entry `index` (1-based) of a column's code table as "display<TAB>data";
    // "" past the end.
    QString getValue(const QString& column, int index) const;
    // The display text of a value through the column's code table (the value
    // itself when it has no entry).
    QString displayValue(const QString& column, const QString& data) const;

    // Filter, sort, find (expressions never become SQL) -----------------------
    int setFilter(const QString& expression);   // "" removes the filter; -1 for a bad expression
    QString filterExpression() const { return filterText_; }
    int filter();
    int setSort(const QString& criteria);       // "col A, col2 D"; -1 when invalid
    QString sortCriteria() const { return sortText_; }
    int sort();
    // First row from start to end (backwards when start > end) where the
    // expression holds; 0 when none; -1 for a bad expression. A start past
    // the last row finds nothing (also backwards: Find(e, RowCount() + 1,
    // RowCount()) is 0); a start or end of 0 or less is row 1; an end past
    // the last row is the last row.
    long find(const QString& expression, long startRow, long endRow) const;
    // An expression's value for a row (0 allowed for aggregates); null when invalid.
    Value evaluate(const QString& expression, long row) const;

    // Validation of a candidate value for a column: 1 passes, 0 fails the
    // column's rule (*message gets its message or a default), -1 when the
    // value cannot be converted to the column's type, -2 when it does not
    // fit the column (see "Amounts that fit" and "Texts that fit" above;
    // *message gets fitText()). The rule is evaluated only for a value that
    // fits.
    int validateItem(long row, int col, const Value& candidate, QString* message = nullptr) const;
    // The most digits before the point that decimal column `col` holds (see
    // "Amounts that fit" above); -1 for any other column.
    int wholeDigits(int col) const;
    // Whether `value` fits column `col` as the column keeps it (rounded to
    // its places): false for a number too large for a decimal column, a text
    // longer than textWidth(), and a text holding a NUL or half a surrogate
    // pair (fitOf() says which).
    bool fitsColumn(int col, const Value& value) const { return fitOf(col, value) == Fit::Fits; }
    // Why a value does not fit its column (see "Texts that fit" above);
    // Control and TooPrecise only from validateItem(): a control character
    // the database could hold but no typed value has, and a typed number
    // with more places than its decimal column keeps (the column would
    // round it; a value set from code is rounded as the column keeps it).
    enum class Fit { Fits, TooLarge, TooLong, Nul, Control, TooPrecise };
    Fit fitOf(int col, const Value& value) const;
    // The characters text column `col` holds: n of its type char(n); 0 for
    // a text column without a width and any other column.
    int textWidth(int col) const;
    // The operator's sentence for a value of column `col` that does not fit
    // as `fit` says: tooLargeText(), "数据项“<caption>”的内容太长，最多<n>个
    // 字符！！", "数据项“<caption>”含有控制字符！！" or "数据项“<caption>”的
    // 小数部分最多<n>位！！" ("…只能是整数！！" for none); empty for Fits.
    QString fitText(int col, Fit fit) const;
    // The first column of row `row` in `buffer` that is updatable (or, with
    // `anyColumn`, any column) whose current value does not fit it: its
    // number, *fit saying why; 0 when every one fits.
    int unfitColumn(long row, Buffer buffer = Buffer::Primary, Fit* fit = nullptr, bool anyColumn = false) const;
    // The column's caption as the operator sees it: its tag (the name a
    // window gives a column it shows elsewhere, such as through an edit:
    // framework/controls/qarn_editcolumn.h; "?" is none), else the text of
    // its header or label "<column>_t" (line breaks and a trailing colon
    // dropped, as from the tag), else the column's name.
    QString columnCaption(int col) const;
    // A label's text as a caption reads: line breaks, the blanks around it
    // and a trailing colon dropped.
    static QString shownCaption(QString text);
    // "数据项“<caption>”的数值太大，整数部分最多<n>位！！", n = wholeDigits().
    QString tooLargeText(int col) const;
    // A value as column `col` would hold it (text read as the column's type,
    // numbers to a decimal column's places, null as the column's null);
    // false, *out untouched, when it does not convert or there is no such
    // column. Sets nothing.
    bool toColumnValue(int col, const Value& in, Value* out) const;

    // Describe and Modify --------------------------------------------------------
    // Blank-separated property paths; one answer per line; "?" no value,
    // "!" unknown object or property (isNoValue tells either).
    QString describe(const QString& properties) const;
    static bool isNoValue(const QString& answer)
    {
        return answer == QLatin1String("?") || answer == QLatin1String("!");
    }
    // Blank-separated assignments, create and destroy statements; "" on
    // success, else an error text. With a policy or filter, the whole text is
    // refused (nothing applied) when any part is not allowed.
    QString modify(const QString& text);
    QString modify(const QString& text, ModifyPolicy policy);
    QString modify(const QString& text, const ModifyFilter& allow);
    // Whether a property changes the SQL sent (table.select, updatetable,
    // keys, update flags, db names, arguments, a drop-down child's name under
    // any edit-style section ...).
    static bool changesSql(const QString& object, const QString& property);
    // Splits a Modify text into its statements without applying anything;
    // false with *error (as modify() words it) on a syntax error.
    static bool splitModify(const QString& text, std::vector<ModifyStatement>* statements,
                            QString* error = nullptr);
    // The filter the per-user layout applies: zoom and print settings, and
    // the geometry, visibility and tab order of columns and controls.
    static ModifyFilter layoutFilter();

    // Misc ------------------------------------------------------------------------
    int setRedraw(bool on) { redraw_ = on; return 1; }
    bool redraw() const { return redraw_; }
    int groupCalc();
    int acceptText() { return 1; }   // a datastore has no edit in progress

    // Text (tab-separated), CSV, a spreadsheet file (SpreadsheetML) or HTML.
    // With headings the first line holds the column names. The rows are
    // written as they are formatted (the memory a save adds does not grow
    // with the rows) into a file beside the one named, put in its place when
    // whole (rt::FileReplacement): one that does not fit leaves an older file
    // as it was. 1, or -1 with lastError() the operator's sentence
    // ("无法写入文件 <file>，磁盘已满", rt::cannotWriteText). saveAsString
    // gives the same text (without the UTF-8 mark that text and CSV files
    // begin with).
    int saveAs(const QString& fileName, SaveAsType type, bool headings = true) const;
    QString saveAsString(SaveAsType type = SaveAsType::Text, bool headings = false) const;
    // Appends rows read from tab-separated text (CSV when csv is true):
    // lines startRow..endRow (endRow -1: to the end), fields startCol..endCol
    // into the columns from dwStartCol on. Imported rows are NewModified!.
    // Rows imported, or -1 no rows / bad range, -3 bad argument, -4 a value
    // that does not convert (nothing imported).
    long importString(const QString& text, long startRow = 1, long endRow = -1, int startCol = 1,
                      int endCol = -1, int dwStartCol = 1, bool csv = false);

    // Retrieve and update ---------------------------------------------------------
    int setTransObject(Transaction* trans);
    Transaction* transObject() const { return trans_; }
    // Up to ten arguments are used (surplus ignored, nulls passed as null).
    // Rows retrieved, or -1.
    long retrieve(const Args& args = {});
    // The same with one list of values per argument: a list argument
    // (type "string list", ...) expands to an IN list of bound values; a
    // plain argument takes the first value of its list.
    long retrieveLists(const std::vector<Args>& args);
    // Sends deletes, then inserts and updates; 1, -1, or -3 when an UPDATE or
    // DELETE with original values in its WHERE touched no row. A row to
    // delete or update while no column is a key fails the update (-1), also
    // when `kinds` holds its statement back. Only the statements of `kinds`
    // are previewed and sent; with resetFlag only the rows whose statements
    // were all sent (none skipped or held back) become NotModified!.
    // A key column that a statement would write holding only blanks (or
    // nothing: '') is a missing key: that statement is not sent and the
    // update fails as the database fails a null key, SQLDBCode 515
    // (rt::DbCode::NotNull) with rt::blankKeyText() naming the column,
    // raised through dberror.
    int update(bool accept = true, bool resetFlag = true, SqlKinds kinds = {});
    // Rows whose INSERTs follow one another with the same columns are sent
    // up to `rows` at a time, as one INSERT ... VALUES (...), (...) (never
    // more values to a statement than the connection binds,
    // Transaction::mostParameters()); 1, the default, sends one
    // statement per row. sqlpreview is still raised per row, with the row's
    // own one-row statement, before its statement is sent (a row it skips
    // is left out, a stop sends the rows gathered before it first); a batch
    // the database refuses raises dberror once, with the batch's statement
    // and its first row, and fails the update as a row's failure does. The
    // rows of a batch are stored or refused together. Below 1 counts as 1.
    void setInsertBatch(int rows) { insertBatch_ = rows < 1 ? 1 : rows; }
    int insertBatch() const { return insertBatch_; }
    // The statement that retrieve would prepare, with placeholders.
    QString selectStatement() const;

    // Events go to this object (default: the datastore itself).
    void setEventTarget(Object* target) { eventTarget_ = target; }
    Object* eventTarget() const { return eventTarget_ ? eventTarget_.data() : const_cast<DataStore*>(this); }

    // Expression context over this datastore's primary buffer.
    const ExpressionContext& expressionContext() const;
    // Moves on every change of the object, the rows, their values or order
    // (and of the pages, see pagesChanged()).
    quint64 dataVersion() const;
    // Moves only when the object itself changes: set or replaced, or changed
    // by a Modify (properties, geometry, objects created or destroyed, bands,
    // zoom, units; a Modify that fails part-way keeps the statements before
    // the failing one, and moves it for them). Rows, values, order, filter,
    // sort and the pages leave it, so whatever Describe answers of objects
    // and bands stays the same while it does. Each move also moves
    // dataVersion().
    quint64 layoutVersion() const { return layoutVersion_; }

    // Bytes used by the rows of the three buffers (measurement aid).
    size_t memoryUsage() const;

    // The pages, supplied by the visual control so that page(),
    // pagecount(), "for page" aggregates and Describe of
    // DataWindow.FirstRowOnPage / LastRowOnPage follow the pages it shows:
    // the rows in view on screen, the printed pages in print and preview.
    // Not owned; nullptr (the default) puts every row on one page.
    void setPageSource(const PageSource* source) { pageSource_ = source; }
    const PageSource* pageSource() const { return pageSource_; }
    // The pages moved without a change of the rows (another paper or
    // printer): cached page aggregates are dropped and views repaint.
    void pagesChanged() { touch(); }

signals:
    // The object, the rows, their values or order changed (dataVersion()
    // moved), through this datastore or one sharing its rows. Views repaint
    // on it; it may come once per retrieved row while a retrieverow event
    // is handled.
    void changed();

private:
    friend class internal::DataStoreContext;
    friend struct DescribeEngine;
    friend struct ModifyEngine;
    friend struct SqlEngine;
    friend struct RetrieveReader;

    static quint64 nextVersion();
    struct Storage {
        std::vector<Row> primary, filter, deleted;
        quint64 version = nextVersion();
    };

    std::vector<Row>& buffer(Buffer b) const;
    Row* rowAt(long row, Buffer b) const;       // nullptr when out of range
    int resolveColumn(const QString& name) const;  // columns 1..n, computes n+1..
    Value itemValue(int item, const Row& r, long primaryRow, bool original) const;
    Value computeValue(int computeIndex, long primaryRow) const;
    Value initialValue(const Column& c) const;
    bool convertForColumn(const Column& c, const Value& in, Value* out) const;
    void touch() const;
    void touchLayout();                         // the definition changed: both versions move
    void bind();                                // after the definition changes
    void invalidateExpressions();
    void clampCurrentRow();
    int moveOrCopy(long startRow, long endRow, Buffer source, DataStore* target, long before,
                   Buffer targetBuffer, bool move);
    bool sameStorage(const DataStore* other) const { return other && other->store_ == store_; }
    void detachShare();
    void syncChild(int col);
    // Retrieves the drop-down children that hold no rows, on the
    // transaction (nothing without one).
    void retrieveEmptyChildren();
    int fail(const QString& message) const;
    // The rows in a save-as format, piece by piece, to `put` (false stops:
    // then false).
    bool formatRows(SaveAsType type, bool headings, const std::function<bool(const QString&)>& put) const;
    QString applyModify(const QString& text, const ModifyFilter* allow);

    std::shared_ptr<Definition> def_;
    std::shared_ptr<Storage> store_;
    quint64 layoutVersion_ = nextVersion();
    std::unique_ptr<internal::DataStoreContext> ctx_;
    std::vector<ColumnType> types_;

    QString filterText_;
    std::shared_ptr<Expression> filterExpr_;
    QString sortText_;
    std::vector<SortKey> sortKeys_;
    mutable std::vector<std::shared_ptr<Expression>> computeExprs_;
    mutable std::map<int, std::shared_ptr<Expression>> validationExprs_;
    mutable QString findText_;
    mutable std::shared_ptr<Expression> findExpr_;
    mutable int computeDepth_ = 0;

    long currentRow_ = 0;
    bool redraw_ = true;
    mutable QString lastError_;

    QPointer<DataStore> sharePrimary_;
    std::vector<QPointer<DataStore>> shareSecondaries_;
    std::map<QString, DataStore*> children_;     // lower-case column name
    QPointer<Object> eventTarget_;
    const PageSource* pageSource_ = nullptr;
    Transaction* trans_ = nullptr;
    int insertBatch_ = 1;   // rows per INSERT statement of an update
    QPointer<QObject> transGuard_;
    bool childrenFilled_ = false;   // the empty drop-down children were retrieved on trans_
};

}  // namespace rt::dw
