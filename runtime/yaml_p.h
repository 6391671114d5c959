// The runtime's reading of its YAML files (DataWindow objects, window
// layouts): where a node lies, for the messages of a refused file, and the
// text of a parse error thrown by yaml-cpp. Lines count from 1; 0 means
// the position is unknown. Private to the runtime's loaders (rt::internal,
// hidden: nothing of it is exported by a library).
#pragma once

#include <QString>
#include <yaml-cpp/yaml.h>

#pragma GCC visibility push(hidden)

namespace rt::internal::yaml {

inline int lineOf(const YAML::Mark& mark) { return mark.is_null() || mark.line < 0 ? 0 : mark.line + 1; }
inline int lineOf(const YAML::Node& node) { return lineOf(node.Mark()); }

// "line N: " for a node with a known position, else "".
inline QString where(const YAML::Node& node)
{
    const int line = lineOf(node);
    return line > 0 ? QStringLiteral("line %1: ").arg(line) : QString();
}

// "line N: message" of a yaml-cpp error.
inline QString errorText(const YAML::Exception& e)
{
    const int line = lineOf(e.mark);
    const QString message = QString::fromStdString(e.msg);
    return line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(message) : message;
}

}  // namespace rt::internal::yaml

#pragma GCC visibility pop
