/*
 * Keeps the application-wide message and error objects. Each has a slot holding an installed
 * object and a fallback, and message() and error() consult it on every call. A change made by
 * setMessage() or setError() therefore shows at the next call.
 */
#include "runtime/sysobjects.h"

#include <QCoreApplication>

namespace rt {

RT_REGISTER_CLASS(Message)
RT_REGISTER_CLASS(Error)

void Message::clearParms()
{
    stringParm_.clear();
    doubleParm_ = 0;
    powerObjectParm_.clear();
}

void Error::assign(int number, const QString& text, const QString& windowMenu, const QString& object,
                   const QString& objectEvent, int line)
{
    number_ = number;
    text_ = text;
    windowMenu_ = windowMenu;
    object_ = object;
    objectEvent_ = objectEvent;
    line_ = line;
}

namespace {

// The installed object, else a default one made on first use and owned by
// the Qt application object.
template <class T> struct GlobalSlot {
    QPointer<T> installed;
    QPointer<T> fallback;

    T* get()
    {
        // An installed object that was destroyed fails this test, so the slot needs no notice of
        // it.
        if (isValid(installed.data()))
            return installed.data();
        if (!isValid(fallback.data())) {
            fallback = create<T>();
            // Without an application object the fallback stays without a parent.
            if (fallback && QCoreApplication::instance())
                fallback->setParent(QCoreApplication::instance());
        }
        return fallback.data();
    }
};

GlobalSlot<Message>& messageSlot()
{
    // Allocated and never deleted, so the slot remains usable during static destruction at exit.
    static auto* slot = new GlobalSlot<Message>;
    return *slot;
}

GlobalSlot<Error>& errorSlot()
{
    static auto* slot = new GlobalSlot<Error>;
    return *slot;
}

}  // namespace

Message* message()
{
    return messageSlot().get();
}

Error* error()
{
    return errorSlot().get();
}

void setMessage(Message* m)
{
    messageSlot().installed = m;
}

void setError(Error* e)
{
    errorSlot().installed = e;
}

}  // namespace rt
