// Named resources: YAML files compiled into a library under a resource
// folder (":/dw", ":/layout"; CMake add_named_resources) and found by their
// base name from any library. Names match case-insensitively: the name as
// given and in lower case are tried first, then the folder is scanned.
#pragma once

#include <QString>
#include <QStringList>

namespace rt {

// The text of "<folder>/<name>.yaml"; *base gets the base name as the file
// spells it. false when there is no such file or it cannot be read.
bool readNamedResource(const QString& folder, const QString& name, QString* text, QString* base);
// The base names of every "*.yaml" in the folder.
QStringList namedResourceNames(const QString& folder);

}  // namespace rt
