// The runtime's further nonvisual system classes, besides the message and
// error objects of sysobjects.h: application classes derive from them.
//
// Timing is a real timer. The dynamic SQL areas, the context objects and the
// Internet result receiver hold what they hold. The classes whose platform
// facility does not exist here (OLE automation, OLE storage and stream,
// Internet access, mail, data pipeline, trace models) are present with their
// operations, and every operation reports failure through its result, the
// way a real failure would: callers must handle that result anyway.
//
// All classes are created by their platform names through the class
// registry (rt::create("timing") ...). None of their operations throws.
#pragma once

#include "runtime/export.h"
#include "runtime/object.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTimer>

namespace rt {

class Transaction;

// Service: the base of the runtime's context services. Holds nothing.
class RT_EXPORT Service : public Object {
    Q_OBJECT
    Q_CLASSINFO("name", "service")
public:
    explicit Service(QObject* parent = nullptr) : Object(parent) {}
};

// TraceTree: the tree model of a performance trace file. This runtime
// writes no trace files, so no model can be built: setTraceFileName() takes
// an existing file (0) or refuses a missing one (-1); buildModel() gives -2
// (no trace data it can read); destroyModel() gives -2 (no model).
class RT_EXPORT TraceTree : public Object {
    Q_OBJECT
    Q_CLASSINFO("name", "tracetree")
public:
    explicit TraceTree(QObject* parent = nullptr) : Object(parent) {}

    Q_INVOKABLE int setTraceFileName(const QString& fileName);
    QString traceFileName() const { return fileName_; }
    Q_INVOKABLE int buildModel();
    Q_INVOKABLE int destroyModel();

private:
    QString fileName_;
};

// Timing: a timer that raises its `timer` event (no arguments) each time the
// interval elapses, from the event loop, until stopped or destroyed.
//   Start(interval)  interval in seconds (fractions allowed, at least one
//                    millisecond); a running timer restarts with the new
//                    interval. 1, or -1 for an interval that is not positive
//                    or too long (over 24 days).
//   Stop()           1, or -1 when it was not running.
class RT_EXPORT Timing : public Object {
    Q_OBJECT
    Q_CLASSINFO("name", "timing")
    Q_PROPERTY(bool Running READ running)
    Q_PROPERTY(double Interval READ interval)
public:
    explicit Timing(QObject* parent = nullptr);

    Q_INVOKABLE int start(double interval);
    Q_INVOKABLE int stop();
    bool running() const { return timer_.isActive(); }
    double interval() const { return interval_; }   // seconds; 0 before the first start

protected:
    bool platformDestroy() override;   // stops the timer

private:
    QTimer timer_;
    double interval_ = 0;
};

// ContextInformation: facts about the context the runtime runs in, taken
// from the Qt application (name, organisation, version "major.minor.fixes").
class RT_EXPORT ContextInformation : public Object {
    Q_OBJECT
    Q_CLASSINFO("name", "contextinformation")
public:
    explicit ContextInformation(QObject* parent = nullptr) : Object(parent) {}

    Q_INVOKABLE QString name() const;
    Q_INVOKABLE QString companyName() const;
    Q_INVOKABLE QString versionName() const;   // the whole version text
    Q_INVOKABLE int majorVersion() const;      // parts of it; 0 where missing
    Q_INVOKABLE int minorVersion() const;
    Q_INVOKABLE int fixesVersion() const;
};

// ContextKeyword: values of keywords of the host context. The host here is
// the process environment: a keyword is an environment variable.
class RT_EXPORT ContextKeyword : public Object {
    Q_OBJECT
    Q_CLASSINFO("name", "contextkeyword")
public:
    explicit ContextKeyword(QObject* parent = nullptr) : Object(parent) {}

    // Fills `values` (the variable's value, or nothing when it is not set)
    // and gives their count; -1 for an empty keyword.
    int getContextKeywords(const QString& keyword, QStringList& values) const;
};

// DynamicDescriptionArea: the parameter and result description of a dynamic
// SQL statement: how many inputs and outputs, their types, and the values.
class RT_EXPORT DynamicDescriptionArea : public Object {
    Q_OBJECT
    Q_CLASSINFO("name", "dynamicdescriptionarea")
    Q_PROPERTY(int NumInputs READ numInputs)
    Q_PROPERTY(int NumOutputs READ numOutputs)
public:
    explicit DynamicDescriptionArea(QObject* parent = nullptr) : Object(parent) {}

    int numInputs() const { return int(inputs_.size()); }
    int numOutputs() const { return int(outputs_.size()); }
    QList<Type> inParmTypes() const;
    QList<Type> outParmTypes() const;

    // Describes the statement's inputs (all null until set) and fills its
    // outputs (the row just fetched).
    void describeInputs(const QList<Type>& types);
    void setOutputs(const Args& values);

    // Input i (1-based) for the next execution, converted to the input's
    // type: 1, or -1 for an index out of range.
    Q_INVOKABLE int setDynamicParm(int index, const rt::Value& value);
    Value inputValue(int index) const;   // null outside the range
    // Output i (1-based) of the current row; null outside the range.
    Q_INVOKABLE rt::Value getDynamicValue(int index) const;

private:
    Args inputs_;
    Args outputs_;
};

// DynamicStagingArea: the prepared form of a dynamic SQL statement: its
// text, once prepared, and the transaction it was prepared on.
class RT_EXPORT DynamicStagingArea : public Object {
    Q_OBJECT
    Q_CLASSINFO("name", "dynamicstagingarea")
public:
    explicit DynamicStagingArea(QObject* parent = nullptr) : Object(parent) {}

    QString statement() const { return statement_; }
    Transaction* transaction() const { return transaction_; }
    void prepare(const QString& statement, Transaction* transaction);
    void clear() { prepare({}, nullptr); }

private:
    QString statement_;
    Transaction* transaction_ = nullptr;
};

// InternetResult: receives the data an Internet request returns through its
// `internetdata(blob)` event; a descendant overrides it. The base keeps
// nothing and answers 1.
class RT_EXPORT InternetResult : public Object {
    Q_OBJECT
    Q_CLASSINFO("name", "internetresult")
public:
    explicit InternetResult(QObject* parent = nullptr) : Object(parent) {}

    Q_INVOKABLE int internetdata(const QByteArray& data) { return 1; }
};

// Inet: Internet access (fetch or post a URL, open a link in the browser).
// This runtime has no Internet access: an empty URL gives -2 (invalid URL),
// any other request -4 (cannot connect to the Internet), and the result
// object receives nothing.
class RT_EXPORT Inet : public Object {
    Q_OBJECT
    Q_CLASSINFO("name", "inet")
public:
    explicit Inet(QObject* parent = nullptr) : Object(parent) {}

    static constexpr int InvalidUrl = -2;
    static constexpr int CannotConnect = -4;

    int getUrl(const QString& url, InternetResult* data);
    int postUrl(const QString& url, const QByteArray& arguments, const QString& headers, quint32 serverPort,
                InternetResult* data);
    Q_INVOKABLE int hyperlinkToUrl(const QString& url);
};

// MailSession: a session with the mail system. There is no mail system
// here: logging on gives LoginFailure, every other operation Failure.
enum class MailReturnCode { Success, Failure, LoginFailure, UserAbort, UnknownRecipient };

class RT_EXPORT MailSession : public Object {
    Q_OBJECT
    Q_CLASSINFO("name", "mailsession")
public:
    explicit MailSession(QObject* parent = nullptr) : Object(parent) {}

    MailReturnCode mailLogon(const QString& profile = {}, const QString& password = {});
    MailReturnCode mailLogoff();
    MailReturnCode mailSend(const QString& subject, const QString& text, const QStringList& recipients);
    MailReturnCode mailGetMessages(QStringList& messageIds);
    MailReturnCode mailReadMessage(const QString& messageId, QString& subject, QString& text);
    MailReturnCode mailDeleteMessage(const QString& messageId);
    bool loggedOn() const { return false; }
};

// What the runtime does after an OLE object's `error` event: the default
// Fail reports a system error; Ignore goes on with a null result; Retry
// makes the call again; Substitute goes on with the event's return value.
enum class ExceptionAction { Fail, Ignore, Retry, Substitute };

// OleCalls: what the OLE stand-ins (OleObject here, the OLE control of
// runtime/ui/olecontrol.h) share. No automation server exists here, so every
// automation call fails, and failCall() reports the failure by raising the
// object's `error` event with the arguments
//   (uint errornumber, string errortext, string errorwindowmenu,
//    string errorobject, string errorscript, uint errorline,
//    long action, any returnvalue)
// errornumber NotConnectedError, errorobject the object's class name,
// errorscript the function called, errorline 0, action the current
// ExceptionAction (Fail) and returnvalue null. While the event runs, a
// handler may choose another action and return value with
// setExceptionAction() / setExceptionReturnValue(); after it the action is
// carried out. Retry is honoured at most MaxRetries times in a row, after
// which the call fails as with Fail (nothing here could ever answer it).
class RT_EXPORT OleCalls {
public:
    static constexpr int NotConnectedError = 1;   // the errornumber of a call with nothing connected
    static constexpr int MaxRetries = 3;

    ExceptionAction exceptionAction() const { return action_; }
    void setExceptionAction(ExceptionAction action) { action_ = action; }
    Value exceptionReturnValue() const { return returnValue_; }
    void setExceptionReturnValue(const Value& value) { returnValue_ = value; }

protected:
    // A failed call of `function` on `self` (which carries this mixin):
    // raises `error` and gives what the chosen action makes of the call (a
    // null value for Fail and Ignore, after Fail a system error).
    // `windowMenu` becomes the event's errorwindowmenu.
    Value failCall(Object* self, const QString& function, const QString& windowMenu = {});
    ~OleCalls() = default;

private:
    ExceptionAction action_ = ExceptionAction::Fail;
    Value returnValue_;
};

// OleObject: an OLE automation object. No automation server exists here:
// connecting gives -1 for an empty name and -2 (class or file not known)
// otherwise; disconnecting gives -1 (nothing connected). invoke() is a call
// of an automation function: it fails as OleCalls says.
class RT_EXPORT OleObject : public Object, public OleCalls {
    Q_OBJECT
    Q_CLASSINFO("name", "oleobject")
public:
    explicit OleObject(QObject* parent = nullptr) : Object(parent) {}

    Q_INVOKABLE int connectToNewObject(const QString& className);
    Q_INVOKABLE int connectToObject(const QString& fileName, const QString& className = {});
    Q_INVOKABLE int disconnectObject();
    bool connected() const { return false; }

    Value invoke(const QString& function, const Args& = {}) { return failCall(this, function); }
};

// OleStorage: an OLE structured storage file. None can be read or made
// here: open() gives -1 for an empty name and -2 (not a storage) otherwise;
// save() and close() give -1 (not open).
class RT_EXPORT OleStorage : public Object {
    Q_OBJECT
    Q_CLASSINFO("name", "olestorage")
public:
    explicit OleStorage(QObject* parent = nullptr) : Object(parent) {}

    Q_INVOKABLE int open(const QString& fileName);
    Q_INVOKABLE int save();
    Q_INVOKABLE int close();
};

// OleStream: a stream inside an OLE storage. Every operation gives -1 (the
// storage is not open / the stream is not open).
class RT_EXPORT OleStream : public Object {
    Q_OBJECT
    Q_CLASSINFO("name", "olestream")
public:
    explicit OleStream(QObject* parent = nullptr) : Object(parent) {}

    int open(OleStorage* storage, const QString& streamName);
    int read(QByteArray& data, qint64 maxBytes = -1);
    int write(const QByteArray& data);
    int length(qint64& size);
    int seek(qint64 position);
    Q_INVOKABLE int close();
};

// Pipeline: copies rows from a source to a destination database. There is
// no pipeline engine here: start() and repair() give -1 (the pipe could not
// be opened), cancel() -1 (no pipe running); no row is read or written.
class RT_EXPORT Pipeline : public Object {
    Q_OBJECT
    Q_CLASSINFO("name", "pipeline")
    Q_PROPERTY(QString DataObject READ dataObject WRITE setDataObject)
    Q_PROPERTY(int RowsRead READ rowsRead)
    Q_PROPERTY(int RowsWritten READ rowsWritten)
    Q_PROPERTY(int RowsInError READ rowsInError)
public:
    explicit Pipeline(QObject* parent = nullptr) : Object(parent) {}

    static constexpr int PipeOpenFailed = -1;

    QString dataObject() const { return dataObject_; }
    void setDataObject(const QString& name) { dataObject_ = name; }
    int rowsRead() const { return 0; }
    int rowsWritten() const { return 0; }
    int rowsInError() const { return 0; }

    int start(Transaction* source, Transaction* destination);
    int repair(Transaction* destination);
    Q_INVOKABLE int cancel();

private:
    QString dataObject_;
};

}  // namespace rt
