/*
 * Converts between Value and the C++ types a QMetaType describes, in both directions. Inbound,
 * argument() picks one entry of the argument list and convert() turns it into a QVariant, from
 * which the header's templates read the bare C++ value. Outbound, result() wraps what a member
 * returned as a Value. Both directions try the built-in type ids first, then Value and Decimal,
 * then QObject pointers, and leave the rest to QVariant. Nothing is kept between calls but two
 * cached type descriptors.
 */
#include "runtime/events.h"

#include "runtime/application.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <climits>
#include <stdexcept>

namespace rt::detail {

namespace {

// Value and Decimal get their type ids at run time, so they cannot be case labels; the converters
// compare against these cached descriptors after the switch.
const QMetaType& valueType()
{
    static const QMetaType t = QMetaType::fromType<Value>();
    return t;
}

const QMetaType& decimalType()
{
    static const QMetaType t = QMetaType::fromType<Decimal>();
    return t;
}

// Saturates instead of failing: when the conversion throws DecimalOverflow, the sign picks the
// nearer end of the 64-bit range.
qint64 toInt64(const Value& v)
{
    try {
        return v.toDecimal().toLongLong();
    } catch (const DecimalOverflow&) {
        return v.toDecimal().sign() < 0 ? LLONG_MIN : LLONG_MAX;
    }
}

}  // namespace

// On true, `out` holds exactly `type` (or is the variant itself for QVariant). unwrap() casts its
// storage without a check, so a new case must keep to this. On false, `out` is untouched.
bool convert(const Value& v, QMetaType type, QVariant& out)
{
    switch (type.id()) {
    case QMetaType::Int: out = QVariant::fromValue(int(v.toLong())); return true;
    case QMetaType::Short: out = QVariant::fromValue(short(v.toInteger())); return true;
    // The cast keeps the low 16 bits: 70000 arrives as 4464.
    case QMetaType::UShort: out = QVariant::fromValue(ushort(v.toLong())); return true;
    case QMetaType::UInt: out = QVariant::fromValue(uint(v.toULong())); return true;
    case QMetaType::Long: out = QVariant::fromValue(long(toInt64(v))); return true;
    case QMetaType::ULong: out = QVariant::fromValue(ulong(toInt64(v))); return true;
    case QMetaType::LongLong: out = QVariant::fromValue(qint64(toInt64(v))); return true;
    case QMetaType::ULongLong: out = QVariant::fromValue(quint64(toInt64(v))); return true;
    case QMetaType::Double: out = QVariant::fromValue(v.toDouble()); return true;
    case QMetaType::Float: out = QVariant::fromValue(float(v.toDouble())); return true;
    case QMetaType::Bool: out = QVariant::fromValue(v.toBool()); return true;
    case QMetaType::QString: out = QVariant::fromValue(v.toString()); return true;
    case QMetaType::QDate: out = QVariant::fromValue(v.toDate()); return true;
    case QMetaType::QTime: out = QVariant::fromValue(v.toTime()); return true;
    case QMetaType::QDateTime: out = QVariant::fromValue(v.toDateTime()); return true;
    case QMetaType::QByteArray: out = QVariant::fromValue(v.toBlob()); return true;
    case QMetaType::QVariant: out = v.toVariant(); return true;   // the parameter is this variant itself
    default: break;
    }
    if (type == valueType()) {
        out = QVariant::fromValue(v);
        return true;
    }
    if (type == decimalType()) {
        out = QVariant::fromValue(v.toDecimal());
        return true;
    }
    if (type.flags() & QMetaType::PointerToQObject) {
        QObject* object = v.toObject();
        // inherits() also accepts the class itself. A mismatch still returns true, so the member
        // is called with nullptr instead of the event failing.
        if (object && type.metaObject() && !object->metaObject()->inherits(type.metaObject())) {
            qWarning("rt: an object of class %s passed where %s is expected; null passed",
                     object->metaObject()->className(), type.metaObject()->className());
            object = nullptr;
        }
        // A Q_OBJECT class has QObject as its first base, so the pointer
        // value is the same for every class of the chain.
        out = QVariant(type, &object);
        return true;
    }
    // QVariant::convert() clears the variant when it fails, so it works on a local one and `out`
    // changes only on success.
    QVariant variant = v.toVariant();
    if (variant.convert(type)) {
        out = std::move(variant);
        return true;
    }
    return false;
}

QVariant argument(const Args& args, std::size_t index, QMetaType type, const QString& event)
{
    // QVariant(type) holds a default-constructed value, such as 0 or nullptr, which unwrap() can
    // read.
    if (index >= args.size())
        return type.id() == QMetaType::QVariant ? QVariant() : QVariant(type);   // the type's empty value
    QVariant out;
    // The message counts from one: index 0 is reported as argument 1. invokeMember() converts
    // every argument before its call, so this throw leaves the member uncalled.
    if (!convert(args[index], type, out))
        throw std::invalid_argument(QStringLiteral("argument %1 of %2 cannot become %3")
                                        .arg(index + 1).arg(event, QString::fromLatin1(type.name()))
                                        .toStdString());
    return out;
}

// `data` must point to a live object of exactly `type`, as each branch casts it unchecked.
Value result(QMetaType type, const void* data)
{
    switch (type.id()) {
    case QMetaType::Int: return Value(*static_cast<const int*>(data));
    // Through the int constructor a short would come out as a Long; the named factory keeps it an
    // Integer.
    case QMetaType::Short: return Value::integer(*static_cast<const short*>(data));
    case QMetaType::UShort: return Value::uinteger(*static_cast<const ushort*>(data));
    case QMetaType::UInt: return Value::ulong(*static_cast<const uint*>(data));
    case QMetaType::Long: return Value(qint64(*static_cast<const long*>(data)));
    case QMetaType::LongLong: return Value(*static_cast<const qint64*>(data));
    case QMetaType::Double: return Value(*static_cast<const double*>(data));
    case QMetaType::Float: return Value::real(*static_cast<const float*>(data));
    case QMetaType::Bool: return Value(*static_cast<const bool*>(data));
    case QMetaType::QString: return Value(*static_cast<const QString*>(data));
    case QMetaType::QDate: return Value(*static_cast<const QDate*>(data));
    case QMetaType::QTime: return Value(*static_cast<const QTime*>(data));
    case QMetaType::QDateTime: return Value(*static_cast<const QDateTime*>(data));
    case QMetaType::QByteArray: return Value(*static_cast<const QByteArray*>(data));
    case QMetaType::QVariant: return Value::fromVariant(*static_cast<const QVariant*>(data));
    default: break;
    }
    if (type == valueType())
        return *static_cast<const Value*>(data);
    if (type == decimalType())
        return Value(*static_cast<const Decimal*>(data));
    // `data` is the address of the pointer, not of the object. A QObject that is no Object becomes
    // a null pointer in the cast.
    if (type.flags() & QMetaType::PointerToQObject)
        return Value(qobject_cast<Object*>(*static_cast<QObject* const*>(data)));
    return Value::fromVariant(QVariant(type, data));
}

// Only reports; trigger() then returns its empty optional. `objectClass` is empty when the event
// deleted its object.
void reportUnconvertibleResult(const QString& objectClass, const QString& event, QMetaType type)
{
    systemError(int(RuntimeError::UnhandledException),
                QStringLiteral("the result of %1 cannot become %2").arg(event, QString::fromLatin1(type.name())),
                QString(), objectClass, event, 0);
}

}  // namespace rt::detail
