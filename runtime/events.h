// Typed events: a member function bound as an object's event handler, and an
// event raised with typed arguments and a typed result.
//
// bindEvent(source, "itemchanged", receiver, &Receiver::dw_2_itemchanged)
// attaches (Object::on) a handler to `source` that calls the member on
// `receiver` with the event's arguments; a later on() or bindEvent for the
// same event of the same source replaces it. The arguments convert by the
// rules of events called by name (object.h), through the same converter:
// missing trailing arguments get their type's empty value (0, "", a null
// date, a null Value, nullptr), surplus ones are dropped, an object of the
// wrong class passes as nullptr, and an argument that converts to no
// parameter type is a run-time error (reported through rt::systemError();
// the event answers a null value and the member is not called). The
// member's result converts back to the event's Value; a void member answers
// a null value. Const and non-const members both bind; the member takes the
// event's own arguments only (not the source). The handler goes before the
// source's own method of that name (object.h), so a member that extends the
// source's event calls that method itself, first.
//   Receiver gone: when the receiver is deleted or destroyed (rt::destroy)
// the handler stays attached but calls nothing, and the event answers a null
// value. The handler holds no reference that keeps either object alive.
//
// trigger<R>(object, "event", args...) converts each argument to a Value
// (the same types as results: int a Long, short an Integer, QString a
// String, Decimal a Decimal, a pointer to an Object class an Object ...),
// raises the event with Object::triggerEvent and converts its result to R by
// the parameter rules above. It gives std::optional<R>: nothing when the
// object is null or destroyed or has no such event (neither handler nor
// method), or when the result converts to no R (reported as a run-time
// error). trigger<void> gives true when the event ran and false when there
// was none to run. An exception inside the event is handled as for
// triggerEvent (a run-time error; the event's result is a null value, so R's
// empty value).
#pragma once

#include "runtime/export.h"
#include "runtime/object.h"

#include <QMetaType>
#include <QPointer>
#include <QVariant>
#include <concepts>
#include <cstddef>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace rt {

namespace detail {

// The conversions of events called by name, shared with Object.
// convert(): a value as a parameter type; false when it converts to none.
RT_EXPORT bool convert(const Value& value, QMetaType type, QVariant& out);
// argument(): args[index] as the parameter type, its empty value when index
// is past the end; throws the run-time error when the value converts to no
// such type (`event` names the event in that error).
RT_EXPORT QVariant argument(const Args& args, std::size_t index, QMetaType type, const QString& event);
// A result of the type back as a Value (void is not a type here).
RT_EXPORT Value result(QMetaType type, const void* data);
// Reports a result that converts to no R (see trigger).
RT_EXPORT void reportUnconvertibleResult(const QString& objectClass, const QString& event, QMetaType type);

template <class T> using Param = std::remove_cvref_t<T>;

// The parameter as C++ value out of the QVariant the converter made (a
// QVariant parameter is that variant itself).
template <class P> P unwrap(const QVariant& v)
{
    if constexpr (std::is_same_v<P, QVariant>)
        return v;
    else
        return *static_cast<const P*>(v.constData());
}

template <class T> Param<T> argumentAs(const Args& args, std::size_t index, const QString& event)
{
    using P = Param<T>;
    if constexpr (std::is_same_v<P, Value>)
        return index < args.size() ? args[index] : Value();   // what the converter gives, without a variant
    else
        return unwrap<P>(argument(args, index, QMetaType::fromType<P>(), event));
}

template <class T> Value toValue(T&& v)
{
    using P = Param<T>;
    if constexpr (std::is_same_v<P, Value>)
        return std::forward<T>(v);
    else if constexpr (std::is_convertible_v<P, const char*>)
        return Value(static_cast<const char*>(v));
    else if constexpr (std::is_pointer_v<P> && std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<P>>>)
        return Value(const_cast<Object*>(static_cast<const Object*>(v)));
    else
        return result(QMetaType::fromType<P>(), &v);
}

// A member function's class (const for a const member), result and
// parameters.
template <class M> struct Member;
template <class C, class R, class... A> struct Member<R (C::*)(A...)> {
    using Class = C;
    using Result = R;
    using Params = std::tuple<A...>;
};
template <class C, class R, class... A> struct Member<R (C::*)(A...) const> {
    using Class = const C;
    using Result = R;
    using Params = std::tuple<A...>;
};

template <class Receiver, class M, class... A, std::size_t... I>
Value invokeMember(Receiver* receiver, M member, const Args& args, const QString& event, std::tuple<A...>*,
                   std::index_sequence<I...>)
{
    // Every argument converts before the call (left to right): a failed one
    // calls nothing.
    std::tuple<Param<A>...> converted{argumentAs<A>(args, I, event)...};
    if constexpr (std::is_void_v<typename Member<M>::Result>) {
        (receiver->*member)(std::get<I>(converted)...);
        return Value();
    } else {
        return toValue((receiver->*member)(std::get<I>(converted)...));
    }
}

}  // namespace detail

// Binds `member` of `receiver` as the handler of `event` on `source` (rules
// above). Nothing happens when source is null or destroyed.
template <class Receiver, class M>
    requires std::is_member_function_pointer_v<M> && std::derived_from<Receiver, QObject>
             && std::derived_from<Receiver, std::remove_const_t<typename detail::Member<M>::Class>>
void bindEvent(Object* source, const QString& event, Receiver* receiver, M member)
{
    if (!isValid(source))
        return;
    using Params = typename detail::Member<M>::Params;
    QPointer<Receiver> guard(receiver);
    source->on(event, [guard, member, event](Object*, const Args& args) -> Value {
        Receiver* target = guard.data();
        if (!target)
            return Value();
        if constexpr (std::derived_from<Receiver, Object>) {
            if (!isValid(target))
                return Value();
        }
        return detail::invokeMember(target, member, args, event, static_cast<Params*>(nullptr),
                                    std::make_index_sequence<std::tuple_size_v<Params>>());
    });
}

template <class R, class... A> auto trigger(Object* object, const QString& event, A&&... args)
{
    using Answer = std::conditional_t<std::is_void_v<R>, bool, std::optional<R>>;
    if (!isValid(object))
        return Answer();
    const QPointer<Object> guard(object);   // the event may delete it
    const std::optional<Value> answer = object->triggerEvent(event, Args{detail::toValue(std::forward<A>(args))...});
    if constexpr (std::is_void_v<R>) {
        return answer.has_value();
    } else {
        if (!answer)
            return Answer();
        const QMetaType type = QMetaType::fromType<R>();
        QVariant v;
        if (!detail::convert(*answer, type, v)) {
            detail::reportUnconvertibleResult(guard ? guard->className() : QString(), event, type);
            return Answer();
        }
        return Answer(detail::unwrap<R>(v));
    }
}

}  // namespace rt
