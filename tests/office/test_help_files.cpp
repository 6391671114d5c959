// The help shipped beside the program (the build copies it next to the
// programs, the installation folder's default): every keyword the code opens
// a help file with, every sheet of the catalogue and every page of the two
// DataWindow dialogs has its section; every link and picture of the pages
// resolves. The sources are read to find what the code passes.
#include "runtime/ui/misc.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QSet>
#include <gtest/gtest.h>

#include <vector>

namespace {

// The path is fixed when the test is compiled, so the source tree must still be at that place when
// the tests run.
const QString kSourceRoot = QStringLiteral(TICKETRY_SOURCE_DIR);

// Qt knows this folder only once the application object exists, so it is asked for inside the
// tests and not kept in a static like the source root.
QString helpDir() { return QCoreApplication::applicationDirPath(); }

QString readText(const QString& path)
{
    // A file that cannot be opened reads as empty text, in which no pattern matches. The callers
    // therefore notice it by a missing anchor or by a count that falls short.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The help file a name given to the help opens: ".chm" and ".hlp" are shipped
// as ".html".
QString shippedFile(QString name)
{
    // Both endings are four characters long with the dot, so "orvexhelp.hlp" loses its last four
    // and becomes "orvexhelp.html". A name with another ending is kept as it is.
    if (name.endsWith(QLatin1String(".chm"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".hlp"), Qt::CaseInsensitive))
        name = name.left(name.size() - 4) + QStringLiteral(".html");
    return helpDir() + u'/' + name;
}

// Collects the value of every double-quoted id attribute with a plain text search, not an HTML
// parser. A page that is missing gives an empty set, so a lookup in it fails.
QSet<QString> anchorsOf(const QString& page)
{
    QSet<QString> ids;
    static const QRegularExpression id(QStringLiteral(R"re(\bid="([^"]+)")re"));
    for (auto m = id.globalMatch(readText(page)); m.hasNext();)
        ids.insert(m.next().captured(1));
    return ids;
}

struct HelpCall {
    QString file;
    QString keyword;  // empty: the start of the file
    QString where;
};

// Every literal call of the help in the application's sources.
std::vector<HelpCall> helpCallsInSources()
{
    // The second argument is optional in the pattern: a call with the file alone leaves the second
    // capture empty, which becomes an empty keyword. The \s* parts let a call run over several
    // lines.
    static const QRegularExpression call(
        QStringLiteral(R"re(show_installed_help\(\s*QStringLiteral\("([^"]+)"\)(?:\s*,\s*QStringLiteral\("([^"]*)"\))?)re"));
    std::vector<HelpCall> calls;
    for (const char* dir : {"framework-ext", "shell", "sharedkit", "customers", "stock", "sales", "finance", "stats",
                            "profit"}) {
        // Without the Subdirectories flag the iterator reads only the files directly in each
        // folder. A new source folder has to be added to the list above to be searched.
        QDirIterator it(kSourceRoot + u'/' + QLatin1String(dir), {QStringLiteral("*.cpp")}, QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            for (auto m = call.globalMatch(readText(path)); m.hasNext();) {
                const auto match = m.next();
                calls.push_back({match.captured(1), match.captured(2), QFileInfo(path).fileName()});
            }
        }
    }
    return calls;
}

TEST(HelpFiles, EveryKeywordTheCodePassesOpensItsSection)
{
    const auto calls = helpCallsInSources();
    bool saleEntry = false;
    for (const HelpCall& c : calls) {
        const QString file = shippedFile(c.file);
        ASSERT_TRUE(QFileInfo(file).isFile()) << qPrintable(c.where + u' ' + file);
        if (c.keyword.isEmpty())
            continue;
        saleEntry = saleEntry || c.keyword == QStringLiteral("票面信息录入");
        // Two things can break apart here: the keyword may have no anchor at all, or it may have
        // one that the page no longer defines. Each gets its own check, so the failure tells
        // which.
        const QString anchor = rt::ui::helpAnchor(file, c.keyword);
        EXPECT_FALSE(anchor.isEmpty()) << qPrintable(c.where + u' ' + c.keyword);
        EXPECT_TRUE(anchorsOf(file).contains(anchor)) << qPrintable(c.keyword + u'=' + anchor);
    }
    // These last two checks keep the test from passing on nothing, for instance when the pattern
    // no longer matches how the calls are written.
    EXPECT_TRUE(saleEntry) << "the sale entry's keyword was not found in the sources";
    EXPECT_GE(calls.size(), 3u);
}

// Each page caption of the service dialog and the property inspector is the
// keyword its F1 passes.
TEST(HelpFiles, EveryPageOfTheDataWindowDialogsHasItsSection)
{
    // The caption counts only when its Text: line follows directly after the tab page's name or
    // the properties: line; a Text: further down is not taken.
    static const QRegularExpression caption(
        QStringLiteral(R"((?:name: tabpage_\w+|properties:)\s*\n\s+Text: ([^\n]+))"));
    const QString help = shippedFile(QStringLiteral("qarnhlp.chm"));
    const QSet<QString> anchors = anchorsOf(help);
    int pages = 0;
    for (const char* layout :
         {"framework/servicedialog/qarn_u_tab_dwsvr.yaml", "framework/servicedialog/qarn_u_tab_dwsvr_tabpage_1.yaml",
          "framework/dwproperties/qarn_u_tab_dwproperties.yaml",
          "framework/dwproperties/qarn_u_tab_dwproperties_tabpage_1.yaml"}) {
        for (auto m = caption.globalMatch(readText(kSourceRoot + u'/' + QLatin1String(layout))); m.hasNext();) {
            const QString text = m.next().captured(1).trimmed();
            ++pages;
            const QString anchor = rt::ui::helpAnchor(help, text);
            EXPECT_TRUE(!anchor.isEmpty() && anchors.contains(anchor)) << qPrintable(text);
        }
    }
    // An exact count, so a layout that could not be read shows up here. Adding or removing a page
    // means changing this number.
    EXPECT_EQ(pages, 11);
}

TEST(HelpFiles, EverySheetOfTheCatalogueHasItsSection)
{
    // Takes the fourth value of a row, and only if it begins with w_: VALUES (3, 1, 'a', 'w_wh_co'
    // gives w_wh_co. Other rows are passed over.
    static const QRegularExpression row(QStringLiteral(R"(INSERT INTO qxb \([^)]*\) VALUES \(\d+, \d+, '[^']*', '(w_\w+)')"));
    const QString help = shippedFile(QStringLiteral("orvexhelp.hlp"));
    const QSet<QString> anchors = anchorsOf(help);
    QSet<QString> sheets;
    QDirIterator it(kSourceRoot + QStringLiteral("/db/schema"), {QStringLiteral("*.yaml")}, QDir::Files);
    while (it.hasNext())
        for (auto m = row.globalMatch(readText(it.next())); m.hasNext();)
            sheets.insert(m.next().captured(1));
    // The set holds each name once, so this counts distinct sheets, however often a sheet is
    // listed.
    EXPECT_GE(sheets.size(), 37);
    for (const QString& sheet : sheets) {
        const QString anchor = rt::ui::helpAnchor(help, sheet);
        EXPECT_TRUE(!anchor.isEmpty() && anchors.contains(anchor)) << qPrintable(sheet);
    }
}

// Links between and within the pages, index anchors and pictures.
TEST(HelpFiles, EveryLinkAnchorAndPictureResolves)
{
    static const QRegularExpression link(QStringLiteral(R"re((href|src)="([^"]+)")re"));
    const QStringList pages = QDir(helpDir()).entryList({QStringLiteral("*.html")}, QDir::Files);
    // Without these pages the loops below would have little or nothing to check and would still
    // pass.
    ASSERT_TRUE(pages.contains(QStringLiteral("orvexhelp.html")) && pages.contains(QStringLiteral("kovhlp.html"))
                && pages.contains(QStringLiteral("qarnhlp.html")))
        << qPrintable(pages.join(u' '));
    for (const QString& page : pages) {
        for (auto m = link.globalMatch(readText(helpDir() + u'/' + page)); m.hasNext();) {
            const auto match = m.next();
            const QString target = match.captured(2);
            if (target.startsWith(QLatin1String("http")) || target.startsWith(QLatin1String("mailto:")))
                continue;
            // "qarnhlp.html#x" splits into the file and the anchor x. In "#x" the hash is at 0 and
            // the file part is empty, so the anchor is looked up in the page that holds the link.
            const qsizetype hash = target.indexOf(u'#');
            const QString file = hash < 0 ? target : target.left(hash);
            const QString path = helpDir() + u'/' + (file.isEmpty() ? page : file);
            EXPECT_TRUE(QFileInfo(path).isFile()) << qPrintable(page + u' ' + target);
            if (hash >= 0)
                EXPECT_TRUE(anchorsOf(path).contains(target.mid(hash + 1))) << qPrintable(page + u' ' + target);
        }
    }
    for (const QString& index : QDir(helpDir()).entryList({QStringLiteral("*.index")}, QDir::Files)) {
        const QString page = helpDir() + u'/' + QFileInfo(index).completeBaseName() + QStringLiteral(".html");
        const QSet<QString> anchors = anchorsOf(page);
        for (const QString& line : readText(helpDir() + u'/' + index).split(u'\n')) {
            if (line.trimmed().isEmpty() || line.startsWith(u'#'))
                continue;
            // The anchor is all that follows the first '=', so "word=ticket-face" needs the id
            // ticket-face. A line without '=' gives an empty anchor, which no page has, and fails.
            EXPECT_TRUE(anchors.contains(line.section(u'=', 1).trimmed())) << qPrintable(index + u' ' + line);
        }
    }
}

// On a machine without a desktop viewer the sale entry's F1 keyword opens
// the shipped page in the built-in browser at the ticket face's section.
TEST(HelpFiles, TheSaleEntryHelpOpensInTheBuiltinBrowserAtTheTicketFace)
{
    rt::ui::setHelpViewer(rt::ui::kBuiltinHelpViewer);
    ASSERT_EQ(rt::ui::showHelp(shippedFile(QStringLiteral("orvexhelp.hlp")), QStringLiteral("票面信息录入")), 1);
    QWidget* window = rt::ui::helpBrowser();
    ASSERT_TRUE(window);
    auto* text = window->findChild<QTextBrowser*>();
    ASSERT_TRUE(text);
    window->resize(1000, 760);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("业务窗口帮助"));
    EXPECT_EQ(text->source().fragment(), QStringLiteral("ticket-face"));
    // The new window size wraps the text differently and moves the section, so the page is
    // scrolled to it again before the position is read.
    text->scrollToAnchor(QStringLiteral("ticket-face"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return text->verticalScrollBar()->value() > 0; }, 2000));
    // The picture is taken only when the variable names a folder, and a failed save does not fail
    // the test.
    const QString folder = qEnvironmentVariable("TICKETRY_SCREENSHOTS");
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath(QStringLiteral("help.png")), "PNG");
    window->close();
    // Takes back the viewer chosen at the start, so that tests run later in this process do not
    // inherit it.
    rt::ui::setHelpViewer({});
}

}  // namespace
