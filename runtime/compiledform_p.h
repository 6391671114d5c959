// The forms the build compiles the runtime's YAML files into (DataWindow
// objects, runtime/dw/compiled.h; window layouts, runtime/yamldocument_p.h)
// so that a program reads them without parsing YAML. A form is a header
// (magic, format, content), then its strings, each once (a count, then per
// string its length in UTF-16 units, ~0 for a null string, and its units),
// then the content: 32-bit numbers and indexes into the strings. Numbers are
// in the machine's own byte order: the form belongs to the build that wrote
// it. Reading makes each distinct string once; the texts read share them.
// Private to the runtime (rt::internal, hidden: exported by no library).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstring>
#include <vector>

#pragma GCC visibility push(hidden)

namespace rt::internal::compiled {

class Writer {
public:
    void number(quint32 n) { body_.append(reinterpret_cast<const char*>(&n), sizeof n); }
    void text(const QString& s) { number(intern(s)); }
    // The string's index in the table, added when new.
    quint32 intern(const QString& s)
    {
        // A null and an empty string are kept apart.
        const QString key = s.isNull() ? QStringLiteral("\x01null") : QStringLiteral("\x02") + s;
        auto it = index_.constFind(key);
        if (it == index_.constEnd()) {
            it = index_.insert(key, quint32(strings_.size()));
            strings_.push_back(s);
        }
        return *it;
    }

    QByteArray data(quint32 magic, quint32 format, quint32 content) const
    {
        QByteArray out;
        const auto put = [&out](quint32 n) { out.append(reinterpret_cast<const char*>(&n), sizeof n); };
        put(magic);
        put(format);
        put(content);
        put(quint32(strings_.size()));
        for (const QString& s : strings_) {
            put(s.isNull() ? kNullString : quint32(s.size()));
            out.append(reinterpret_cast<const char*>(s.constData()), s.size() * qsizetype(sizeof(QChar)));
        }
        return out + body_;
    }

    static constexpr quint32 kNullString = ~quint32(0);

private:
    QHash<QString, quint32> index_;
    std::vector<QString> strings_;
    QByteArray body_;
};

// Reads what Writer wrote; any number or index out of range makes the
// whole read fail (ok() false). With `textsInPlace` the texts refer to the
// form's bytes instead of copies of them (where those are aligned for
// them): the bytes must then outlive every text read.
class Reader {
public:
    explicit Reader(const QByteArray& data, bool textsInPlace = false)
        : p_(data.constData()), end_(data.constData() + data.size()), inPlace_(textsInPlace)
    {
    }

    // The header and the strings: true when the form has the magic and the
    // format, with *content the content's kind.
    bool start(quint32 magic, quint32 format, quint32* content)
    {
        const bool header = number() == magic && number() == format;
        *content = number();
        return header && strings();
    }

    bool ok() const { return ok_; }
    bool atEnd() const { return p_ == end_; }
    void fail() { ok_ = false; }

    quint32 number()
    {
        quint32 n = 0;
        if (end_ - p_ < qsizetype(sizeof n)) {
            ok_ = false;
            return 0;
        }
        std::memcpy(&n, p_, sizeof n);
        p_ += sizeof n;
        return n;
    }
    // A count of entries, each at least `numbers` numbers long.
    size_t count(size_t numbers = 1)
    {
        const quint32 n = number();
        if (n > quint32((end_ - p_) / qsizetype(sizeof(quint32) * numbers)))
            ok_ = false;
        return ok_ ? n : 0;
    }
    QString text()
    {
        const quint32 i = number();
        if (i >= strings_.size()) {
            ok_ = false;
            return QString();
        }
        return strings_[i];
    }
    size_t stringCount() const { return strings_.size(); }
    std::vector<QString> takeStrings() { return std::move(strings_); }

private:
    bool strings()
    {
        const size_t n = count();
        strings_.reserve(n);
        for (size_t i = 0; i < n && ok_; ++i) {
            const quint32 length = number();
            if (length == Writer::kNullString) {
                strings_.emplace_back();
                continue;
            }
            if (length > quint32((end_ - p_) / qsizetype(sizeof(QChar)))) {
                ok_ = false;
                break;
            }
            if (inPlace_ && quintptr(p_) % alignof(QChar) == 0) {
                strings_.push_back(QString::fromRawData(reinterpret_cast<const QChar*>(p_), qsizetype(length)));
            } else {
                QString s(qsizetype(length), Qt::Uninitialized);
                std::memcpy(s.data(), p_, length * sizeof(QChar));
                strings_.push_back(std::move(s));
            }
            p_ += length * sizeof(QChar);
        }
        return ok_;
    }

    const char* p_;
    const char* end_;
    bool inPlace_;
    bool ok_ = true;
    std::vector<QString> strings_;
};

}  // namespace rt::internal::compiled

#pragma GCC visibility pop
