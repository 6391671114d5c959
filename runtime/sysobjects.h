// The application's two global system objects: the message object, through
// which windows receive their parameter and return their answer, and the
// error object, which describes the run-time error being reported.
//
// message() and error() give the objects the application installed with
// setMessage() / setError() (its own subclasses); when none is installed, or
// the installed one was destroyed, a default instance made on first use. The
// application owns what it installs and destroys it itself.
#pragma once

#include "runtime/export.h"
#include "runtime/object.h"

#include <QPointer>

namespace rt {

// Message: the current event message and the parameter passed between
// windows (a text in StringParm, an object in PowerObjectParm, a number in
// DoubleParm). PowerObjectParm is a weak reference: it reads as null once the
// object is destroyed.
class RT_EXPORT Message : public Object {
    Q_OBJECT
    Q_CLASSINFO("name", "message")
    Q_PROPERTY(QString StringParm READ stringParm WRITE setStringParm)
    Q_PROPERTY(double DoubleParm READ doubleParm WRITE setDoubleParm)
    Q_PROPERTY(rt::Object* PowerObjectParm READ powerObjectParm WRITE setPowerObjectParm)
    Q_PROPERTY(qint64 ReturnValue READ returnValue WRITE setReturnValue)
    Q_PROPERTY(bool Processed READ processed WRITE setProcessed)
    Q_PROPERTY(quint64 WordParm READ wordParm WRITE setWordParm)
    Q_PROPERTY(qint64 LongParm READ longParm WRITE setLongParm)
    Q_PROPERTY(qint64 Handle READ handle WRITE setHandle)
    Q_PROPERTY(int Number READ number WRITE setNumber)
public:
    explicit Message(QObject* parent = nullptr) : Object(parent) {}

    QString stringParm() const { return stringParm_; }
    void setStringParm(const QString& v) { stringParm_ = v; }
    double doubleParm() const { return doubleParm_; }
    void setDoubleParm(double v) { doubleParm_ = v; }
    Object* powerObjectParm() const { return isValid(powerObjectParm_.data()) ? powerObjectParm_.data() : nullptr; }
    void setPowerObjectParm(Object* v) { powerObjectParm_ = v; }
    qint64 returnValue() const { return returnValue_; }
    void setReturnValue(qint64 v) { returnValue_ = v; }
    bool processed() const { return processed_; }
    void setProcessed(bool v) { processed_ = v; }
    quint64 wordParm() const { return wordParm_; }
    void setWordParm(quint64 v) { wordParm_ = v; }
    qint64 longParm() const { return longParm_; }
    void setLongParm(qint64 v) { longParm_ = v; }
    qint64 handle() const { return handle_; }
    void setHandle(qint64 v) { handle_ = v; }
    int number() const { return number_; }
    void setNumber(int v) { number_ = v; }

    // Empties the three parameters (StringParm, DoubleParm, PowerObjectParm).
    void clearParms();

private:
    QString stringParm_;
    double doubleParm_ = 0;
    QPointer<Object> powerObjectParm_;
    qint64 returnValue_ = 0;
    bool processed_ = false;
    quint64 wordParm_ = 0;
    qint64 longParm_ = 0;
    qint64 handle_ = 0;
    int number_ = 0;
};

// Error: the details of the run-time error being reported, filled before the
// application's systemerror handler runs (see application.h).
class RT_EXPORT Error : public Object {
    Q_OBJECT
    Q_CLASSINFO("name", "error")
    Q_PROPERTY(int Number READ number WRITE setNumber)
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(QString WindowMenu READ windowMenu WRITE setWindowMenu)
    Q_PROPERTY(QString Object READ object WRITE setObject)
    Q_PROPERTY(QString ObjectEvent READ objectEvent WRITE setObjectEvent)
    Q_PROPERTY(int Line READ line WRITE setLine)
public:
    explicit Error(QObject* parent = nullptr) : rt::Object(parent) {}

    int number() const { return number_; }
    void setNumber(int v) { number_ = v; }
    QString text() const { return text_; }
    void setText(const QString& v) { text_ = v; }
    QString windowMenu() const { return windowMenu_; }            // the window or menu where it happened
    void setWindowMenu(const QString& v) { windowMenu_ = v; }
    QString object() const { return object_; }                    // the object's class name
    void setObject(const QString& v) { object_ = v; }
    QString objectEvent() const { return objectEvent_; }          // the event or function
    void setObjectEvent(const QString& v) { objectEvent_ = v; }
    int line() const { return line_; }
    void setLine(int v) { line_ = v; }

    void assign(int number, const QString& text, const QString& windowMenu, const QString& object,
                const QString& objectEvent, int line);

private:
    int number_ = 0;
    QString text_;
    QString windowMenu_;
    QString object_;
    QString objectEvent_;
    int line_ = 0;
};

RT_EXPORT Message* message();
RT_EXPORT Error* error();
RT_EXPORT void setMessage(Message* m);  // nullptr goes back to the default instance
RT_EXPORT void setError(Error* e);

}  // namespace rt
