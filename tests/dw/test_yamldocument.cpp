// YAML documents as the window layouts' loader walks them: the build's
// compiled form of every YAML file of the tree reads back as the document
// its text makes (each node's kind, line, text and readings as a boolean,
// whole number and number), or, for a text that does not parse, as that
// text; a damaged form is refused.
#include "runtime/yamldocument_p.h"
#include "support/sourcefiles.h"

#include <QFile>
#include <gtest/gtest.h>

using rt::internal::yaml::Document;
using rt::internal::yaml::Node;

namespace {

// The differences between two nodes and those below them, by path.
void compare(const Node& a, const Node& b, const QString& path, QStringList* out)
{
    const auto differ = [&](const char* what) { *out << path + QStringLiteral(": ") + QLatin1String(what); };
    if (a.kind() != b.kind() || a.line() != b.line() || a.scalar() != b.scalar() || a.size() != b.size()) {
        differ("kind, line, text or size");
        return;
    }
    bool fa = false, fb = false;
    qint64 ia = 0, ib = 0;
    double da = 0, db = 0;
    if (a.toBool(&fa) != b.toBool(&fb) || fa != fb)
        differ("boolean");
    if (a.toInteger(&ia) != b.toInteger(&ib) || ia != ib)
        differ("whole number");
    if (a.toNumber(&da) != b.toNumber(&db) || !(da == db || (da != da && db != db)))
        differ("number");
    for (int i = 0; i < a.size(); ++i) {
        const QString at = path + QLatin1Char('/') + QString::number(i);
        if (a.isMap()) {
            compare(a.key(i), b.key(i), at + QStringLiteral("(key)"), out);
            compare(a.value(i), b.value(i), at, out);
        } else {
            compare(a.item(i), b.item(i), at, out);
        }
    }
}

}  // namespace

TEST(CompiledDocument, EveryYamlFileOfTheTreeReadsAsItsText)
{
    int documents = 0;
    for (const QString& path : testsupport::yamlFilesOfTheTree()) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        const auto parsed = Document::parse(text);
        ASSERT_TRUE(parsed);   // the tree's files all parse
        std::shared_ptr<const Document> read;
        QString kept;
        ASSERT_TRUE(Document::read(Document::compile(text), &read, &kept));
        ASSERT_TRUE(read);
        QStringList differences;
        compare(read->root(), parsed->root(), QString(), &differences);
        EXPECT_TRUE(differences.isEmpty()) << differences.join(QLatin1Char('\n')).toStdString();
        ++documents;
    }
    EXPECT_GT(documents, 250);   // objects, layouts, the schema, fixtures
}

// What YAML reads in a scalar, as the loader converts a property's value;
// a text that does not parse is kept, and parses at run time to the same
// refusal.
TEST(CompiledDocument, ReadsScalarsAsYamlAndKeepsATextThatDoesNotParse)
{
    const QString text = QStringLiteral("a: yes\nb: Off\nc: 0x1F\nd: -12\ne: 1.5e3\nf: ~\ng: \"null\"\nh: 国内\n"
                                        "i: [1, two]\nj:\n");
    std::shared_ptr<const Document> d;
    QString kept;
    ASSERT_TRUE(Document::read(Document::compile(text), &d, &kept));
    ASSERT_TRUE(d);
    const Node root = d->root();
    ASSERT_TRUE(root.isMap());
    EXPECT_EQ(root.size(), 10);
    bool flag = false;
    qint64 whole = 0;
    double number = 0;
    EXPECT_TRUE(root[QStringLiteral("a")].toBool(&flag) && flag);
    EXPECT_TRUE(root[QStringLiteral("b")].toBool(&flag) && !flag);
    EXPECT_FALSE(root[QStringLiteral("a")].toInteger(&whole));
    EXPECT_TRUE(root[QStringLiteral("c")].toInteger(&whole));
    EXPECT_EQ(whole, 31);
    EXPECT_TRUE(root[QStringLiteral("d")].toInteger(&whole));
    EXPECT_EQ(whole, -12);
    EXPECT_FALSE(root[QStringLiteral("e")].toInteger(&whole));
    EXPECT_TRUE(root[QStringLiteral("e")].toNumber(&number));
    EXPECT_EQ(number, 1500.0);
    EXPECT_TRUE(root[QStringLiteral("f")].isNull());
    EXPECT_TRUE(root[QStringLiteral("g")].isScalar());
    EXPECT_EQ(root[QStringLiteral("g")].scalar(), QStringLiteral("null"));
    EXPECT_EQ(root[QStringLiteral("h")].scalar(), QStringLiteral("国内"));
    EXPECT_EQ(root[QStringLiteral("h")].line(), 8);
    const Node list = root[QStringLiteral("i")];
    ASSERT_TRUE(list.isSequence());
    EXPECT_EQ(list.item(1).scalar(), QStringLiteral("two"));
    EXPECT_FALSE(list.item(2));
    EXPECT_TRUE(root[QStringLiteral("j")]);   // present, null
    EXPECT_TRUE(root[QStringLiteral("j")].isNull());
    EXPECT_FALSE(root[QStringLiteral("k")]);  // missing

    const QString broken = QStringLiteral("layout: t\ncontrols: [ { class: StaticText\n");
    QString error;
    int line = 0;
    EXPECT_FALSE(Document::parse(broken, &error, &line));
    EXPECT_TRUE(error.startsWith(QStringLiteral("line %1: ").arg(line))) << error.toStdString();
    std::shared_ptr<const Document> none;
    ASSERT_TRUE(Document::read(Document::compile(broken), &none, &kept));
    EXPECT_FALSE(none);
    EXPECT_EQ(kept, broken);
}

TEST(CompiledDocument, DamagedFormIsRefused)
{
    const QByteArray good = Document::compile(QStringLiteral("a: [1, 2]\nb: { c: d }\n"));
    std::shared_ptr<const Document> d;
    QString kept;
    ASSERT_TRUE(Document::read(good, &d, &kept));
    // The root's first child moved onto the root itself: a loop. The nodes
    // (the root, a, [1, 2], b, { c: d }, 1, 2, c, d) close the form, ten
    // numbers each; the first child is a node's fourth.
    QByteArray looped(good);
    looped[good.size() - 9 * 10 * 4 + 3 * 4] = 0;
    for (const QByteArray& bad : {good.left(good.size() - 1), good + "x", QByteArray("TWLO"), QByteArray(), looped,
                                  QByteArray(good).replace(4, 1, "\x07")}) {
        EXPECT_FALSE(Document::read(bad, &d, &kept));
        EXPECT_FALSE(d);
    }
}
