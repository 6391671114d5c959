// Text values written into the text of a Modify or of an expression.
//
// quotedLiteral(value, quote) gives `quote` (' or ") around the value, each
// `quote` and '~' inside escaped with '~'. The Modify parser (DataStore::
// modify, splitModify) and the expression parser read such a literal back
// as exactly `value`: a "~t" inside the value stays those two characters,
// line breaks and tabs travel as they are, and no text can end the literal
// early and add a statement or a clause. A null value is quoted as the
// empty literal.
#pragma once

#include "runtime/export.h"

#include <QChar>
#include <QString>

namespace rt::dw {

RT_EXPORT QString quotedLiteral(const QString& value, QChar quote = u'\'');

}  // namespace rt::dw
