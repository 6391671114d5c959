// What the DataWindow services share, so that each list and condition text
// follows one rule:
// - the column list of a DataWindow object, read from a fresh working
//   datastore on the object (never from a control): columns 1 to
//   "DataWindow.Column.Count" whose defined width is above 0 and that the
//   object shows (its "#n.visible" is not "0"), in number order, with name,
//   caption, type and defined width. A column hidden at run time stays
//   listed; a helper column the object defines hidden or with width 0
//   never is. An unknown object gives an empty list. The services read it
//   when switched on and again whenever their control takes another object
//   (qarn_u_dw::dataObjectChanged).
// - value texts inside expressions of the DataWindow expression language
//   (filters, finds): a text value is written as a double-quoted literal
//   whose inner '"' and '~' are escaped with '~', so no value typed by an
//   operator can end the literal and add a clause. Expressions are
//   evaluated in memory only, never sent as SQL.
// - the date-and-time test of condition values.
#pragma once

#include <QString>

#include <vector>

struct qarn_dwsvr_column {
    qint16 colno = 0;   // the column's number in the object
    QString name;       // "#n.Name"
    QString caption;    // tag, else header text "<name>_t", else the name
    QString type;       // "#n.ColType": char(20), long, decimal(2) ...
    qint32 width = 0;   // the defined "#n.width", above 0
};

std::vector<qarn_dwsvr_column> qarn_dwsvr_columns(const QString& dataobject);

// "value" with '~' and '"' inside escaped as "~~" and "~\"" (the runtime's
// rt::dw::quotedLiteral in double quotes). A null value gives a null string.
QString qarn_dwsvr_quoted(const QString& value);
// The inverse for a literal the engine describes back: "~\"" becomes '"'
// and "~~" becomes '~'; nothing else is touched.
QString qarn_dwsvr_unescaped(const QString& text);

// A date followed by a time: characters go to the date part until it is a
// valid date not followed by a digit (so a two-digit day is read whole),
// every later one to the time part (keeping the blank between); true when
// both parts are valid. A date alone, a null or empty text: false.
bool qarn_dwsvr_isdatetime(const QString& as_dt);
