// Object: the root of every application class, with two-phase life, events
// called by name, and creation by class name.
//
// Classes are QObjects: the class name is the C++ class name, the ancestor
// chain is the meta-object chain. A class that may be created by name is
// listed with RT_REGISTER_CLASS(T) in its .cpp (or given to registerClass()
// with its factory); a library's registrations run when the library is
// loaded. Objects are built by that factory, never through the meta-object,
// so constructors are not Q_INVOKABLE.
//
// Life: create<T>() / create("name") builds the C++ object, runs its
// platformCreate() step, then triggers the `constructor` event once.
// destroy() runs platformDestroy(), then triggers `destructor` once, then
// deletes. Either step failing makes the whole operation fail. Objects made
// with plain `new` skip the events: application code always uses create().
//
// Events: an event is a Q_INVOKABLE member function (the most-derived one
// runs; a descendant that extends its ancestor calls it explicitly), or a
// handler attached to one object with on(). triggerEvent() runs it at once;
// postEvent() queues it behind every event already posted.
//
// Class names: a class's own Q_CLASSINFO("name", "...") when it declares one,
// else its C++ name without namespace. Names compare case-insensitively.
//
// Matching an event to a method: names compare case-insensitively, the
// most-derived class is searched first, signals and QObject's own slots never
// match. A method taking exactly args.size() parameters wins; else the one
// with the fewest parameters above that count (the missing trailing ones get
// their type's empty value: a null Value, 0, ""); else the one with the most
// parameters below it (surplus arguments are dropped). Arguments convert to
// the parameter types (int, short, ushort, uint, qint64, long, double, float,
// bool, QString, QDate, QTime, QDateTime, QByteArray, Decimal, Value, QVariant
// and pointers to Object classes); the result converts back to a Value, and a
// void method gives a null Any. An object of the wrong class passes as null;
// a value that converts to no parameter type is a run-time error (below).
// rt::bindEvent (events.h) binds a member of another object by these rules.
//
// Run-time errors: an exception leaving an event, a function called by name
// or a creation step is caught here, reported through rt::systemError()
// (application.h), and the call gives a null Any (a failed creation gives
// nullptr, and a failed destructor event leaves the object alive and
// destroy() false). Exceptions never reach the caller of these functions.
// A failed creation deletes the object without platformDestroy(): the C++
// destructor releases what platformCreate() took.
//
// Destruction inside the object's own event: destroy() runs both steps at
// once and the object reads as invalid at once, but it is deleted only when
// its outermost event running through triggerEvent() returns. An object
// deleted by plain delete (or by its QObject parent) gets no destructor event.
// isValid() looks the pointer up among the live objects; hold long-lived
// references as QPointer or Value, whose nulling cannot be fooled by a new
// object at a reused address.
#pragma once

#include "runtime/export.h"
#include "runtime/value.h"

#include <QMetaType>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace rt {

class RT_EXPORT Object : public QObject {
    Q_OBJECT
public:
    explicit Object(QObject* parent = nullptr);
    ~Object() override;

    QString className() const;                  // e.g. "n_tr"
    bool isA(const QString& className) const;   // this class or a descendant; case-insensitive; "Object" for all
    QStringList ancestry() const;               // own class first, up to "rt::Object" excluded

    // Attaches a handler for one event of this object, replacing an earlier
    // one; an empty handler detaches it.
    using Handler = std::function<Value(Object* self, const Args& args)>;
    void on(const QString& event, Handler handler);
    // The same for a handler that needs neither the arguments nor a result
    // (the event then answers a null value).
    void onCall(const QString& event, std::function<void()> action);

    // The event's result, or nothing when the object has no such event or
    // has been destroyed. An attached handler goes before a method.
    std::optional<Value> triggerEvent(const QString& event, const Args& args = {});
    void postEvent(const QString& event, const Args& args = {});
    bool hasEvent(const QString& event) const;   // an attached handler or a method of that name

    // Calls an object function by name, like triggerEvent; for the by-name
    // calls between libraries.
    std::optional<Value> dynamicCall(const QString& function, const Args& args = {});

protected:
    // The runtime class's own creation and destruction steps; false fails
    // the creation or destruction before the event is raised.
    virtual bool platformCreate() { return true; }
    virtual bool platformDestroy() { return true; }

private:
    friend RT_EXPORT Object* completeCreate(Object*);
    friend RT_EXPORT bool destroy(Object*);
    std::optional<Value> call(const QString& name, const Args& args, bool* failed);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The class name of a meta-object, by the rule above.
RT_EXPORT QString classNameOf(const QMetaObject* meta);

// Class registry -----------------------------------------------------------

// Registering a second class under a name already taken (case-insensitively)
// is refused with a warning: the first stays. Registering the same class
// again is a no-op. Both give false.
using Factory = std::function<Object*()>;
RT_EXPORT bool registerClass(const QMetaObject* meta, Factory factory);
RT_EXPORT const QMetaObject* findClass(const QString& className);  // case-insensitive; nullptr if unknown
RT_EXPORT QStringList registeredClasses();

RT_EXPORT Object* createObject(const QMetaObject* meta);  // a registered class; nullptr when not or failed
// Builds a registered class without its creation steps, for a caller that
// sets it up first and then runs completeCreate(); nullptr when not registered
// or its C++ constructor threw (reported like a failed creation).
RT_EXPORT Object* constructObject(const QMetaObject* meta);
RT_EXPORT Object* create(const QString& className);  // nullptr when unknown or failed
// Runs the creation steps on a freshly built object; on failure deletes it
// and gives nullptr.
RT_EXPORT Object* completeCreate(Object* fresh);
template <class T> T* create() { return static_cast<T*>(completeCreate(new T)); }
RT_EXPORT bool destroy(Object* object);        // false when a step failed
RT_EXPORT bool isValid(const Object* object);  // not null and not destroyed

template <class T> struct ClassRegistrar {
    ClassRegistrar() { registerClass(&T::staticMetaObject, [] { return new T; }); }
};
#define RT_REGISTER_CLASS(T) static const ::rt::ClassRegistrar<T> rt_registrar_##T;

// Global functions by name ---------------------------------------------------

// Names compare case-insensitively; a second function under a taken name is
// refused with a warning (false) and the first stays.
using GlobalFunction = std::function<Value(const Args& args)>;
RT_EXPORT bool registerFunction(const QString& name, GlobalFunction function);
RT_EXPORT bool hasFunction(const QString& name);
RT_EXPORT std::optional<Value> callFunction(const QString& name, const Args& args = {});  // nothing if unknown

struct RT_EXPORT FunctionRegistrar {
    FunctionRegistrar(const char* name, GlobalFunction f) { registerFunction(QString::fromUtf8(name), std::move(f)); }
};
#define RT_REGISTER_FUNCTION(name, fn) static const ::rt::FunctionRegistrar rt_function_##name(#name, fn);

}  // namespace rt

Q_DECLARE_METATYPE(rt::Value)
Q_DECLARE_METATYPE(rt::Decimal)
