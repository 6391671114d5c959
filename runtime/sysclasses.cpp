/*
 * Implements the nonvisual system classes in two groups. Timing, the context objects and the
 * dynamic SQL areas do real work: they drive a QTimer, read the Qt application and the
 * environment, or hold descriptions and values for their callers. The rest have no platform
 * facility behind them, so their methods check at most their arguments, empty their output
 * parameters and return a failure code. Automation calls take a longer path: failCall() raises an
 * event on the object, and the handler's choice, left in the OleCalls members, decides the
 * outcome.
 */
#include "runtime/sysclasses.h"

#include "runtime/application.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QVersionNumber>
#include <cmath>
#include <limits>

namespace rt {

// OleCalls has no line here because it is a plain mixin and not an Object.
RT_REGISTER_CLASS(Service)
RT_REGISTER_CLASS(TraceTree)
RT_REGISTER_CLASS(Timing)
RT_REGISTER_CLASS(ContextInformation)
RT_REGISTER_CLASS(ContextKeyword)
RT_REGISTER_CLASS(DynamicDescriptionArea)
RT_REGISTER_CLASS(DynamicStagingArea)
RT_REGISTER_CLASS(InternetResult)
RT_REGISTER_CLASS(Inet)
RT_REGISTER_CLASS(MailSession)
RT_REGISTER_CLASS(OleObject)
RT_REGISTER_CLASS(OleStorage)
RT_REGISTER_CLASS(OleStream)
RT_REGISTER_CLASS(Pipeline)

// TraceTree -----------------------------------------------------------------

int TraceTree::setTraceFileName(const QString& fileName)
{
    // isFile() also refuses a directory. A refused name leaves the previously accepted one in
    // place.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return -1;
    fileName_ = fileName;
    return 0;
}

int TraceTree::buildModel()
{
    return -2;
}

int TraceTree::destroyModel()
{
    return -2;
}

// Timing ----------------------------------------------------------------------

Timing::Timing(QObject* parent) : Object(parent)
{
    timer_.setTimerType(Qt::PreciseTimer);
    // Passing this as the context ends the connection with the object. The isValid() test covers a
    // timeout that arrives while the QObject still exists but no longer counts as valid.
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (isValid(this))
            triggerEvent(QStringLiteral("timer"));
    });
}

int Timing::start(double interval)
{
    // QTimer counts whole milliseconds in an int.
    constexpr double maxSeconds = std::numeric_limits<int>::max() / 1000.0;
    // The range is checked before the conversion because casting an oversized double to int is
    // undefined; the limit is 2147483.647 seconds. NaN fails isfinite(). A refused interval leaves
    // a running timer and interval_ as they were.
    if (!std::isfinite(interval) || interval <= 0 || interval > maxSeconds)
        return -1;
    // 1.5 gives 1500 ms. 0.0004 rounds to 0 and is raised to 1, since a QTimer interval of 0 would
    // fire on every pass of the event loop.
    const int ms = qMax(1, int(std::llround(interval * 1000.0)));
    // Keeps the seconds as requested, not the rounded milliseconds, so interval() returns what the
    // caller passed. stop() does not reset it.
    interval_ = interval;
    timer_.start(ms);
    return 1;
}

int Timing::stop()
{
    if (!timer_.isActive())
        return -1;
    timer_.stop();
    return 1;
}

bool Timing::platformDestroy()
{
    timer_.stop();
    return true;
}

// ContextInformation ------------------------------------------------------------

namespace {

int versionPart(int index)
{
    // Parsed afresh on each call, so a version set later is picked up. "2.5" gives 2, 5 and 0; an
    // empty version has no segments and gives 0 for every part.
    const QVersionNumber v = QVersionNumber::fromString(QCoreApplication::applicationVersion());
    return index < v.segmentCount() ? v.segmentAt(index) : 0;
}

}  // namespace

QString ContextInformation::name() const
{
    return QCoreApplication::applicationName();
}

QString ContextInformation::companyName() const
{
    return QCoreApplication::organizationName();
}

QString ContextInformation::versionName() const
{
    return QCoreApplication::applicationVersion();
}

int ContextInformation::majorVersion() const
{
    return versionPart(0);
}

int ContextInformation::minorVersion() const
{
    return versionPart(1);
}

int ContextInformation::fixesVersion() const
{
    return versionPart(2);
}

// ContextKeyword -------------------------------------------------------------------

int ContextKeyword::getContextKeywords(const QString& keyword, QStringList& values) const
{
    // Cleared before the keyword is checked, so that a caller ignoring -1 finds no values from an
    // earlier call.
    values.clear();
    if (keyword.isEmpty())
        return -1;
    const QByteArray name = keyword.toLocal8Bit();
    // Testing for set rather than non-empty keeps two cases apart: a variable set to an empty text
    // gives one empty value and 1, an unset one gives 0.
    if (qEnvironmentVariableIsSet(name.constData()))
        values << qEnvironmentVariable(name.constData());
    return int(values.size());
}

// DynamicDescriptionArea ------------------------------------------------------------

QList<Type> DynamicDescriptionArea::inParmTypes() const
{
    QList<Type> types;
    for (const Value& v : inputs_)
        types << v.type();
    return types;
}

QList<Type> DynamicDescriptionArea::outParmTypes() const
{
    QList<Type> types;
    for (const Value& v : outputs_)
        types << v.type();
    return types;
}

void DynamicDescriptionArea::describeInputs(const QList<Type>& types)
{
    // Values set for the previous statement are dropped, so describe the inputs first and call
    // setDynamicParm() afterwards.
    inputs_.clear();
    for (Type t : types)
        inputs_.push_back(Value::null(t));
}

void DynamicDescriptionArea::setOutputs(const Args& values)
{
    outputs_ = values;
}

int DynamicDescriptionArea::setDynamicParm(int index, const Value& value)
{
    // Indexes are 1-based: with two inputs, 1 and 2 reach elements 0 and 1, while 0 and 3 give -1.
    // The test must precede the cast to size_t, which would turn a negative index into a huge one.
    if (index < 1 || index > numInputs())
        return -1;
    Value& slot = inputs_[size_t(index - 1)];
    // An input described as Any has no fixed type to convert to, so it takes the value as it
    // comes.
    slot = slot.type() == Type::Any ? value : value.convert(slot.type());
    return 1;
}

Value DynamicDescriptionArea::inputValue(int index) const
{
    if (index < 1 || index > numInputs())
        return {};
    return inputs_[size_t(index - 1)];
}

Value DynamicDescriptionArea::getDynamicValue(int index) const
{
    if (index < 1 || index > numOutputs())
        return {};
    return outputs_[size_t(index - 1)];
}

// DynamicStagingArea -----------------------------------------------------------------

void DynamicStagingArea::prepare(const QString& statement, Transaction* transaction)
{
    // The transaction is held by plain pointer and not owned. clear() comes through here with an
    // empty text and nullptr.
    statement_ = statement;
    transaction_ = transaction;
}

// Inet -------------------------------------------------------------------------------

int Inet::getUrl(const QString& url, InternetResult*)
{
    // Trimming makes a URL of blanks count as empty.
    return url.trimmed().isEmpty() ? InvalidUrl : CannotConnect;
}

int Inet::postUrl(const QString& url, const QByteArray&, const QString&, quint32, InternetResult*)
{
    return url.trimmed().isEmpty() ? InvalidUrl : CannotConnect;
}

int Inet::hyperlinkToUrl(const QString& url)
{
    return url.trimmed().isEmpty() ? InvalidUrl : CannotConnect;
}

// MailSession ---------------------------------------------------------------------------

MailReturnCode MailSession::mailLogon(const QString&, const QString&)
{
    return MailReturnCode::LoginFailure;
}

MailReturnCode MailSession::mailLogoff()
{
    return MailReturnCode::Failure;
}

MailReturnCode MailSession::mailSend(const QString&, const QString&, const QStringList&)
{
    return MailReturnCode::Failure;
}

MailReturnCode MailSession::mailGetMessages(QStringList& messageIds)
{
    messageIds.clear();
    return MailReturnCode::Failure;
}

MailReturnCode MailSession::mailReadMessage(const QString&, QString& subject, QString& text)
{
    subject.clear();
    text.clear();
    return MailReturnCode::Failure;
}

MailReturnCode MailSession::mailDeleteMessage(const QString&)
{
    return MailReturnCode::Failure;
}

// OleObject ---------------------------------------------------------------------------------

int OleObject::connectToNewObject(const QString& className)
{
    return className.trimmed().isEmpty() ? -1 : -2;
}

int OleObject::connectToObject(const QString& fileName, const QString& className)
{
    // One usable name is enough to get past -1: a blank file name with a class name gives -2.
    return fileName.trimmed().isEmpty() && className.trimmed().isEmpty() ? -1 : -2;
}

int OleObject::disconnectObject()
{
    return -1;
}

Value OleCalls::failCall(Object* self, const QString& function, const QString& windowMenu)
{
    const QString text = QStringLiteral("No automation server is connected: %1 cannot be called").arg(function);
    const QString object = self->className();
    // The handler may destroy the object, and action_ and returnValue_ live inside it, so they may
    // be read after the event only while it is alive.
    QPointer<Object> alive(self);
    for (int attempt = 0;; ++attempt) {
        // Reset before every attempt, so a choice made in an earlier call or attempt does not
        // carry over: a handler that wants another retry must ask again.
        action_ = ExceptionAction::Fail;
        returnValue_ = Value();
        self->triggerEvent(QStringLiteral("error"),
                           {Value::ulong(NotConnectedError), Value(text), Value(windowMenu), Value(object),
                            Value(function), Value::ulong(0), Value(int(action_)), returnValue_});
        if (!alive || !isValid(alive))
            return {};
        switch (action_) {
        case ExceptionAction::Ignore: return Value();
        case ExceptionAction::Substitute: return returnValue_;
        case ExceptionAction::Retry:
            // Attempts 0, 1 and 2 may continue; a Retry at attempt 3 falls through to Fail. A
            // handler that always retries therefore sees the event four times before the system
            // error.
            if (attempt < MaxRetries)
                continue;
            [[fallthrough]];
        case ExceptionAction::Fail:
            systemError(NotConnectedError, text, windowMenu, object, function, 0);
            return Value();
        }
        // Reached only when action_ holds a value outside the enumerators.
        return Value();
    }
}

// OleStorage / OleStream ----------------------------------------------------------------------

int OleStorage::open(const QString& fileName)
{
    return fileName.trimmed().isEmpty() ? -1 : -2;
}

int OleStorage::save()
{
    return -1;
}

int OleStorage::close()
{
    return -1;
}

int OleStream::open(OleStorage*, const QString&)
{
    return -1;
}

int OleStream::read(QByteArray& data, qint64)
{
    // Emptied so that a caller's old buffer content cannot pass for data read.
    data.clear();
    return -1;
}

int OleStream::write(const QByteArray&)
{
    return -1;
}

int OleStream::length(qint64& size)
{
    size = 0;
    return -1;
}

int OleStream::seek(qint64)
{
    return -1;
}

int OleStream::close()
{
    return -1;
}

// Pipeline ------------------------------------------------------------------------------------

int Pipeline::start(Transaction*, Transaction*)
{
    return PipeOpenFailed;
}

int Pipeline::repair(Transaction*)
{
    return PipeOpenFailed;
}

int Pipeline::cancel()
{
    return -1;
}

}  // namespace rt
