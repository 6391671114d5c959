#include "runtime/dw/compiled.h"

#include <QHash>
#include <cstring>
#include <vector>

namespace rt::dw {

// The form: the header (magic, format, content), then the strings, each
// once (a count, then per string its length in UTF-16 units, ~0 for a null
// string, and its units), then the content: the definition as numbers and
// indexes into the strings, or the index of the text. Numbers are 32-bit,
// in the machine's own byte order (the form belongs to the build). Reading
// makes each distinct text once; the definition's properties share them.

namespace {

constexpr quint32 kCompiledMagic = 0x4f574454;  // "TDWO"
constexpr quint32 kCompiledFormat = 2;
constexpr quint32 kNullString = ~quint32(0);
enum class CompiledContent : quint32 { Definition = 1, Text = 2 };

class CompiledWriter {
public:
    void number(quint32 n) { body_.append(reinterpret_cast<const char*>(&n), sizeof n); }
    void text(const QString& s)
    {
        // A null and an empty string are kept apart.
        const QString key = s.isNull() ? QStringLiteral("\x01null") : QStringLiteral("\x02") + s;
        auto it = index_.constFind(key);
        if (it == index_.constEnd()) {
            it = index_.insert(key, quint32(strings_.size()));
            strings_.push_back(s);
        }
        number(*it);
    }
    void texts(const QStringList& list)
    {
        number(quint32(list.size()));
        for (const QString& s : list)
            text(s);
    }
    void properties(const PropertyMap& map)
    {
        number(quint32(map.size()));
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            text(it.key());
            text(it.value());
        }
    }
    void object(const DwObject& o)
    {
        number(quint32(o.kind));
        text(o.name);
        properties(o.props);
        number(quint32(o.codeTable.size()));
        for (const CodeEntry& e : o.codeTable) {
            text(e.display);
            text(e.data);
        }
    }
    void definition(const Definition& d)
    {
        text(d.name);
        properties(d.dw);
        number(quint32(d.arguments.size()));
        for (const Argument& a : d.arguments) {
            text(a.name);
            text(a.typeName);
            number(quint32(a.valueType));
            number(a.isList ? 1 : 0);
        }
        number(quint32(d.columns.size()));
        for (const Column& c : d.columns) {
            object(c);
            number(quint32(c.type.valueType));
            number(quint32(c.type.length));
            number(quint32(c.type.scale));
            text(c.type.text);
        }
        number(quint32(d.controls.size()));
        for (const DwObject& o : d.controls)
            object(o);
        number(quint32(d.groups.size()));
        for (const Group& g : d.groups) {
            texts(g.by);
            properties(g.props);
        }
    }

    QByteArray data(CompiledContent content) const
    {
        QByteArray out;
        const auto put = [&out](quint32 n) { out.append(reinterpret_cast<const char*>(&n), sizeof n); };
        put(kCompiledMagic);
        put(kCompiledFormat);
        put(quint32(content));
        put(quint32(strings_.size()));
        for (const QString& s : strings_) {
            put(s.isNull() ? kNullString : quint32(s.size()));
            out.append(reinterpret_cast<const char*>(s.constData()), s.size() * qsizetype(sizeof(QChar)));
        }
        return out + body_;
    }

private:
    QHash<QString, quint32> index_;
    std::vector<QString> strings_;
    QByteArray body_;
};

// Reads what CompiledWriter wrote; any number or index out of range makes
// the whole read fail.
class CompiledReader {
public:
    explicit CompiledReader(const QByteArray& data) : p_(data.constData()), end_(data.constData() + data.size()) {}

    bool ok() const { return ok_; }
    bool atEnd() const { return p_ == end_; }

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
    // A count of entries, each at least one number long.
    size_t count()
    {
        const quint32 n = number();
        if (n > quint32((end_ - p_) / qsizetype(sizeof(quint32))))
            ok_ = false;
        return ok_ ? n : 0;
    }
    bool strings()
    {
        const size_t n = count();
        strings_.reserve(n);
        for (size_t i = 0; i < n && ok_; ++i) {
            const quint32 length = number();
            if (length == kNullString) {
                strings_.emplace_back();
                continue;
            }
            if (length > quint32((end_ - p_) / qsizetype(sizeof(QChar)))) {
                ok_ = false;
                break;
            }
            QString s(qsizetype(length), Qt::Uninitialized);
            std::memcpy(s.data(), p_, length * sizeof(QChar));
            p_ += length * sizeof(QChar);
            strings_.push_back(std::move(s));
        }
        return ok_;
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
    QStringList texts()
    {
        QStringList list;
        const size_t n = count();
        list.reserve(qsizetype(n));
        for (size_t i = 0; i < n && ok_; ++i)
            list << text();
        return list;
    }
    PropertyMap properties()
    {
        PropertyMap map;
        const size_t n = count();
        for (size_t i = 0; i < n && ok_; ++i) {
            const QString key = text();
            map.insert(map.cend(), key, text());  // written in key order
        }
        return map;
    }
    void object(DwObject* o)
    {
        const quint32 kind = number();
        if (kind > quint32(ObjectKind::Graph))
            ok_ = false;
        o->kind = ObjectKind(kind);
        o->name = text();
        o->props = properties();
        o->codeTable.resize(count());
        for (CodeEntry& e : o->codeTable) {
            e.display = text();
            e.data = text();
        }
    }
    void definition(Definition* d)
    {
        d->name = text();
        d->dw = properties();
        d->arguments.resize(count());
        for (Argument& a : d->arguments) {
            a.name = text();
            a.typeName = text();
            a.valueType = Type(number());
            a.isList = number() != 0;
        }
        d->columns.resize(count());
        for (Column& c : d->columns) {
            object(&c);
            c.type.valueType = Type(number());
            c.type.length = int(number());
            c.type.scale = int(number());
            c.type.text = text();
        }
        d->controls.resize(count());
        for (DwObject& o : d->controls)
            object(&o);
        d->groups.resize(count());
        for (Group& g : d->groups) {
            g.by = texts();
            g.props = properties();
        }
    }

private:
    const char* p_;
    const char* end_;
    bool ok_ = true;
    std::vector<QString> strings_;
};

}  // namespace

QByteArray compileObject(const QString& yamlText, const QString& name)
{
    CompiledWriter w;
    if (const std::shared_ptr<Definition> def = parseDefinition(yamlText, name)) {
        w.definition(*def);
        return w.data(CompiledContent::Definition);
    }
    w.text(yamlText);
    return w.data(CompiledContent::Text);
}

std::shared_ptr<Definition> loadCompiledObject(const QByteArray& data, const QString& name, QString* error)
{
    CompiledReader r(data);
    const bool header = r.number() == kCompiledMagic && r.number() == kCompiledFormat;
    const quint32 content = r.number();
    if (header && r.strings()) {
        if (content == quint32(CompiledContent::Text)) {
            const QString text = r.text();
            if (r.ok() && r.atEnd())
                return parseDefinition(text, name, error);
        } else if (content == quint32(CompiledContent::Definition)) {
            auto def = std::make_shared<Definition>();
            r.definition(def.get());
            if (r.ok() && r.atEnd())
                return def;
        }
    }
    if (error)
        *error = QStringLiteral("%1: the compiled DataWindow object cannot be read").arg(name);
    return nullptr;
}

}  // namespace rt::dw
