/*
 * Runs objects and functions by name. Process-wide tables map lower-case names to classes and
 * global functions, and a set of live pointers decides what isValid() answers. Creation goes from
 * the factory through platformCreate() to the constructor event; destruction goes through
 * platformDestroy() and the destructor event to deletion. Both raise their events through
 * Object::call(), which also serves triggerEvent() and so posted events and dynamic calls.
 * Exceptions end here as system errors, except Unwinding, which is passed on to the caller.
 */
#include "runtime/object.h"

#include "runtime/application.h"
#include "runtime/events.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaMethod>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <climits>
#include <exception>
#include <vector>

namespace rt {

namespace {

// The registries live on the heap and are never freed: objects and static
// registrars of libraries may run during static destruction, in any order.
QSet<const Object*>& liveObjects()
{
    static auto* live = new QSet<const Object*>;
    return *live;
}

// The meta pointer tells a repeated registration of one class from a second class under the same
// name.
struct ClassEntry {
    const QMetaObject* meta = nullptr;
    Factory factory;
};

QHash<QString, ClassEntry>& classes()   // by lower-case name
{
    static auto* map = new QHash<QString, ClassEntry>;
    return *map;
}

struct FunctionEntry {
    QString name;   // as registered
    GlobalFunction function;
};

QHash<QString, FunctionEntry>& functions()   // by lower-case name
{
    static auto* map = new QHash<QString, FunctionEntry>;
    return *map;
}

// Invokable methods of a class by lower-case name, most-derived first.
using MethodTable = QHash<QString, std::vector<int>>;

// Built on the first lookup for a class and then kept. The reference points into the cache, where
// a later insertion may move it, so use it before asking for another class.
const MethodTable& methodTable(const QMetaObject* meta)
{
    static auto* cache = new QHash<const QMetaObject*, MethodTable>;
    auto it = cache->constFind(meta);
    if (it != cache->constEnd())
        return *it;
    MethodTable table;
    const int first = QObject::staticMetaObject.methodCount();   // QObject's own slots never match
    // A meta-object numbers inherited methods before its own, so counting down puts the
    // most-derived ones first.
    for (int i = meta->methodCount() - 1; i >= first; --i) {
        const QMetaMethod m = meta->method(i);
        if (m.methodType() == QMetaMethod::Signal)
            continue;
        table[QString::fromLatin1(m.name()).toLower()].push_back(i);
    }
    return *cache->insert(meta, std::move(table));
}

// The method an event of argc arguments runs, or -1 (rules in object.h).
int pickMethod(const QMetaObject* meta, const QString& name, int argc)
{
    const MethodTable& table = methodTable(meta);
    auto it = table.constFind(name.toLower());
    if (it == table.constEnd())
        return -1;
    // For 2 arguments and methods taking 0, 1 and 4, above ends as the one with 4 and below as the
    // one with 1; above wins and two parameters are filled in. belowCount starts at -1 so that a
    // method without parameters can qualify.
    int above = -1, aboveCount = INT_MAX, below = -1, belowCount = -1;
    for (int index : *it) {
        const int n = meta->method(index).parameterCount();
        if (n == argc)
            return index;
        // The comparisons are strict, so among methods with equal counts the first one seen, the
        // most derived, stays.
        if (n > argc && n < aboveCount) {
            above = index;
            aboveCount = n;
        } else if (n < argc && n > belowCount) {
            below = index;
            belowCount = n;
        }
    }
    return above >= 0 ? above : below;
}

// Makes name lookups (QMetaType::fromName) find our types.
[[maybe_unused]] const bool typesRegistered = [] {
    qRegisterMetaType<Value>();
    qRegisterMetaType<Decimal>();
    return true;
}();

// Reports an exception that left a step of an object as a system error.
void reportException(std::exception_ptr error, const QString& object, const QString& where)
{
    int number = int(RuntimeError::UnhandledException);
    QString text;
    // Rethrowing lets the catch clauses sort the error by type. The first clause that fits wins,
    // so the specific ones stand before std::exception.
    try {
        std::rethrow_exception(error);
    } catch (const DecimalDivideByZero& e) {
        number = int(RuntimeError::DivideByZero);
        text = QString::fromUtf8(e.what());
    } catch (const DecimalOverflow& e) {
        number = int(RuntimeError::NumericOverflow);
        text = QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("unknown exception");
    }
    systemError(number, text, QString(), object, where, 0);
}

// Runs one step, turning an exception into a system error and a failure.
template <class F> bool runStep(F&& step, const Object* object, const QString& where)
{
    try {
        return step();
    } catch (const Unwinding&) {
        // Without this clause the catch-all below would swallow Unwinding and report it as an
        // error.
        throw;
    } catch (...) {
        reportException(std::current_exception(), object->className(), where);
        return false;
    }
}

}  // namespace

// State shared by on(), call() and destroy(). lastName and lastHandler are a one-entry cache over
// handlers; eventDepth and pendingDelete together decide whether destroy() or call() deletes the
// object.
struct Object::Impl {
    // By lower-case event name; shared so that a call keeps its handler
    // while the handler replaces or detaches itself.
    QHash<QString, std::shared_ptr<const Handler>> handlers;
    // The last name call() looked up, exactly as given, and its handler
    // (null for none): an event raised over and over is looked up once.
    // on() forgets it.
    QString lastName;
    std::shared_ptr<const Handler> lastHandler;
    int eventDepth = 0;                 // events of this object running through call()
    // Turns away a nested destroy(). It is cleared when a step fails, so that the destruction can
    // be tried again.
    bool destroying = false;            // inside destroy()
    bool pendingDelete = false;         // destroyed inside its own event
};

Object::Object(QObject* parent)
    : QObject(parent), impl_(std::make_unique<Impl>())
{
    // The object counts as live before its creation steps run, so events triggered during them
    // pass the isValid() test.
    liveObjects().insert(this);
}

Object::~Object()
{
    // After a successful destroy() the pointer is already gone and this does nothing. It matters
    // for plain delete, deletion by a parent and a failed creation.
    liveObjects().remove(this);
}

QString classNameOf(const QMetaObject* meta)
{
    if (!meta)
        return {};
    // Starting at the class's own offset leaves out inherited entries, so a descendant that
    // declares no name does not answer to its ancestor's.
    for (int i = meta->classInfoOffset(); i < meta->classInfoCount(); ++i) {
        const QMetaClassInfo info = meta->classInfo(i);
        if (qstrcmp(info.name(), "name") == 0)
            return QString::fromUtf8(info.value());
    }
    const QString name = QString::fromLatin1(meta->className());
    // In "a::b::n_tr" the last "::" is at 4, so the name starts at 6: "n_tr".
    const qsizetype cut = name.lastIndexOf(QLatin1String("::"));
    return cut < 0 ? name : name.mid(cut + 2);
}

QString Object::className() const
{
    return classNameOf(metaObject());
}

QStringList Object::ancestry() const
{
    QStringList chain;
    // Stops before Object itself, while isA() goes one step further and accepts it.
    for (const QMetaObject* m = metaObject(); m && m != &Object::staticMetaObject; m = m->superClass())
        chain << classNameOf(m);
    return chain;
}

bool Object::isA(const QString& name) const
{
    for (const QMetaObject* m = metaObject(); m && m != &QObject::staticMetaObject; m = m->superClass()) {
        if (classNameOf(m).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void Object::on(const QString& event, Handler handler)
{
    // The cache may hold this very event; kept, it would make call() go on running the old
    // handler, or none.
    impl_->lastName = QString();
    impl_->lastHandler.reset();
    if (handler)
        impl_->handlers.insert(event.toLower(), std::make_shared<const Handler>(std::move(handler)));
    else
        impl_->handlers.remove(event.toLower());
}

void Object::onCall(const QString& event, std::function<void()> action)
{
    // Wrapped in the lambda below, an empty action would count as a handler: it would hide a
    // method of that name and throw when run.
    if (!action) {
        on(event, Handler());
        return;
    }
    on(event, [action = std::move(action)](Object*, const Args&) {
        action();
        return Value();
    });
}

bool Object::hasEvent(const QString& event) const
{
    // The count 0 does not narrow the answer, since pickMethod() falls back to a method of the
    // name with any number of parameters.
    return impl_->handlers.contains(event.toLower()) || pickMethod(metaObject(), event, 0) >= 0;
}

std::optional<Value> Object::triggerEvent(const QString& event, const Args& args)
{
    // Turns away an object that is destroyed but still waiting for its running event to return.
    // completeCreate() and destroy() use call() directly because they need its failed flag.
    if (!isValid(this))
        return std::nullopt;
    return call(event, args, nullptr);
}

std::optional<Value> Object::dynamicCall(const QString& function, const Args& args)
{
    return triggerEvent(function, args);
}

// The event name and arguments are copied into the queued call. Validity is tested again when it
// runs, since the object may be destroyed in between.
void Object::postEvent(const QString& event, const Args& args)
{
    if (!isValid(this))
        return;
    // Queued on this object: Qt drops it when the object is deleted first.
    QMetaObject::invokeMethod(
        this, [this, event, args] { triggerEvent(event, args); }, Qt::QueuedConnection);
}

// No value means that neither a handler nor a method exists, and *failed is then left alone, so
// callers set it to false first. An event that threw gives a null Value and *failed true.
std::optional<Value> Object::call(const QString& name, const Args& args, bool* failed)
{
    // Null marks an empty cache. It needs its own test because a null and an empty QString compare
    // equal.
    if (impl_->lastName.isNull() || name != impl_->lastName) {
        impl_->lastHandler = impl_->handlers.value(name.toLower());
        impl_->lastName = name;
    }
    // This copy keeps the handler alive even when the handler deletes the object, and the cache
    // with it.
    const std::shared_ptr<const Handler> handler = impl_->lastHandler;
    int index = -1;
    if (!handler) {
        index = pickMethod(metaObject(), name, int(args.size()));
        if (index < 0)
            return std::nullopt;
    }

    // Turns null when the event deletes this object; after the event, no member may be touched
    // before testing it.
    QPointer<Object> self(this);
    ++impl_->eventDepth;
    Value result;
    bool ok = true;
    try {
        if (handler) {
            result = (*handler)(this, args);
        } else {
            const QMetaMethod method = metaObject()->method(index);
            const int n = method.parameterCount();
            std::vector<QVariant> params(n);
            // The layout metacall expects: argv[0] receives the result and argv[1] to argv[n]
            // point at the arguments. They point into params, which must not be resized from here
            // on.
            std::vector<void*> argv(n + 1, nullptr);
            // A QVariant parameter or result is passed as the variant itself.
            const auto slot = [](QVariant& v, QMetaType type) -> void* {
                return type.id() == QMetaType::QVariant ? static_cast<void*>(&v) : v.data();
            };
            for (int i = 0; i < n; ++i) {
                const QMetaType type = method.parameterMetaType(i);
                // The index may run past args when the chosen method has more parameters; surplus
                // arguments are never reached, as the loop stops at n.
                params[i] = detail::argument(args, std::size_t(i), type, name);
                argv[i + 1] = slot(params[i], type);
            }
            const QMetaType returnType = method.returnMetaType();
            QVariant ret;
            // For a void method argv[0] stays null and the result remains a null Value.
            if (returnType.isValid() && returnType.id() != QMetaType::Void) {
                if (returnType.id() != QMetaType::QVariant)
                    ret = QVariant(returnType);
                argv[0] = slot(ret, returnType);
            }
            QMetaObject::metacall(this, QMetaObject::InvokeMetaMethod, index, argv.data());
            if (argv[0])
                result = detail::result(returnType, argv[0]);
        }
    } catch (const Unwinding&) {
        // The rethrow skips the ending below, so the countdown and a pending deletion are done
        // here too. A null self stops the test before impl_ is read.
        if (self && --impl_->eventDepth == 0 && impl_->pendingDelete)
            delete this;
        throw;
    } catch (...) {
        ok = false;
        result = Value();
        // The event may have deleted the object before it threw, and then its class name can no
        // longer be asked for.
        reportException(std::current_exception(), self ? className() : QString(), name);
    }
    // Set before the test of self, because destroy() reads the outcome even when the object is
    // gone.
    if (failed)
        *failed = !ok;
    if (!self)   // deleted by its own event
        return result;
    // Destroyed at depth 2, the object survives the inner return (depth 1) and is deleted by the
    // outer one (depth 0). The destructor event also passes here, but destroy() sets pendingDelete
    // only after it.
    if (--impl_->eventDepth == 0 && impl_->pendingDelete)
        delete this;
    return result;
}

// Class registry -----------------------------------------------------------

bool registerClass(const QMetaObject* meta, Factory factory)
{
    if (!meta || !factory)
        return false;
    const QString name = classNameOf(meta);
    auto it = classes().constFind(name.toLower());
    if (it != classes().constEnd()) {
        if (it->meta != meta)
            qWarning("rt: class %s is already registered (as %s); the second one is ignored",
                     meta->className(), it->meta->className());
        return false;
    }
    classes().insert(name.toLower(), ClassEntry{meta, std::move(factory)});
    return true;
}

const QMetaObject* findClass(const QString& className)
{
    auto it = classes().constFind(className.toLower());
    return it == classes().constEnd() ? nullptr : it->meta;
}

QStringList registeredClasses()
{
    QStringList names;
    for (const ClassEntry& e : std::as_const(classes()))
        names << classNameOf(e.meta);
    // The hash has no fixed order, so sorting keeps the list the same from run to run.
    names.sort(Qt::CaseInsensitive);
    return names;
}

Object* completeCreate(Object* fresh)
{
    if (!fresh)
        return nullptr;
    if (!runStep([fresh] { return fresh->platformCreate(); }, fresh, QStringLiteral("create"))) {
        delete fresh;
        return nullptr;
    }
    // If the constructor event deletes or destroys the object, call() has normally deleted it by
    // the time it returns, and guard is null.
    QPointer<Object> guard(fresh);
    bool failed = false;
    fresh->call(QStringLiteral("constructor"), {}, &failed);
    if (!guard)
        return nullptr;
    // Still present but invalid means that an event further out holds off the deletion. That event
    // will delete the object, so it must not be deleted here.
    if (!isValid(fresh))   // destroyed by its own constructor
        return nullptr;
    if (failed) {
        delete fresh;
        return nullptr;
    }
    return fresh;
}

Object* constructObject(const QMetaObject* meta)
{
    if (!meta)
        return nullptr;
    auto it = classes().constFind(classNameOf(meta).toLower());
    // The name must lead back to this same meta-object. A class refused because its name was taken
    // would otherwise be built by the first class's factory.
    if (it == classes().constEnd() || it->meta != meta) {
        qWarning("rt: class %s is not registered", meta->className());
        return nullptr;
    }
    Object* fresh = nullptr;
    try {
        fresh = it->factory();
    } catch (const Unwinding&) {
        throw;
    } catch (...) {
        reportException(std::current_exception(), classNameOf(meta), QStringLiteral("create"));
        return nullptr;
    }
    return fresh;
}

// completeCreate() hands a null on, so a failure in either half gives nullptr.
Object* createObject(const QMetaObject* meta) { return completeCreate(constructObject(meta)); }

Object* create(const QString& className)
{
    const QMetaObject* meta = findClass(className);
    return meta ? createObject(meta) : nullptr;
}

// The object stays in the live set until both steps have succeeded, so its destructor event can
// still trigger events on it, and a failed step leaves it valid.
bool destroy(Object* object)
{
    if (!isValid(object) || object->impl_->destroying)
        return false;
    Object::Impl* d = object->impl_.get();
    d->destroying = true;
    if (!runStep([object] { return object->platformDestroy(); }, object, QStringLiteral("destroy"))) {
        d->destroying = false;
        return false;
    }
    // d points into the object, so after the event it may be used only once guard shows that the
    // object still exists.
    QPointer<Object> guard(object);
    bool failed = false;
    object->call(QStringLiteral("destructor"), {}, &failed);
    // The event deleted the object itself, and ~Object() took it off the live set; only the
    // event's outcome is left to report.
    if (!guard)
        return !failed;
    if (failed) {   // the destruction fails here; the object stays usable
        d->destroying = false;
        return false;
    }
    liveObjects().remove(object);
    if (d->eventDepth > 0)
        d->pendingDelete = true;   // deleted when its running event returns
    else
        delete object;
    return true;
}

bool isValid(const Object* object)
{
    // The pointer is compared but never followed, so a pointer to a deleted object may be asked
    // about.
    return object && liveObjects().contains(object);
}

// Global functions ---------------------------------------------------------

bool registerFunction(const QString& name, GlobalFunction function)
{
    if (name.isEmpty() || !function)
        return false;
    const QString key = name.toLower();
    if (functions().contains(key)) {
        qWarning("rt: global function %s is already registered; the second one is ignored",
                 qUtf8Printable(name));
        return false;
    }
    functions().insert(key, FunctionEntry{name, std::move(function)});
    return true;
}

bool hasFunction(const QString& name)
{
    return functions().contains(name.toLower());
}

std::optional<Value> callFunction(const QString& name, const Args& args)
{
    auto it = functions().constFind(name.toLower());
    if (it == functions().constEnd())
        return std::nullopt;
    const GlobalFunction function = it->function;   // the table may change during the call
    try {
        return function(args);
    } catch (const Unwinding&) {
        throw;
    } catch (...) {
        reportException(std::current_exception(), QString(), name);
        // A null Value says that the function failed; nullopt is kept for an unknown name.
        return Value();
    }
}

}  // namespace rt
