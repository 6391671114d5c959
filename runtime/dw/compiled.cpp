/*
 * Turns a DataWindow definition into a byte string and back, so that loading skips the YAML
 * parser. compileObject() parses the text and lets CompiledWriter store the definition, or stores
 * the text itself when the parser refuses it. loadCompiledObject() checks the header, then either
 * rebuilds the definition with CompiledReader or parses the stored text again to get the refusal
 * and its message. Writer and reader carry no field names: both must handle the same fields in the
 * same order, so a change to one needs the same change in the other.
 */
#include "runtime/dw/compiled.h"

#include "runtime/compiledform_p.h"

namespace rt::dw {

// The content of the form (runtime/compiledform_p.h): the definition as
// numbers and indexes into the strings, or the index of the text.

namespace {

constexpr quint32 kCompiledMagic = 0x4f574454;  // "TDWO"
constexpr quint32 kCompiledFormat = 2;
// These numbers are stored in the data and tell the loader which of its two branches to take.
enum class CompiledContent : quint32 { Definition = 1, Text = 2 };

class CompiledWriter : public internal::compiled::Writer {
public:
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
    // Also writes the common part of a column, so definition() adds just the column's type after
    // it.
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
        return Writer::data(kCompiledMagic, kCompiledFormat, quint32(content));
    }
};

// Reads what CompiledWriter wrote.
class CompiledReader : public internal::compiled::Reader {
public:
    using Reader::Reader;

    QStringList texts()
    {
        QStringList list;
        const size_t n = count();
        list.reserve(qsizetype(n));
        // The loop ends as soon as a read fails, so damaged data doesn't run through a large
        // count.
        for (size_t i = 0; i < n && ok(); ++i)
            list << text();
        return list;
    }
    PropertyMap properties()
    {
        PropertyMap map;
        const size_t n = count(2);
        for (size_t i = 0; i < n && ok(); ++i) {
            // Read into a variable first: C++ leaves the order in which call arguments are
            // evaluated open, so two text() calls in one call could swap key and value.
            const QString key = text();
            map.append(key, text(), qsizetype(n));  // written in name order
        }
        return map;
    }
    void object(DwObject* o)
    {
        const quint32 kind = number();
        // Graph is taken as the highest kind. A larger number marks the whole read as failed;
        // reading goes on, and the loader discards the result through ok().
        if (kind > quint32(ObjectKind::Graph))
            fail();
        o->kind = ObjectKind(kind);
        o->name = text();
        o->props = properties();
        o->codeTable.resize(count());
        for (CodeEntry& e : o->codeTable) {
            e.display = text();
            e.data = text();
        }
    }
    // Fills *d without reporting failure; a damaged input leaves it partly filled, so the caller
    // must test ok() and atEnd() before using it.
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
};

}  // namespace

QByteArray compileObject(const QString& yamlText, const QString& name)
{
    CompiledWriter w;
    // The parser's message is not asked for here, since loading the stored text produces it again.
    if (const std::shared_ptr<Definition> def = parseDefinition(yamlText, name)) {
        w.definition(*def);
        return w.data(CompiledContent::Definition);
    }
    w.text(yamlText);
    return w.data(CompiledContent::Text);
}

std::shared_ptr<Definition> loadCompiledObject(const QByteArray& data, const QString& name, QString* error,
                                               CompiledTexts texts)
{
    CompiledReader r(data, texts == CompiledTexts::InPlace);
    quint32 content = 0;
    if (r.start(kCompiledMagic, kCompiledFormat, &content)) {
        if (content == quint32(CompiledContent::Text)) {
            const QString text = r.text();
            // Leftover bytes count as damage too, so a definition or text is accepted only when it
            // uses up the data exactly.
            if (r.ok() && r.atEnd())
                return parseDefinition(text, name, error);
        } else if (content == quint32(CompiledContent::Definition)) {
            auto def = std::make_shared<Definition>();
            r.definition(def.get());
            if (r.ok() && r.atEnd())
                return def;
        }
    }
    // Reached for a wrong header, an unknown content number and a read that failed or left bytes
    // over. A text the parser refuses returns above with the parser's own message.
    if (error)
        *error = QStringLiteral("%1: the compiled DataWindow object cannot be read").arg(name);
    return nullptr;
}

}  // namespace rt::dw
