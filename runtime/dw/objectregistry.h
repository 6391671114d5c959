// Registry of DataWindow objects by name.
//
// Every library keeps its DataWindow object files (<name>.yaml) in its own
// folder; the build compiles each (runtime/dw/compiled.h) into the library
// as a Qt resource under ":/dw/" (CMake: add_datawindow_objects(target
// file...)), so an object is found by name from any library once that
// library is loaded, without parsing its YAML. Code may also register the
// text of an object directly (registerObjectSource) or a folder of files
// (registerObjectFolder); registered texts win over resources.
//
// Names are matched case-insensitively. Definitions are cached once read;
// each caller gets its own copy to change with Modify.
#pragma once

#include "runtime/dw/definition.h"
#include "runtime/export.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace rt::dw {

// Registers (or replaces) the YAML text of the object `name`.
RT_EXPORT void registerObjectSource(const QString& name, const QString& yamlText);
// Registers every *.yaml file of a folder, each under its base name.
// Returns the number of files found.
RT_EXPORT int registerObjectFolder(const QString& folder);
// Forgets registered texts and cached definitions (for tests).
RT_EXPORT void clearObjectRegistry();

// The definition of the object `name`, a fresh copy; null with *error when
// the object is unknown or its text does not load.
RT_EXPORT std::shared_ptr<Definition> findObject(const QString& name, QString* error = nullptr);
RT_EXPORT bool objectExists(const QString& name);
// Names of every object registered or present under ":/dw/".
RT_EXPORT QStringList objectNames();

}  // namespace rt::dw
