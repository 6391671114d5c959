// DataWindow objects as data: the object model of one DataWindow object and
// its loader from a YAML file.
//
// A DataWindow object is a tree of properties whose paths are those of
// Describe and Modify, so both work on one tree: "DataWindow.Table.Select"
// is the property "table.select" of the DataWindow itself, "emp_no.Edit.Style"
// the property "edit.style" of the column emp_no. Property names are kept in
// lower case; values are text, as Describe answers them.
//
// File format (one file per object, named after it, e.g. d_example.yaml):
//
//   name: d_example                 # optional; must match the file name
//   presentation: grid              # grid | tabular | freeform | graph | external ...
//   datawindow: { readonly: no, zoom: 100, print: { orientation: 1 },
//                 header: { height: 72 }, detail: { height: 68 } }
//   table:
//     select: |
//       SELECT emp_no, emp_name FROM employee
//       WHERE dept_code = :dept
//     arguments: [{ name: dept, type: string }]      # string, number, date,
//                                                     # datetime, time, stringlist ...
//     updatetable: employee
//     updatewhere: 0              # 0 key, 1 key and updatable, 2 key and modified
//     updatekeyinplace: no
//   sort: "emp_no A"
//   filter: ""
//   columns:
//     - { name: emp_no, type: char(8), dbname: employee.emp_no, key: yes, update: yes,
//         initial: "Y", validation: "...", validationmsg: "...", format: "[general]",
//         tabsequence: 10, width: 300, visible: yes, protect: "0", tag: "...",
//         edit: { style: dddw, name: dddw_x, displaycolumn: a, datacolumn: b,
//                 limit: 8, case: upper, password: no, displayonly: no, allowedit: no,
//                 on: Y, off: N, columns: 3, multiline: no, mask: "###",
//                 codetable: [{ display: 男, data: M }] } }
//   computes: [{ name: c_total, expression: "sum(x for all)", band: summary }]
//   texts:    [{ name: emp_no_t, text: 员工编码, band: header }]
//   buttons, bitmaps, lines, rectangles: lists of maps with name and band
//   graphs:   [{ name: gr_1, graphtype: 7, category: air_code2, values: tkt_num,
//               series: tkt_i_d, title: ..., "category.label": ... }]
//   groups:   [{ by: [dept_code], header: { height: 60 }, trailer: { height: 60 } }]
//
// A file with the top-level key `layout` is a window layout
// (runtime/ui/layout.h), never an object: it is refused.
//
// Nested maps flatten into dotted property names (font: {face: x} becomes
// "font.face"). A column's "type" is its "coltype"; booleans are kept as
// "yes" / "no". Column types: char(n), varchar(n), long, ulong, int, integer,
// number, decimal(n), real, date, datetime, time, timestamp.
#pragma once

#include "runtime/export.h"
#include "runtime/value.h"

#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace rt::dw {

// Property map: lower-case dotted names to text values, in name order (as
// QString's operator< orders them). The entries lie in one sorted array,
// shared by copies of the map until one of them changes: a definition is
// copied for every datastore that shows it, and an object's properties are
// mostly read.
class RT_EXPORT PropertyMap {
public:
    using Entry = std::pair<QString, QString>;

    // Iterates the entries in name order; *it is the value.
    class const_iterator {
    public:
        const_iterator() = default;
        explicit const_iterator(const Entry* e) : e_(e) {}
        const QString& key() const { return e_->first; }
        const QString& value() const { return e_->second; }
        const QString& operator*() const { return e_->second; }
        const QString* operator->() const { return &e_->second; }
        const_iterator& operator++()
        {
            ++e_;
            return *this;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        const Entry* e_ = nullptr;
    };

    qsizetype size() const { return d_ ? qsizetype(d_->entries.size()) : 0; }
    bool isEmpty() const { return size() == 0; }
    bool contains(const QString& key) const { return find(key) != nullptr; }
    // The value of `key`; `fallback` when there is none.
    QString value(const QString& key, const QString& fallback = QString()) const
    {
        const Entry* e = find(key);
        return e ? e->second : fallback;
    }
    const_iterator constFind(const QString& key) const
    {
        const Entry* e = find(key);
        return e ? const_iterator(e) : cend();
    }
    const_iterator cbegin() const { return const_iterator(d_ ? d_->entries.data() : nullptr); }
    const_iterator cend() const { return const_iterator(d_ ? d_->entries.data() + d_->entries.size() : nullptr); }
    const_iterator constEnd() const { return cend(); }
    const_iterator begin() const { return cbegin(); }
    const_iterator end() const { return cend(); }
    // The entries as (name, value) pairs, in name order.
    const std::vector<Entry>& asKeyValueRange() const;

    // Sets `key` to `value`, adding the entry when there is none.
    void insert(const QString& key, const QString& value) { (*this)[key] = value; }
    // The value of `key` to set, added (empty) when there is none.
    QString& operator[](const QString& key);
    // Removes `key`; its value, or a null text when there was none.
    QString take(const QString& key);
    qsizetype remove(const QString& key);
    // Adds an entry whose name sorts after every name held (names read in
    // order, as the compiled form keeps them), with room made for `expected`
    // entries in all.
    void append(const QString& key, const QString& value, qsizetype expected = 0);

    bool operator==(const PropertyMap& other) const;

private:
    struct Data : QSharedData {
        std::vector<Entry> entries;
    };
    const Entry* find(const QString& key) const;
    std::vector<Entry>& entries();   // this map's own array, to change

    QSharedDataPointer<Data> d_;
};

enum class ObjectKind { Column, Compute, Text, Button, Bitmap, Line, Rectangle, Ellipse, GroupBox, Report, Graph };

RT_EXPORT QString kindName(ObjectKind kind);                         // "column", "compute", "text", ...
RT_EXPORT bool kindFromName(const QString& name, ObjectKind* kind);  // case-insensitive

// The data type of a column, parsed from its coltype text.
struct RT_EXPORT ColumnType {
    Type valueType = Type::String;
    int length = 0;          // char(n): n; 0 when unlimited
    int scale = -1;          // decimal(n): n; -1 when not fixed
    QString text;            // as Describe("col.ColType") answers: "char(8)", "decimal(2)", "long" ...

    static bool parse(const QString& text, ColumnType* out);
    bool operator==(const ColumnType&) const = default;
};

// One entry of a column's code table: what is shown and what is stored.
struct RT_EXPORT CodeEntry {
    QString display;
    QString data;
    bool operator==(const CodeEntry&) const = default;
};

// One visual or data object of the DataWindow: a column, computed field,
// text, button, bitmap, line or rectangle.
struct RT_EXPORT DwObject {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    PropertyMap props;                 // without "name" and "type"
    std::vector<CodeEntry> codeTable;  // columns only

    QString prop(const QString& key, const QString& fallback = QString()) const { return props.value(key, fallback); }
    bool flag(const QString& key) const;  // "yes"/"true"/"1"
    QString band() const { return props.value(QStringLiteral("band"), QStringLiteral("detail")); }
    bool operator==(const DwObject&) const = default;
};

// A column of the result set, with its parsed type.
struct RT_EXPORT Column : DwObject {
    ColumnType type;
    QString editStyle() const;         // "edit", "dddw", "ddlb", "checkbox", "radiobuttons", "editmask"
    QString dbName() const;            // dbname, or the column name
    bool isKey() const { return flag(QStringLiteral("key")); }
    bool isUpdatable() const { return flag(QStringLiteral("update")); }
    bool operator==(const Column&) const = default;
};

// A retrieval argument of the SELECT.
struct RT_EXPORT Argument {
    QString name;
    QString typeName;                  // string, number, decimal, long, date, datetime, time, stringlist, numberlist ...
    Type valueType = Type::String;
    bool isList = false;               // a list argument expands to an IN list of bound values
    bool operator==(const Argument&) const = default;
};

struct RT_EXPORT Group {
    QStringList by;                    // column names
    PropertyMap props;                 // "header.height", "trailer.height", "newpage", ...
    bool operator==(const Group&) const = default;
};

// The whole DataWindow object. Copyable: each datastore holds its own copy,
// which Modify changes.
struct RT_EXPORT Definition {
    QString name;
    PropertyMap dw;                    // DataWindow-level properties ("table.select", "zoom", ...)
    std::vector<Argument> arguments;
    std::vector<Column> columns;       // in column-number order
    std::vector<DwObject> controls;    // computes, texts, buttons, ... in definition order
    std::vector<Group> groups;

    QString presentation() const { return dw.value(QStringLiteral("presentation"), QStringLiteral("grid")); }
    int columnIndex(const QString& name) const;          // 1-based; 0 when unknown (case-insensitive)
    const Column* column(const QString& name) const;
    int controlIndex(const QString& name) const;         // 0-based; -1 when unknown
    // A column or control by name; nullptr when there is none.
    DwObject* object(const QString& name);
    const DwObject* object(const QString& name) const;
    QStringList objectNames() const;                     // columns first, then controls
    bool hasSql() const { return !dw.value(QStringLiteral("table.select")).trimmed().isEmpty(); }
    bool operator==(const Definition&) const = default;   // every property, object and argument alike
};

// The columns that tell one row of the object from another, most telling
// first, each once (column numbers, 1-based): the columns its groups break
// on, the columns the rows are sorted by (`sort`, sort criteria as
// DataStore::setSort takes them: a column or "#n" each; without any, the
// ORDER BY of the SELECT's outermost query, by column or database name or
// position), then its key columns. Sort keys that are expressions count
// for nothing.
RT_EXPORT std::vector<int> rowIdentityColumns(const Definition& def, const QString& sort);

// Parses the YAML text of one DataWindow object. On failure returns null and
// sets *error to a message naming the place ("line 12: ...").
RT_EXPORT std::shared_ptr<Definition> parseDefinition(const QString& yamlText, const QString& name,
                                                      QString* error = nullptr);
// Loads a file; the object's name defaults to the file's base name.
RT_EXPORT std::shared_ptr<Definition> loadDefinitionFile(const QString& path, QString* error = nullptr);

// Normalises a boolean-ish text to "yes" / "no"; other text unchanged.
RT_EXPORT QString normalizeFlag(const QString& text);
RT_EXPORT bool isTrueText(const QString& text);

}  // namespace rt::dw
