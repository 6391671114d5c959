/*
 * Stores a log name; isNull is tested because QString's isEmpty also accepts null.
 */
#include "framework/qarn_n_tr.h"

void qarn_n_tr::of_set_name(const QString& as_name)
{
    is_name = as_name;
}

QString qarn_n_tr::of_get_name() const
{
    if (!is_name.isNull() && is_name.isEmpty())
        return className();
    return is_name;
}
