// The compiled form of a DataWindow object: what the build makes of each
// object file (runtime/tools/dwcompile.cpp, CMake add_datawindow_objects) so
// that a program reads the object without parsing its YAML. It holds the
// definition the loader (parseDefinition) makes of the file under its base
// name, or, for a file the loader refuses, the file's text, so that the
// refusal and its message come at run time as they would from the text.
// The form belongs to one build: the program reads what its own build wrote.
#pragma once

#include "runtime/dw/definition.h"
#include "runtime/export.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace rt::dw {

// The compiled form of the YAML text of the object `name`.
RT_EXPORT QByteArray compileObject(const QString& yamlText, const QString& name);
// How a definition read from its compiled form holds its texts: copies, or
// the form's own bytes, which must then outlast the definition and every
// text taken from it (a loaded library's resource, read in place).
enum class CompiledTexts { Copied, InPlace };
// The definition of a compiled object; null with *error when the object was
// refused (the loader's message) or the data is no compiled object.
RT_EXPORT std::shared_ptr<Definition> loadCompiledObject(const QByteArray& data, const QString& name, QString* error,
                                                         CompiledTexts texts = CompiledTexts::Copied);

}  // namespace rt::dw
