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

#include "runtime/value.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace rt::dw {

// Property map: lower-case dotted names to text values.
using PropertyMap = QMap<QString, QString>;

enum class ObjectKind { Column, Compute, Text, Button, Bitmap, Line, Rectangle, Ellipse, GroupBox, Report, Graph };

QString kindName(ObjectKind kind);                        // "column", "compute", "text", ...
bool kindFromName(const QString& name, ObjectKind* kind); // case-insensitive

// The data type of a column, parsed from its coltype text.
struct ColumnType {
    Type valueType = Type::String;
    int length = 0;          // char(n): n; 0 when unlimited
    int scale = -1;          // decimal(n): n; -1 when not fixed
    QString text;            // as Describe("col.ColType") answers: "char(8)", "decimal(2)", "long" ...

    static bool parse(const QString& text, ColumnType* out);
    bool operator==(const ColumnType&) const = default;
};

// One entry of a column's code table: what is shown and what is stored.
struct CodeEntry {
    QString display;
    QString data;
    bool operator==(const CodeEntry&) const = default;
};

// One visual or data object of the DataWindow: a column, computed field,
// text, button, bitmap, line or rectangle.
struct DwObject {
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
struct Column : DwObject {
    ColumnType type;
    QString editStyle() const;         // "edit", "dddw", "ddlb", "checkbox", "radiobuttons", "editmask"
    QString dbName() const;            // dbname, or the column name
    bool isKey() const { return flag(QStringLiteral("key")); }
    bool isUpdatable() const { return flag(QStringLiteral("update")); }
    bool operator==(const Column&) const = default;
};

// A retrieval argument of the SELECT.
struct Argument {
    QString name;
    QString typeName;                  // string, number, decimal, long, date, datetime, time, stringlist, numberlist ...
    Type valueType = Type::String;
    bool isList = false;               // a list argument expands to an IN list of bound values
    bool operator==(const Argument&) const = default;
};

struct Group {
    QStringList by;                    // column names
    PropertyMap props;                 // "header.height", "trailer.height", "newpage", ...
    bool operator==(const Group&) const = default;
};

// The whole DataWindow object. Copyable: each datastore holds its own copy,
// which Modify changes.
struct Definition {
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

// Parses the YAML text of one DataWindow object. On failure returns null and
// sets *error to a message naming the place ("line 12: ...").
std::shared_ptr<Definition> parseDefinition(const QString& yamlText, const QString& name, QString* error = nullptr);
// Loads a file; the object's name defaults to the file's base name.
std::shared_ptr<Definition> loadDefinitionFile(const QString& path, QString* error = nullptr);

// Normalises a boolean-ish text to "yes" / "no"; other text unchanged.
QString normalizeFlag(const QString& text);
bool isTrueText(const QString& text);

}  // namespace rt::dw
