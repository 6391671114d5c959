/*
 * Keeps a YAML document as one flat table of entries plus a table of distinct texts, and lets Node
 * read it by index. Document::parse has yaml-cpp read the text, and DocumentBuilder copies the
 * result into the tables, settling at that point which scalars read as a boolean, integer or
 * number. Document::compile writes the same tables as bytes, and Document::read restores them
 * without yaml-cpp. Entry 0 is the root, and the children of an entry lie side by side at higher
 * indexes; the Node accessors rely on this layout, so fill() and read() must both keep it.
 */
#include "runtime/yamldocument_p.h"

#include "runtime/compiledform_p.h"
#include "runtime/yaml_p.h"

#include <QHash>
#include <cstring>
#include <yaml-cpp/yaml.h>

namespace rt::internal::yaml {

// Node ----------------------------------------------------------------------------------

Node::Kind Node::kind() const
{
    // A Node without a document has kind None, which differs from Null, a value that is present
    // but empty.
    return document_ ? document_->entries_[index_].kind : None;
}

const QString& Node::scalar() const
{
    // The function returns a reference, so a node that is no scalar needs an empty string that
    // outlives the call.
    static const QString none;
    return isScalar() ? document_->strings_[document_->entries_[index_].text] : none;
}

int Node::line() const
{
    return document_ ? document_->entries_[index_].line : 0;
}

int Node::size() const
{
    // For a map this counts pairs, although each pair takes two entries.
    return isSequence() || isMap() ? int(document_->entries_[index_].count) : 0;
}

Node Node::item(int i) const
{
    return isSequence() && i >= 0 && i < size() ? Node(document_, document_->entries_[index_].first + quint32(i))
                                                : Node();
}

Node Node::key(int i) const
{
    // Keys and values alternate from `first` on. In a map with first 1, key(1) is entry 3 and
    // value(1) is entry 4.
    return isMap() && i >= 0 && i < size() ? Node(document_, document_->entries_[index_].first + 2 * quint32(i))
                                           : Node();
}

Node Node::value(int i) const
{
    return isMap() && i >= 0 && i < size() ? Node(document_, document_->entries_[index_].first + 2 * quint32(i) + 1)
                                           : Node();
}

// Searches in file order, so the first of two equal keys wins and the cost grows with the size of
// the map. Keys that are not scalars are skipped. On a sequence key() gives an empty Node each
// time, so nothing is found.
Node Node::operator[](const QString& k) const
{
    for (int i = 0; i < size(); ++i)
        if (const Node kn = key(i); kn.isScalar() && kn.scalar() == k)
            return value(i);
    return Node();
}

bool Node::toBool(bool* out) const
{
    // The answer was settled when the document was parsed; no text is read again here. When the
    // result is false, `out` is left as it was, so a caller can preset a default. toInteger and
    // toNumber work the same way.
    if (!isScalar() || !(document_->entries_[index_].reads & Document::Entry::AsBool))
        return false;
    *out = document_->entries_[index_].flag;
    return true;
}

bool Node::toInteger(qint64* out) const
{
    if (!isScalar() || !(document_->entries_[index_].reads & Document::Entry::AsInteger))
        return false;
    *out = document_->entries_[index_].integer;
    return true;
}

bool Node::toNumber(double* out) const
{
    if (!isScalar() || !(document_->entries_[index_].reads & Document::Entry::AsNumber))
        return false;
    *out = document_->entries_[index_].number;
    return true;
}

// Parsing -------------------------------------------------------------------------------

// Makes a document of what yaml-cpp parsed: each node's children placed next
// to each other after it, each distinct text once.
class DocumentBuilder {
public:
    explicit DocumentBuilder(Document* document) : d_(document) {}

    void build(const YAML::Node& root)
    {
        // The root's entry must exist before fill(), which writes its result to an index already
        // in the table.
        d_->entries_.resize(1);
        fill(0, root);
    }

private:
    // Fills the entry at `index`, then its children recursively. The entry is built in a local and
    // stored last, since a reference into the vector would not survive its growth.
    void fill(size_t index, const YAML::Node& n)
    {
        Document::Entry e;
        e.line = lineOf(n);
        switch (n.Type()) {
        case YAML::NodeType::Scalar: {
            e.kind = Node::Scalar;
            e.text = intern(QString::fromStdString(n.Scalar()));
            bool b = false;
            long long i = 0;
            double x = 0;
            // The three readings are tried independently and more than one may hold: "12" reads
            // both as an integer and as a number.
            if (YAML::convert<bool>::decode(n, b)) {
                e.reads |= Document::Entry::AsBool;
                e.flag = b;
            }
            if (YAML::convert<long long>::decode(n, i)) {
                e.reads |= Document::Entry::AsInteger;
                e.integer = i;
            }
            if (YAML::convert<double>::decode(n, x)) {
                e.reads |= Document::Entry::AsNumber;
                e.number = x;
            }
            break;
        }
        case YAML::NodeType::Sequence:
        case YAML::NodeType::Map: {
            const bool map = n.IsMap();
            e.kind = map ? Node::Map : Node::Sequence;
            e.count = quint32(n.size());
            e.first = quint32(d_->entries_.size());
            // The whole block of children is reserved before any child is filled, so grandchildren
            // land behind it and siblings stay adjacent. For {a: [x, y]} the root is 0, the key 1,
            // the sequence 2, and x and y are 3 and 4.
            d_->entries_.resize(d_->entries_.size() + e.count * (map ? 2 : 1));
            size_t child = e.first;
            for (auto it = n.begin(); it != n.end(); ++it) {
                if (map) {
                    fill(child++, it->first);
                    fill(child++, it->second);
                } else {
                    fill(child++, *it);
                }
            }
            break;
        }
        default: e.kind = Node::Null; break;
        }
        d_->entries_[index] = e;   // the children's filling may have moved the vector
    }

    quint32 intern(const QString& s)
    {
        auto it = index_.constFind(s);
        if (it == index_.constEnd()) {
            // The size before push_back is the index the new text is about to get, so the two
            // steps must keep this order.
            it = index_.insert(s, quint32(d_->strings_.size()));
            d_->strings_.push_back(s);
        }
        return *it;
    }

    Document* d_;
    QHash<QString, quint32> index_;
};

std::shared_ptr<const Document> Document::parse(const QString& text, QString* error, int* line)
{
    auto document = std::make_shared<Document>();
    try {
        // Copying runs inside the try as well, so a yaml-cpp exception thrown while nodes are
        // walked is also reported as a parse error.
        DocumentBuilder(document.get()).build(YAML::Load(text.toStdString()));
    } catch (const YAML::Exception& e) {
        if (error)
            *error = errorText(e);
        if (line)
            *line = lineOf(e.mark);
        return nullptr;
    }
    return document;
}

// The compiled form (runtime/compiledform_p.h) ------------------------------------------
//
// Content: the document's nodes, each as its kind and reads, line, text,
// first child and count, flag, whole number (two numbers) and number (two),
// or the index of the text that did not parse.

namespace {

constexpr quint32 kDocumentMagic = 0x4f4c5754;   // "TWLO"
constexpr quint32 kDocumentFormat = 1;
enum class DocumentContent : quint32 { Nodes = 1, Text = 2 };
// Must match what compile() writes for each entry: six single numbers and two pairs make ten.
// Changing the layout means changing this, compile() and read() together.
constexpr size_t kNumbersPerNode = 10;

}  // namespace

QByteArray Document::compile(const QString& text)
{
    compiled::Writer w;
    const std::shared_ptr<const Document> document = parse(text);
    // Text that does not parse is stored whole, and read() then hands back the text in place of a
    // document.
    if (!document) {
        w.text(text);
        return w.data(kDocumentMagic, kDocumentFormat, quint32(DocumentContent::Text));
    }
    // Maps the document's text indexes to those the writer gives out, so the two tables need not
    // be numbered alike.
    std::vector<quint32> texts;   // the document's text indexes in the form's table
    texts.reserve(document->strings_.size());
    for (const QString& s : document->strings_)
        texts.push_back(w.intern(s));
    const auto put64 = [&w](quint64 n) {
        w.number(quint32(n));
        w.number(quint32(n >> 32));
    };
    w.number(quint32(document->entries_.size()));
    for (const Entry& e : document->entries_) {
        // The kind takes the low 8 bits and the reads the bits above; read() splits them the same
        // way.
        w.number(quint32(e.kind) | quint32(e.reads) << 8);
        w.number(quint32(e.line));
        // Only a scalar's text index has a meaning. Looking it up for other kinds could fail, as a
        // document without scalars has no texts.
        w.number(e.kind == Node::Scalar ? texts[e.text] : 0);
        w.number(e.first);
        w.number(e.count);
        w.number(e.flag ? 1 : 0);
        put64(quint64(e.integer));
        quint64 bits = 0;
        // The bit pattern is copied rather than the value converted, so the number comes back
        // exactly.
        std::memcpy(&bits, &e.number, sizeof bits);
        put64(bits);
    }
    return w.data(kDocumentMagic, kDocumentFormat, quint32(DocumentContent::Nodes));
}

bool Document::read(const QByteArray& data, std::shared_ptr<const Document>* document, QString* text)
{
    // Cleared first, so a false result leaves no document. A true result with a null document
    // means that the content was text, now in `text`.
    document->reset();
    compiled::Reader r(data);
    quint32 content = 0;
    if (!r.start(kDocumentMagic, kDocumentFormat, &content))
        return false;
    if (content == quint32(DocumentContent::Text)) {
        *text = r.text();
        return r.ok() && r.atEnd();
    }
    if (content != quint32(DocumentContent::Nodes))
        return false;
    auto d = std::make_shared<Document>();
    const size_t n = r.count(kNumbersPerNode);
    // A parsed document has at least its root, even for empty text, so a table without entries is
    // refused.
    if (n == 0)
        return false;
    d->entries_.resize(n);
    const auto get64 = [&r] {
        // The low half is read in a statement of its own, because C++ does not fix the order in
        // which the two operands of | are evaluated.
        const quint64 low = r.number();
        return low | quint64(r.number()) << 32;
    };
    for (Entry& e : d->entries_) {
        const quint32 kindAndReads = r.number();
        e.kind = Node::Kind(kindAndReads & 0xff);
        e.reads = quint8(kindAndReads >> 8);
        e.line = int(r.number());
        e.text = r.number();
        e.first = r.number();
        e.count = r.number();
        e.flag = r.number() != 0;
        e.integer = qint64(get64());
        const quint64 bits = get64();
        std::memcpy(&e.number, &bits, sizeof bits);
        // Children lie after their parent, inside the table.
        const quint64 children = quint64(e.count) * (e.kind == Node::Map ? 2 : 1);
        const bool container = e.kind == Node::Map || e.kind == Node::Sequence;
        // The Node accessors index the tables without range checks, so bad indexes must be caught
        // here. With 3 entries, a one-pair map at 0 passes with first 1 (1 + 2 = 3) and fails with
        // first 2. Requiring children to lie after their parent also rules out cycles. The sums
        // are 64-bit, so a huge count cannot wrap round.
        if (e.kind < Node::Null || e.kind > Node::Map || (e.kind == Node::Scalar && e.text >= r.stringCount())
            || (container && children > 0 && (e.first <= quint32(&e - d->entries_.data()) || e.first + children > n)))
            r.fail();
    }
    if (!r.ok() || !r.atEnd())
        return false;
    // Taken only after the loop, which checks text indexes against the reader's string count.
    d->strings_ = r.takeStrings();
    *document = std::move(d);
    return true;
}

}  // namespace rt::internal::yaml
