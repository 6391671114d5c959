// Small value helpers of the conjunction allocation dialog's scripts, shared
// by its files: texts read from the lists (null as ""), the blank test (null
// or nothing but spaces) and whole numbers (null as nothing).
#pragma once

#include "runtime/strings.h"
#include "runtime/value.h"

#include <QString>
#include <optional>

namespace mulit_hd {

inline QString text(const rt::Value& v) { return v.isNull() ? QString() : v.toString(); }
inline bool blank(const QString& s) { return rt::trim(s).isEmpty(); }
inline bool blank(const rt::Value& v) { return v.isNull() || blank(v.toString()); }
// The whole number a list holds; nothing for null.
inline std::optional<qint32> whole(const rt::Value& v)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const qint32 n = v.toLong(&ok);
    return ok ? std::optional<qint32>(n) : std::nullopt;
}

}  // namespace mulit_hd
