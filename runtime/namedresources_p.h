// Named resources: files compiled into a library under a resource folder
// (":/dw", ":/layout"; CMake add_named_resources) and found by their base
// name from any library. Names match case-insensitively: the name as given
// and in lower case are tried first, then the folder is scanned. Both kinds
// are kept in the build's compiled forms: DataWindow objects "<name>.dwo"
// (runtime/dw/compiled.h), window layouts "<name>.wlo"
// (runtime/yamldocument_p.h); a layout may also be a YAML file
// ("<name>.yaml"). Private to the runtime (rt::internal, hidden: each
// library that finds resources by name compiles it in, and none exports it).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#pragma GCC visibility push(hidden)

namespace rt::internal {

// The bytes of "<folder>/<name><suffix>"; *base gets the base name as the
// file spells it. false when there is no such file or it cannot be read.
// An uncompressed resource's bytes are the library's own, not copied
// (*inPlace true): they last while the library is loaded.
bool readNamedResourceData(const QString& folder, const QString& name, const QString& suffix, QByteArray* data,
                           QString* base, bool* inPlace = nullptr);
// The UTF-8 text of "<folder>/<name>.yaml", as above.
bool readNamedResource(const QString& folder, const QString& name, QString* text, QString* base);
// The base names of every "*<suffix>" in the folder.
QStringList namedResourceNames(const QString& folder, const QString& suffix = QStringLiteral(".yaml"));

}  // namespace rt::internal

#pragma GCC visibility pop
