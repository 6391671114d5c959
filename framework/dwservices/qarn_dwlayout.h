// The layout texts of a DataWindow, built from Describe answers in one place
// for the print-preview copy and the per-user layout file:
// - property pieces: for each entry of a table, in table order, its text
//   before the value, the value Describe gave (answers "?" and "!"
//   included) and its text after the value;
// - column pieces: for each column number n from 1 to a count, up to four
//   pieces " #n.X='v'", " #n.Y='v'", " #n.Width='v'", " #n.TabSequence='v'",
//   v being the answer to "#n.X", "#n.Y", "#n.width" and "#n.TabSequence";
//   the first answer "?" or "!" ends the pieces of that column (the next
//   column follows);
// - the column count of a DataWindow object as its definition has it.
// A value inside apostrophes has its "'" and "~" escaped with "~", so that
// Modify reads back exactly the value described and a value cannot end its
// quotes and add a statement. Values outside apostrophes go in unchanged
// (Describe gives "yes" / "no" there).
//
// The texts are applied with rt::dw::DataStore::layoutFilter(), which lets
// through only zoom, print settings and the geometry of columns and controls.
#pragma once

#include <QString>

#include <functional>
#include <span>

struct qarn_dwlayout_piece {
    const char* before;     // "DataWindow.zoom='"
    const char* property;   // "DataWindow.zoom"
    const char* after;      // "' "
};

// Describe of one property on a control or a datastore.
using qarn_dwlayout_describe = std::function<QString(const QString& property)>;

QString qarn_dwlayout_pieces(const qarn_dwlayout_describe& describe, std::span<const qarn_dwlayout_piece> table);
QString qarn_dwlayout_columnpieces(const qarn_dwlayout_describe& describe, qint16 count);

// The integer value of "DataWindow.Column.Count" of a plain datastore on the
// object; 0 for an unknown object or an empty name.
qint16 qarn_dwlayout_columncount(const QString& dataobject);
