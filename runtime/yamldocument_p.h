// A YAML document as plain nodes, for a loader that walks a file's
// structure (the window layouts' loader, runtime/ui/layout.cpp) the same way
// whether the file was parsed at run time or compiled by the build. The
// build compiles each window layout into this form (dwcompile --layouts,
// CMake add_window_layouts), so that a window's opening reads its layout
// without parsing YAML.
//
// A node is what yaml-cpp makes of the text: a null (an empty value, "~",
// "null"), a scalar, a sequence or a map (entries in file order), with the
// line it starts on. A scalar also keeps how YAML reads it as a boolean
// (yes/no, true/false, on/off ...), a whole number and a number, decided
// when the text is parsed, so that a compiled document converts exactly as
// its text does. Private to the runtime's loaders (rt::internal, hidden:
// each library that reads layouts compiles it in, and none exports it).
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

#pragma GCC visibility push(hidden)

namespace rt::internal::yaml {

class Document;

// One node of a document; a default node is none (a key that is missing).
class Node {
public:
    enum Kind : quint8 { None, Null, Scalar, Sequence, Map };

    Node() = default;
    explicit operator bool() const { return kind() != None; }
    Kind kind() const;
    bool isNull() const { return kind() == Null; }
    bool isScalar() const { return kind() == Scalar; }
    bool isSequence() const { return kind() == Sequence; }
    bool isMap() const { return kind() == Map; }
    // A scalar's text; empty for the other kinds.
    const QString& scalar() const;
    // The line the node starts on, from 1; 0 when unknown.
    int line() const;
    // Items of a sequence, entries of a map; 0 for the other kinds.
    int size() const;
    Node item(int i) const;    // of a sequence
    Node key(int i) const;     // of a map
    Node value(int i) const;   // of a map
    // A map's value for the first key that is this scalar; none if none.
    Node operator[](const QString& key) const;
    // The scalar as YAML reads it; false (nothing set) when it does not read
    // so or the node is no scalar.
    bool toBool(bool* out) const;
    bool toInteger(qint64* out) const;
    bool toNumber(double* out) const;

private:
    friend class Document;
    Node(const Document* document, quint32 index) : document_(document), index_(index) {}

    const Document* document_ = nullptr;
    quint32 index_ = 0;
};

class Document {
public:
    // The document of a YAML text; null when it does not parse, with
    // *error yaml-cpp's message ("line N: ...") and *line its line (0 when
    // unknown).
    static std::shared_ptr<const Document> parse(const QString& text, QString* error = nullptr, int* line = nullptr);

    Node root() const { return Node(this, 0); }

    // The compiled form of a YAML text: its document, or, for a text that
    // does not parse, the text itself, so that its refusal comes at run
    // time as it would from the text.
    static QByteArray compile(const QString& text);
    // Reads a compiled form: true with *document, or with *text the text
    // kept for one that did not parse (*document null); false when the
    // data is no compiled document.
    static bool read(const QByteArray& data, std::shared_ptr<const Document>* document, QString* text);

    // One node as stored.
    struct Entry {
        enum Reads : quint8 { AsBool = 1, AsInteger = 2, AsNumber = 4 };
        Node::Kind kind = Node::Null;
        quint8 reads = 0;       // Reads
        bool flag = false;
        int line = 0;
        quint32 text = 0;       // a scalar's text, in strings_
        quint32 first = 0;      // the first child in entries_ (a map: key, value, key ...)
        quint32 count = 0;      // items or entries
        qint64 integer = 0;
        double number = 0;
    };

private:
    friend class Node;
    friend class DocumentBuilder;
    std::vector<Entry> entries_;   // the root first; a node's children next to each other
    std::vector<QString> strings_;
};

}  // namespace rt::internal::yaml

#pragma GCC visibility pop
