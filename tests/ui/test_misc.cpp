// Clipboard, random numbers and the help viewer launch.
#include "runtime/ui/misc.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace rt::ui;

namespace {

// A help viewer that records its arguments in `out`, one per line; "" when
// it cannot be written.
QString recordingViewer(const QTemporaryDir& dir, const QString& out)
{
    const QString viewer = dir.filePath("viewer");
    QFile script(viewer);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    // "$@" in quotes keeps each argument whole, so one argument gives one line even when it
    // contains spaces. The output path is set in single quotes, so a space in it does no harm, but
    // an apostrophe would end the quoting.
    script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n").arg(out).toUtf8());
    // Closing flushes the script to disk and drops the write handle; Linux refuses to execute a
    // file that is still open for writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return viewer;
}

}  // namespace


TEST(Misc, ClipboardRoundTrip)
{
    setClipboardText(QStringLiteral("PNR 张三 CA1234"));
    EXPECT_EQ(clipboardText(), QStringLiteral("PNR 张三 CA1234"));
}

TEST(Misc, RandStaysInRangeAndASeedRepeatsTheSequence)
{
    // A limit below 1 gives 0, a value outside the normal range of 1 to the limit; a limit of 1
    // leaves 1 as the sole result.
    EXPECT_EQ(rand(0), 0);
    EXPECT_EQ(rand(-5), 0);
    EXPECT_EQ(rand(1), 1);
    randomize(42);
    QList<int> first;
    QSet<int> seen;
    for (int i = 0; i < 200; ++i) {
        const int r = rand(6);
        ASSERT_GE(r, 1);
        ASSERT_LE(r, 6);
        first << r;
        seen << r;
    }
    // With 200 fair draws, the chance of missing one of the six values is about 6 * (5/6)^200,
    // near 1e-15, and the fixed seed keeps the outcome repeatable.
    EXPECT_EQ(seen.size(), 6);
    randomize(42);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(rand(6), first[i]) << i;
}

TEST(Misc, HelpViewerGetsThePathAsOneArgumentWithoutAShell)
{
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::madeFolder(dir));
    const QString out = dir.filePath("args.txt");
    const QString viewer = recordingViewer(dir, out);
    ASSERT_FALSE(viewer.isEmpty());

    // A name a shell would split and run.
    const QString help = dir.filePath("kov hlp;touch pwned.hlp");
    // The file may be empty but has to exist, since showHelp answers -1 for a missing path.
    QFile file(help);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    setHelpViewer(viewer);
    EXPECT_EQ(showHelp(dir.filePath("missing.hlp")), -1);
    ASSERT_EQ(showHelp(help), 1);
    // The viewer runs detached: wait for its record.
    auto recorded = [&] {
        // Opened afresh on each call, because the viewer writes from another process; until the
        // file exists the result is an empty string.
        QFile f(out);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    // The shell creates the output file before printf writes to it, so existence alone proves
    // nothing; the final newline shows that the single argument is complete.
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorded().endsWith('\n'); }, 10000));
    // Had the path been split at its space, the record would hold more than one line.
    EXPECT_EQ(recorded(), help + "\n");
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("pwned.hlp")));
    setHelpViewer({});
}

// A keyword opens the HTML help at the anchor its index gives; a keyword
// the index does not know, or no index, opens the start page.
TEST(Misc, HelpKeywordReachesTheViewerAsAnAnchor)
{
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::madeFolder(dir));
    const QString out = dir.filePath("args.txt");
    const QString viewer = recordingViewer(dir, out);
    ASSERT_FALSE(viewer.isEmpty());

    // The space in the folder name makes the URL form differ visibly from the plain path: "help 2"
    // becomes "help%202".
    ASSERT_TRUE(QDir().mkpath(dir.filePath("help 2")));
    const QString help = dir.filePath("help 2/orvexhelp.html");
    QFile file(help);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(helpAnchor(help, QStringLiteral("票面信息录入")), QString());   // no index yet
    QFile index(dir.filePath("help 2/orvexhelp.index"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    // The lines cover a comment, a blank, spaces around the equals sign, an anchor with its own
    // "#", a line without an equals sign and an empty anchor.
    index.write(QStringLiteral("# keyword=anchor\n\n票面信息录入 = ticket-entry\nRefund=#refund\nbroken line\n"
                               "空锚=\n")
                    .toUtf8());
    index.close();

    // Lookup trims the keyword and ignores case, but needs a whole match: "REFUND" finds "refund",
    // while "refunds" finds nothing. The comment line is no entry either, although it contains an
    // equals sign.
    const struct {
        const char* keyword;
        const char* anchor;
    } cases[] = {
        {"票面信息录入", "ticket-entry"}, {" 票面信息录入 ", "ticket-entry"}, {"REFUND", "refund"},
        {"refunds", ""},                  {"broken line", ""},                {"空锚", ""},
        {"", ""},                         {"# keyword", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(helpAnchor(help, QString::fromUtf8(c.keyword)), QString::fromUtf8(c.anchor)) << c.keyword;

    auto recorded = [&] {
        QFile f(out);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    setHelpViewer(viewer);
    ASSERT_EQ(showHelp(help, QStringLiteral("票面信息录入")), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorded().endsWith('\n'); }, 10000));
    // With an anchor the viewer receives an encoded file URL, since a plain path cannot carry a
    // fragment.
    EXPECT_EQ(recorded(), QUrl::fromLocalFile(help).toString(QUrl::FullyEncoded) + "#ticket-entry\n");
    EXPECT_TRUE(recorded().startsWith("file:///"));
    EXPECT_TRUE(recorded().contains("help%202/orvexhelp.html"));

    // Without this removal the next wait would succeed at once on the first launch's record.
    QFile::remove(out);
    ASSERT_EQ(showHelp(help, QStringLiteral("no such keyword")), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorded().endsWith('\n'); }, 10000));
    // An unknown keyword falls back to the plain path, with no URL form and no "#".
    EXPECT_EQ(recorded(), help + "\n");
    setHelpViewer({});
}

// With no viewer set and no xdg-open on the path, the help opens in the
// built-in browser: one window, titled by the page, at the keyword's anchor,
// reused by the next request.
TEST(Misc, BuiltinHelpBrowserShowsThePageAtTheAnchor)
{
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::madeFolder(dir));
    const QByteArray path = qgetenv("PATH");
    const QByteArray env = qgetenv("TICKETRY_HELP_VIEWER");
    qunsetenv("TICKETRY_HELP_VIEWER");
    // The temporary folder holds no programs at this point, so a search of the path finds no
    // xdg-open. The real path returns right after the check, as the process shares it with later
    // tests.
    qputenv("PATH", dir.path().toUtf8());
    setHelpViewer({});
    EXPECT_EQ(helpViewer(), kBuiltinHelpViewer);
    qputenv("PATH", path);
    if (!env.isEmpty())
        qputenv("TICKETRY_HELP_VIEWER", env);

    const QString help = dir.filePath("orvexhelp.html");
    QFile file(help);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray page = "<html><head><meta charset=\"utf-8\"><title>业务窗口帮助</title></head><body>"
                      "<h1 id=\"top\">帮助</h1>";
    // The 200 paragraphs push the anchored heading well below the first screen, so reaching it
    // requires a scroll value above 0.
    for (int i = 0; i < 200; ++i)
        page += "<p>line " + QByteArray::number(i) + "</p>";
    page += "<h2 id=\"ticket-face\">票面信息</h2><p>end</p></body></html>";
    file.write(page);
    file.close();
    QFile index(dir.filePath("orvexhelp.index"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write(QStringLiteral("票面信息录入=ticket-face\n").toUtf8());
    index.close();

    // Chosen explicitly, because the restored environment could now lead to another viewer.
    setHelpViewer(kBuiltinHelpViewer);
    ASSERT_EQ(showHelp(help), 1);
    QWidget* window = helpBrowser();
    ASSERT_TRUE(window);
    auto* text = window->findChild<QTextBrowser*>();
    ASSERT_TRUE(text);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("业务窗口帮助"));
    EXPECT_EQ(text->verticalScrollBar()->value(), 0);

    ASSERT_EQ(showHelp(help, QStringLiteral("票面信息录入")), 1);
    EXPECT_EQ(helpBrowser(), window);  // the same window
    EXPECT_EQ(text->source().fragment(), QStringLiteral("ticket-face"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return text->verticalScrollBar()->value() > 0; }, 2000));
    window->close();
    // The window may go away only once the event loop runs, so the test waits for helpBrowser() to
    // become null and does not use the old pointer again.
    EXPECT_TRUE(QTest::qWaitFor([] { return helpBrowser() == nullptr; }, 2000));
    setHelpViewer({});
}
