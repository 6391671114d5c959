// Object: the root of every application class, with two-phase life, events
// called by name, and creation by class name.
//
// Classes are QObjects: the class name is the C++ class name, the ancestor
// chain is the meta-object chain. A class that may be created by name is
// listed with RT_REGISTER_CLASS(T) in its .cpp; a library's registrations run
// when the library is loaded.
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
#pragma once

#include "runtime/value.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

namespace rt {

class Object : public QObject {
    Q_OBJECT
public:
    explicit Object(QObject* parent = nullptr);
    ~Object() override;

    QString className() const;                  // e.g. "n_tr"
    bool isA(const QString& className) const;   // this class or a descendant; case-insensitive
    QStringList ancestry() const;               // own class first, up to "rt::Object" excluded

    using Handler = std::function<Value(Object* self, const Args& args)>;
    void on(const QString& event, Handler handler);

    // The event's result, or nothing when the object has no such event.
    std::optional<Value> triggerEvent(const QString& event, const Args& args = {});
    void postEvent(const QString& event, const Args& args = {});
    bool hasEvent(const QString& event) const;

    // Calls an object function by name, like triggerEvent; for the by-name
    // calls between libraries.
    std::optional<Value> dynamicCall(const QString& function, const Args& args = {});

protected:
    // The runtime class's own creation and destruction steps; false fails
    // the creation or destruction before the event is raised.
    virtual bool platformCreate() { return true; }
    virtual bool platformDestroy() { return true; }

private:
    friend Object* createObject(const QMetaObject*);
    friend bool destroy(Object*);
    struct Private;
    Private* d_;
};

// Class registry -----------------------------------------------------------

using Factory = std::function<Object*()>;
void registerClass(const QMetaObject* meta, Factory factory);
const QMetaObject* findClass(const QString& className);   // case-insensitive; nullptr if unknown
QStringList registeredClasses();

Object* createObject(const QMetaObject* meta);
Object* create(const QString& className);                 // nullptr when unknown or failed
template <class T> T* create() { return static_cast<T*>(createObject(&T::staticMetaObject)); }
bool destroy(Object* object);                             // false when a step failed
bool isValid(const Object* object);                       // not null and not destroyed

template <class T> struct ClassRegistrar {
    ClassRegistrar() { registerClass(&T::staticMetaObject, [] { return new T; }); }
};
#define RT_REGISTER_CLASS(T) static const ::rt::ClassRegistrar<T> rt_registrar_##T;

// Global functions by name ---------------------------------------------------

using GlobalFunction = std::function<Value(const Args& args)>;
void registerFunction(const QString& name, GlobalFunction function);
bool hasFunction(const QString& name);
std::optional<Value> callFunction(const QString& name, const Args& args = {});  // nothing if unknown

struct FunctionRegistrar {
    FunctionRegistrar(const char* name, GlobalFunction f) { registerFunction(QString::fromUtf8(name), std::move(f)); }
};
#define RT_REGISTER_FUNCTION(name, fn) static const ::rt::FunctionRegistrar rt_function_##name(#name, fn);

}  // namespace rt
