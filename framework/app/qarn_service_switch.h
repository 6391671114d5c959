// One switch of a service held by a framework object (the application
// manager's switchboard, the DataWindow control's services): true creates
// the service's extension-layer class by name when the reference is not
// live, false destroys a live object; then the flag takes the argument.
// A class that cannot be created leaves flag and reference as they were.
// The result is the object created by this call (nullptr when none was),
// so that the caller can bind it.
#pragma once

#include "runtime/object.h"

#include <QPointer>

template <class T> T* qarn_switch_service(QPointer<T>& reference, bool& flag, bool on, const char* className)
{
    T* created = nullptr;
    if (on) {
        if (!rt::isValid(reference)) {
            rt::Object* object = rt::create(QString::fromLatin1(className));
            created = qobject_cast<T*>(object);
            if (!created) {
                if (object)
                    rt::destroy(object);
                return nullptr;
            }
            reference = created;
        }
    } else if (rt::isValid(reference)) {
        T* service = reference;
        reference.clear();
        rt::destroy(service);
    } else {
        reference.clear();
    }
    flag = on;
    return created;
}

// A service answers only while its switch is on and its object is live.
template <class T> bool qarn_service_on(bool flag, const QPointer<T>& reference)
{
    return flag && rt::isValid(reference);
}
