// What Qt itself shows, in the program's language (runtime/ui/language.h):
// every standard dialog and menu the program can show holds no English
// word. The save dialogs with their file list in detail and Qt's own
// overwrite question; the print dialog with its option pages, the
// printer's properties and the output file's dialog it opens; the
// DataWindow's print preview; the message boxes; the context menus of the
// edits and of the scroll bars; a sheet's window menu. The texts the
// program gives (titles, filters, file names, paths, printer names) are its
// own and left aside. The program shows no colour or font dialog.
#include "runtime/dw/literal.h"
#include "runtime/ui/datawindow.h"
#include "runtime/ui/edits.h"
#include "runtime/ui/filedialogs.h"
#include "runtime/ui/language.h"
#include "runtime/ui/lists.h"
#include "runtime/ui/messagebox.h"
#include "runtime/ui/printjob.h"
#include "runtime/ui/windows.h"
#include "support/layoutcheck.h"
#include "support/mouse.h"
#include "support/shown.h"
#include "support/tempfolder.h"
#include "support/uidriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleOptionTitleBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace rt::ui;

namespace {

// The English words of a text as shown: its Latin words of two letters or
// more, past what stays Latin in Chinese too (the abbreviations and units
// Qt's Chinese texts keep, a menu entry's key caps after its tab, the Latin
// name a Chinese text adds in brackets, as "美国信纸 (Letter)"), and past
// the texts the program gave.
QStringList englishWords(QString text, const QStringList& given)
{
    static const QStringList kept =
        QStringLiteral("ANSI JIS DL PDF HTML mm in pt DD CC KiB MiB GiB").split(QLatin1Char(' '));
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression bracketed(QStringLiteral("(\\p{Han}\\s*)[(（][^()（）]*[)）]"));
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    if (text.startsWith(QLatin1Char('/')))  // a path
        return {};
    text = text.section(QLatin1Char('\t'), 0, 0).remove(tags).remove(QLatin1Char('&'));
    for (const QString& g : given)
        if (!g.isEmpty())
            text.remove(g);
    text.replace(bracketed, QStringLiteral("\\1"));
    QStringList words;
    for (auto it = word.globalMatch(text); it.hasNext();)
        if (const QString w = it.next().captured(); !kept.contains(w))
            words << w;
    return words;
}

void addMenuTexts(const QList<QAction*>& actions, QStringList& out)
{
    for (QAction* a : actions) {
        out << a->text() << a->toolTip();
        if (a->menu())
            addMenuTexts(a->menu()->actions(), out);
    }
}

// Every text a window shows or shows on a page it can turn to (hidden
// widgets too): title, labels, buttons, group and tab titles, list
// entries, column titles, hints, suffixes, tool tips, and its actions.
QStringList windowTexts(QWidget* root)
{
    QStringList out{root->windowTitle()};
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        out << w->toolTip();
        if (auto* l = qobject_cast<QLabel*>(w))
            out << l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            out << b->text();
        if (auto* g = qobject_cast<QGroupBox*>(w))
            out << g->title();
        if (auto* e = qobject_cast<QLineEdit*>(w))
            out << e->placeholderText();
        if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                out << t->tabText(i) << t->tabToolTip(i);
        if (auto* c = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                out << c->itemText(i);
        if (auto* s = qobject_cast<QDoubleSpinBox*>(w))
            out << s->prefix() << s->suffix() << s->specialValueText();
        if (auto* s = qobject_cast<QSpinBox*>(w))
            out << s->prefix() << s->suffix() << s->specialValueText();
        if (auto* h = qobject_cast<QHeaderView*>(w); h && h->model())
            for (int i = 0; i < h->count(); ++i)
                out << h->model()->headerData(i, h->orientation()).toString();
        if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model() && !qobject_cast<QHeaderView*>(w)) {
            const QAbstractItemModel* m = v->model();
            for (int r = 0; r < m->rowCount(v->rootIndex()); ++r)
                for (int c = 0; c < m->columnCount(v->rootIndex()); ++c)
                    out << m->index(r, c, v->rootIndex()).data().toString();
        }
        addMenuTexts(w->actions(), out);
    }
    addMenuTexts(root->findChildren<QAction*>(), out);
    out.removeAll(QString());
    out.removeDuplicates();
    return out;
}

// The texts among `texts` with English words, one a line with its words;
// empty when there is none.
std::string english(const QStringList& texts, const QStringList& given = {})
{
    QStringList found;
    for (const QString& t : texts)
        if (const QStringList words = englishWords(t, given); !words.isEmpty())
            found << t + QStringLiteral("  [") + words.join(QLatin1Char(' ')) + QLatin1Char(']');
    return found.join(QLatin1Char('\n')).toStdString();
}

void expectChinese(const char* what, QWidget* window, const QStringList& given = {})
{
    const QStringList texts = windowTexts(window);
    EXPECT_GT(texts.size(), 1) << what;
    EXPECT_EQ(english(texts, given), "") << what;
}

void snapshot(QWidget* window, const QString& fileName)
{
    const QString folder = qEnvironmentVariable("TICKETRY_SCREENSHOTS");
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath(fileName), "PNG");
}

// A folder as the operator meets it in a save dialog: a file and a
// sub-folder. Its test first asserts that `dir` was made (madeFolder):
// where it was not, nothing is written anywhere.
struct SaveFolder {
    QTemporaryDir dir;
    const QString file = QStringLiteral("票证.txt");
    const QString folder = QStringLiteral("报表");

    SaveFolder()
    {
        if (!dir.isValid())
            return;
        QFile f(dir.filePath(file));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("7810000001\r\n");
        f.close();
        EXPECT_TRUE(QDir(dir.path()).mkdir(folder));
    }
    // The names and places the dialog lists: the program's and the
    // operator's own.
    QStringList names() const { return {file, folder, dir.path(), QDir::home().dirName(), QDir::homePath()}; }
};

// Turns the file dialog to the folder and to its list in detail (the
// operator's click on the detail view), and waits until the list shows
// every entry with its size, type and date.
void showInDetail(QFileDialog* dialog, const QString& folder)
{
    dialog->setDirectory(folder);
    auto* detail = dialog->findChild<QToolButton*>(QStringLiteral("detailModeButton"));
    ASSERT_NE(detail, nullptr);
    testsupport::mouseClick(detail);
    auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("treeView"));
    ASSERT_TRUE(list && list->isVisible());
    const bool listed = QTest::qWaitFor(
        [list] {
            const QAbstractItemModel* m = list->model();
            if (m->rowCount(list->rootIndex()) != 2)
                return false;
            for (int r = 0; r < 2; ++r)
                for (int c : {2, 3})
                    if (m->index(r, c, list->rootIndex()).data().toString().isEmpty())
                        return false;
            return true;
        },
        60000);
    ASSERT_TRUE(listed) << "the file list did not come";
}

class QtLanguage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(useProgramLanguage())
            << "Qt's Chinese texts (qtbase_zh_CN.qm) are missing: install qt6-translations-l10n";
    }
};

}  // namespace

TEST_F(QtLanguage, SaveDialogsListTheFolderAndAskInChinese)
{
    SaveFolder place;
    ASSERT_TRUE(testsupport::madeFolder(place.dir));
    // The message box's save: the program's own title and filter.
    {
        testsupport::UiDriver ui;
        ui.onFileDialog([&](QFileDialog* dialog) {
            showInDetail(dialog, place.dir.path());
            snapshot(dialog, QStringLiteral("qt_save_dialog.png"));
            expectChinese("the save dialog", dialog, place.names() << dialog->windowTitle() << dialog->nameFilters());
            dialog->reject();
        });
        QString path, name;
        EXPECT_EQ(getFileSaveName(QStringLiteral("Select File"), path, name, QStringLiteral("TXT"),
                                  QStringLiteral("Text Files (*.TXT),*.TXT, All Files (*.*), *.*")),
                  0);
        EXPECT_EQ(ui.driven, 1);
    }
    // A DataWindow's save as, over an existing file: Qt's own question.
    auto* dw = rt::create<DataWindow>();
    ASSERT_EQ(dw->setDataObject(QStringLiteral("d_ui_report")), 1);
    testsupport::UiDriver ui;
    QStringList question;
    ui.onFileDialog([&](QFileDialog* dialog) {
        showInDetail(dialog, place.dir.path());
        expectChinese("the save-as dialog", dialog, place.names() << dialog->nameFilters());
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        ui.when(
            [] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                return box && box->isVisible() && testsupport::isActive(box);
            },
            [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                question = windowTexts(box);
                expectChinese("the overwrite question", box, place.names());
                QAbstractButton* no = box->button(QMessageBox::No);
                ASSERT_NE(no, nullptr);
                testsupport::mouseClick(no);
            });
        name->setFocus();
        name->clear();
        testsupport::keyClicks(place.file);
        testsupport::keyClick(Qt::Key_Return);
        dialog->reject();
    });
    EXPECT_EQ(dw->saveAs(), 0);
    EXPECT_EQ(ui.driven, 2);
    EXPECT_TRUE(question.contains(QStringLiteral("否(&N)"))) << question.join(" | ").toStdString();
    rt::destroy(dw);
}

TEST_F(QtLanguage, PrintDialogItsPagesAndTheDialogsItOpens)
{
    SaveFolder place;
    ASSERT_TRUE(testsupport::madeFolder(place.dir));
    QStringList printers = QPrinterInfo::availablePrinterNames();
    for (const QPrinterInfo& p : QPrinterInfo::availablePrinters())
        printers << p.description() << p.location() << p.makeAndModel();
    testsupport::UiDriver ui;
    ui.onModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        snapshot(dialog, QStringLiteral("qt_print_dialog.png"));
        expectChinese("the print dialog", dialog, printers);
        // The printer's properties.
        ui.when(
            [dialog] {
                QWidget* top = QApplication::activeModalWidget();
                return top && top != dialog && testsupport::isActive(top);
            },
            [&] {
                QWidget* properties = QApplication::activeModalWidget();
                snapshot(properties, QStringLiteral("qt_printer_properties.png"));
                expectChinese("the printer's properties", properties, printers);
                testsupport::keyClick(properties, Qt::Key_Escape);
            });
        auto* propertiesButton = dialog->findChild<QPushButton*>(QStringLiteral("properties"));
        ASSERT_TRUE(propertiesButton && propertiesButton->isEnabled());
        testsupport::mouseClick(propertiesButton);
        // The output file's dialog, which Qt opens itself.
        ui.onFileDialog([&](QFileDialog* files) {
            showInDetail(files, place.dir.path());
            expectChinese("the output file's dialog", files, place.names());
            files->reject();
        });
        auto* browse = dialog->findChild<QToolButton*>(QStringLiteral("fileBrowser"));
        ASSERT_TRUE(browse && browse->isEnabled());
        testsupport::mouseClick(browse);
        dialog->reject();
    });
    EXPECT_EQ(printSetup(), -1);
    EXPECT_EQ(ui.driven, 3);  // the print dialog, the printer's properties, the output file's dialog
}

TEST_F(QtLanguage, MessageBoxesOfEveryButtonSet)
{
    using rt::Button;
    for (const Button set : {Button::OK, Button::OKCancel, Button::YesNo, Button::YesNoCancel, Button::RetryCancel,
                             Button::AbortRetryIgnore}) {
        testsupport::UiDriver ui;
        ui.onModal([](QWidget* box) {
            expectChinese("a message box", box);
            const QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
            ASSERT_FALSE(buttons.isEmpty());
            testsupport::mouseClick(buttons.constFirst());
        });
        EXPECT_GE(messageBox(QStringLiteral("提示信息"), QStringLiteral("票号已经存在！！"), rt::Icon::Question, set),
                  1);
        EXPECT_EQ(ui.driven, 1);
    }
}

// Context menus -------------------------------------------------------------------------

namespace {

// A click at `at` in `target` (the right button: as the desktop delivers
// it, a press then the context menu event, through the window); returns the
// entries of the menu that opened, closed again.
QStringList contextMenuOf(QWidget* target, QPoint at, Qt::MouseButton button = Qt::RightButton)
{
    testsupport::UiDriver ui;
    QStringList entries;
    ui.onPopup([&entries](QMenu* menu) {
        addMenuTexts(menu->actions(), entries);
        entries.removeAll(QString());
        testsupport::keyClick(menu, Qt::Key_Escape);
    });
    EXPECT_TRUE(testsupport::makeActive(target));
    testsupport::mouseClick(target, at, button);
    EXPECT_TRUE(QTest::qWaitFor([&ui] { return ui.driven == 1 && !QApplication::activePopupWidget(); }, 60000));
    return entries;
}

}  // namespace

TEST_F(QtLanguage, ContextMenusOfEditsAndScrollBars)
{
    Window* w = rt::create<Window>();
    w->setSize(3000, 2400);
    auto* sle = w->createControl<SingleLineEdit>("sle_1");
    auto* em = w->createControl<EditMask>("em_1");
    em->setMaskText(QStringLiteral("##########"));
    em->move(0, 120);
    auto* ddlb = w->createControl<DropDownListBox>("ddlb_1");
    ddlb->setAllowEdit(true);
    ddlb->addItem(QStringLiteral("781 东航"));
    ddlb->move(0, 240);
    auto* mle = w->createControl<MultiLineEdit>("mle_1");
    mle->setVScrollBar(true);
    mle->move(0, 400);
    mle->setSize(1200, 400);
    QStringList lines;
    for (int i = 1; i <= 60; ++i)
        lines << QStringLiteral("第%1行").arg(i);
    mle->setText(lines.join(QStringLiteral("\r\n")));
    auto* dw = w->createControl<DataWindow>("dw_1");
    ASSERT_EQ(dw->setDataObject(QStringLiteral("d_ui_report")), 1);
    dw->move(1400, 0);
    dw->setSize(1500, 1000);
    QString rows;
    for (int i = 1; i <= 80; ++i)
        rows += QStringLiteral("%1\t旅客%2\t%3.50\n").arg(7810000000LL + i).arg(i).arg(1000 + i);
    ASSERT_EQ(dw->importString(rows), 80);
    ASSERT_EQ(open(w), 1);
    ASSERT_TRUE(testsupport::makeActive(w->widget()));
    sle->setText(QStringLiteral("上海"));
    sle->lineEdit()->selectAll();

    auto middle = [](QWidget* x) { return x->rect().center(); };
    QAbstractScrollArea* view = dw->view();
    struct Case {
        const char* what;
        QWidget* target;
    };
    const Case cases[] = {
        {"a single-line edit", sle->lineEdit()},
        {"an edit mask", em->lineEdit()},
        {"a drop-down list's edit", ddlb->lineEdit()},
        {"a multi-line edit", mle->textEdit()->viewport()},
        {"a multi-line edit's scroll bar", mle->textEdit()->verticalScrollBar()},
        {"a DataWindow's scroll bar", view->verticalScrollBar()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.target && c.target->isVisible());
        const QStringList entries = contextMenuOf(c.target, middle(c.target));
        EXPECT_GE(entries.size(), 4);
        EXPECT_EQ(english(entries), "");
    }

    // The print preview and its scroll bar.
    ASSERT_EQ(dw->modify(QStringLiteral("DataWindow.Print.Preview=yes")), QString());
    ASSERT_TRUE(QTest::qWaitFor([dw] { return dw->overlayWidget() && dw->overlayWidget()->isVisible(); }, 60000));
    auto* preview = qobject_cast<QAbstractScrollArea*>(dw->overlayWidget());
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([preview] { return preview->verticalScrollBar()->isVisible(); }, 60000));
    snapshot(w->widget()->window(), QStringLiteral("qt_print_preview.png"));
    EXPECT_EQ(english(windowTexts(dw->widget())), "");
    const QStringList entries = contextMenuOf(preview->verticalScrollBar(), middle(preview->verticalScrollBar()));
    EXPECT_GE(entries.size(), 4);
    EXPECT_EQ(english(entries), "");
    close(w);
}

TEST_F(QtLanguage, TheWindowMenuOfASheet)
{
    Window* frame = rt::create<Window>();
    frame->setWindowType(WindowType::MdiHelp);
    frame->setSize(3000, 2000);
    ASSERT_EQ(open(frame), 1);
    Window* sheet = rt::create<Window>();
    sheet->setText(QStringLiteral("机票销售"));
    sheet->setSize(1600, 1000);
    ASSERT_EQ(openSheet(sheet, frame, 3, ArrangeOpen::Cascaded), 1);
    auto* sub = qobject_cast<QMdiSubWindow*>(sheet->widget()->parentWidget());
    ASSERT_NE(sub, nullptr);
    // The system menu opens from the icon at the left of the title bar (a
    // right-click on the title bar is the sheet's own, window.h).
    QStyleOptionTitleBar bar;
    bar.initFrom(sub);
    bar.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub));
    bar.titleBarFlags = sub->windowFlags();
    bar.titleBarState = sub->windowState();
    bar.subControls = QStyle::SC_All;
    const QRect icon = sub->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarSysMenu, sub);
    ASSERT_FALSE(icon.isEmpty());
    const QStringList entries = contextMenuOf(sub, icon.center(), Qt::LeftButton);
    EXPECT_GE(entries.size(), 5);
    EXPECT_EQ(english(entries), "");
    close(frame);
}
