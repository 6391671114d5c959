// The property schema shared by Describe and Modify: which property paths
// exist for the DataWindow and for each kind of object, their defaults, and
// how the edit-style sections map onto a column's edit block. Private to
// the runtime (rt::dw::internal, hidden: exported by no library).
#pragma once

#include "runtime/dw/definition.h"

#pragma GCC visibility push(hidden)

namespace rt::dw::internal::props {

const QStringList& printProperties();
const PropertyMap& dataWindowDefaults();
bool isKnownDataWindowProperty(const QString& p);
bool isCommonProperty(const QString& p);
bool isColumnProperty(const QString& p);
// "dddw.datacolumn" -> "edit.datacolumn" when the column's style is dddw;
// "" when the section does not apply.
QString editKey(const Column& c, const QString& p);
QString editDefault(const Column& c, const QString& editProp);
int defaultWidth(const Column& c);

}  // namespace rt::dw::internal::props

#pragma GCC visibility pop
