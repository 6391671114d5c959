// The gallery: the visual runtime on sample data. An MDI frame with a menu,
// a toolbar and a status line; sheets holding a customer grid, a customer
// form, a chart and a print preview, all DataWindows over a SQLite database
// made in a temporary folder; a response dialog (search for a customer) and
// a pop-up menu on the grid (right click).
//
//   gallery [--view grid|popup|form|dialog|chart|preview]
//
// --view opens that view at start ("popup": the grid with its pop-up menu
// shown, "dialog": the form with the search dialog over it); without it
// the grid sheet opens.
//
// Each window's controls are a layout file beside this one (w_gallery_*.yaml,
// see runtime/ui/layout.h); the classes below fill them and handle their
// events in members named <control>_<event>.
#include "runtime/application.h"
#include "runtime/events.h"
#include "runtime/sysobjects.h"
#include "runtime/transaction.h"
#include "runtime/ui/appearance.h"
#include "runtime/ui/buttons.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/datawindow.h"
#include "runtime/ui/edits.h"
#include "runtime/ui/language.h"
#include "runtime/ui/menu.h"
#include "runtime/ui/printjob.h"
#include "runtime/ui/windows.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace rt::ui;
using rt::Value;

namespace {

// Sample data ----------------------------------------------------------------------

bool createSampleDatabase(rt::Transaction& tr, const QString& file)
{
    // A file outside the data folder is opened only when it exists.
    if (!QFile(file).open(QIODevice::WriteOnly))
        return false;
    // The QFile above is a temporary and is closed by the end of its if statement, so connect()
    // opens an empty file that nothing else holds.
    tr.setServerName(QStringLiteral("sqlite:") + file);
    // Without autocommit, the table and its rows stay one transaction until the commit at the end.
    tr.setAutoCommit(false);
    if (tr.connect() != 0)
        return false;
    // co_no is the primary key, so two sample rows with one code would make the second insert
    // fail, and with it the whole start.
    if (tr.execute(QStringLiteral("CREATE TABLE customer (co_no VARCHAR(12) PRIMARY KEY, co_name VARCHAR(40),"
                                  " city VARCHAR(8), credit NUMERIC(12,2), if_vip CHAR(1), dt_open DATE,"
                                  " remark VARCHAR(80))"))
        != 0)
        return false;
    // A row's opening date is held as a distance in days from the current date, so the sample ages
    // the same whenever the program runs.
    struct Row {
        const char* no;
        const char* name;
        const char* city;
        const char* credit;
        const char* vip;
        int daysAgo;
        const char* remark;
    };
    static const Row rows[] = {
        {"C0001", "北京华远国际旅行社", "PEK", "500000.00", "Y", 2100, "长期合作，月结"},
        {"C0002", "上海东方航空票务中心", "SHA", "320000.00", "Y", 1800, "团队票为主"},
        {"C0003", "广州白云商旅服务有限公司", "CAN", "150000.00", "N", 1500, ""},
        {"C0004", "深圳南山差旅管理公司", "SZX", "88000.50", "N", 1300, "需提前出票"},
        {"C0005", "成都锦江航空服务部", "CTU", "64000.00", "N", 1100, ""},
        {"C0006", "北京长城商务会展中心", "PEK", "210000.00", "Y", 900, "会议包机"},
        {"C0007", "上海浦江国际货运代理", "SHA", "97500.00", "N", 760, ""},
        {"C0008", "广州珠江航空售票处", "CAN", "43000.00", "N", 640, "现金结算"},
        {"C0009", "深圳湾科技集团行政部", "SZX", "275000.00", "Y", 500, "公司协议价"},
        {"C0010", "成都天府国际会议中心", "CTU", "58800.00", "N", 420, ""},
        {"C0011", "北京中关村软件园管委会", "PEK", "132000.00", "N", 300, ""},
        {"C0012", "上海陆家嘴金融服务中心", "SHA", "410000.00", "Y", 180, "头等舱优先"},
        {"C0013", "广州天河体育中心票务部", "CAN", "36000.00", "N", 90, ""},
        {"C0014", "深圳前海物流有限公司", "SZX", "71000.00", "N", 45, ""},
        {"C0015", "成都宽窄巷子文化旅游公司", "CTU", "49900.00", "N", 12, "新客户"},
    };
    // Read once, so that a run crossing midnight counts every row back from the same day.
    const QDate today = QDate::currentDate();
    for (const Row& r : rows) {
        // The seven values follow the order of the column list. Codes, cities and flags are plain
        // ASCII; names and remarks hold Chinese text and are decoded from UTF-8 first. A credit
        // text that does not parse becomes a default Decimal instead of ending the fill.
        const long rc = tr.execute(QStringLiteral("INSERT INTO customer (co_no, co_name, city, credit, if_vip, dt_open,"
                                                  " remark) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                   {Value(r.no), Value(QString::fromUtf8(r.name)), Value(r.city),
                                    Value(rt::Decimal::parse(r.credit).value_or(rt::Decimal())), Value(r.vip),
                                    Value(today.addDays(-r.daysAgo)), Value(QString::fromUtf8(r.remark))});
        // Nothing more is run on tr after a failure, as start() prints its error text next.
        if (rc != 0)
            return false;
    }
    return tr.commit() == 0;
}

// Menus ----------------------------------------------------------------------------

class GalleryMenu : public Menu {
protected:
    // The item names are the keys by which Gallery::start finds the items to bind. A name changed
    // only here leaves its item without an action, and no message says so, because bind() passes
    // over names it cannot find.
    void createItems() override
    {
        MenuItem* file = addItem(QStringLiteral("m_file"), QStringLiteral("文件(&F)"));
        // A null picture leaves the item without toolbar settings. The toolbar text is the menu
        // text up to its first bracket: "客户列表(&L)" gives "客户列表", dropping the access key. The item
        // is returned so that a caller can set more on it.
        auto add = [](MenuItem* parent, const char* name, const char* text, const char* picture, const char* help) {
            MenuItem* i = parent->addItem(QString::fromUtf8(name), QString::fromUtf8(text));
            if (picture) {
                i->setToolbarItemName(QString::fromUtf8(picture));
                i->setToolbarItemText(i->text().section(QLatin1Char('('), 0, 0));
            }
            i->setMicroHelp(QString::fromUtf8(help));
            return i;
        };
        add(file, "m_grid", "客户列表(&L)", "EditDataTabular!", "打开客户列表");
        add(file, "m_form", "客户资料(&M)", "EditTabular!", "打开客户资料表单");
        add(file, "m_chart", "信用额度图(&C)", "RunReport!", "按城市显示信用额度");
        add(file, "m_find", "查找客户(&S)...", "Query!", "按编码查找客户");
        file->addItem(QStringLiteral("m_sep1"), QStringLiteral("-"));
        add(file, "m_preview", "打印预览(&V)", "Print!", "当前表格的打印预览");
        add(file, "m_saveas", "另存为(&A)...", nullptr, "把当前表格存为文件");
        add(file, "m_printsetup", "打印设置(&R)...", nullptr, "选择打印机");
        file->addItem(QStringLiteral("m_sep2"), QStringLiteral("-"));
        add(file, "m_exit", "退出(&X)", "Exit!", "退出展示程序")->setToolbarItemSpace(1);
        MenuItem* window = addItem(QStringLiteral("m_window"), QStringLiteral("窗口(&W)"));
        add(window, "m_cascade", "层叠(&C)", nullptr, "层叠排列所有窗口");
        add(window, "m_tile", "平铺(&T)", nullptr, "平铺所有窗口");
        MenuItem* help = addItem(QStringLiteral("m_help"), QStringLiteral("帮助(&H)"));
        add(help, "m_about", "关于(&A)...", "Help!", "关于展示程序");
    }
};

// Its one top item, m_dw, is a holder: Gallery pops up that item's children and never attaches
// this menu to a window. The actions are set in openGrid, since they need the grid.
class GridPopup : public Menu {
protected:
    void createItems() override
    {
        MenuItem* dw = addItem(QStringLiteral("m_dw"), QStringLiteral("表格"));
        dw->addItem(QStringLiteral("m_insert"), QStringLiteral("插入行(&I)"));
        dw->addItem(QStringLiteral("m_delete"), QStringLiteral("删除行(&D)"));
        dw->addItem(QStringLiteral("m_sep"), QStringLiteral("-"));
        dw->addItem(QStringLiteral("m_preview"), QStringLiteral("打印预览(&V)"));
        dw->addItem(QStringLiteral("m_saveas"), QStringLiteral("另存为(&A)..."));
    }
};

// Windows -------------------------------------------------------------------------------

// A sheet holding one DataWindow, dw_1, that fills its workspace.
class GallerySheet : public Window {
    Q_OBJECT
public:
    // When the layout cannot be built, dw_1 stays null; openSheetWith tests for that and destroys
    // the sheet.
    explicit GallerySheet(const QString& layout)
    {
        if (createControls(layout) == 1)
            dw_1 = control<DataWindow>(QStringLiteral("dw_1"));
    }

    // The window's resize event: the workspace's new size, in units.
    Q_INVOKABLE void resize(int sizetype, int newwidth, int newheight)
    {
        // Only the size follows the workspace; the position stays as the layout set it. The test
        // of dw_1 covers a sheet whose layout failed.
        Q_UNUSED(sizetype);
        if (dw_1)
            dw_1->setSize(newwidth, newheight);
    }

    DataWindow* dw_1 = nullptr;
};

// The search dialog: a customer code in; the code, or "" when cancelled, is
// the answer in rt::message()->stringParm().
class GalleryFind : public Window {
    Q_OBJECT
public:
    // The buttons are bound only after the layout is built, so the click handlers can use sle_code
    // without a test, while open() has to test it.
    GalleryFind()
    {
        if (createControls(QStringLiteral("w_gallery_find")) != 1)
            return;
        sle_code = control<SingleLineEdit>(QStringLiteral("sle_code"));
        cb_ok = control<CommandButton>(QStringLiteral("cb_ok"));
        cb_cancel = control<CommandButton>(QStringLiteral("cb_cancel"));
        rt::bindEvent(cb_ok, QStringLiteral("clicked"), this, &GalleryFind::cb_ok_clicked);
        rt::bindEvent(cb_cancel, QStringLiteral("clicked"), this, &GalleryFind::cb_cancel_clicked);
    }

    Q_INVOKABLE void open()
    {
        if (sle_code)
            sle_code->setFocus();
    }

    // The code is trimmed, so " C0003 " is answered as "C0003", and an entry of blanks becomes the
    // same empty answer as a cancel.
    void cb_ok_clicked() { closeWithReturn(this, Value(sle_code->text().trimmed())); }
    void cb_cancel_clicked() { closeWithReturn(this, Value(QString())); }

    SingleLineEdit* sle_code = nullptr;
    CommandButton* cb_ok = nullptr;
    CommandButton* cb_cancel = nullptr;
};

class GalleryAbout : public Window {
    Q_OBJECT
public:
    GalleryAbout()
    {
        if (createControls(QStringLiteral("w_gallery_about")) != 1)
            return;
        cb_ok = control<CommandButton>(QStringLiteral("cb_ok"));
        rt::bindEvent(cb_ok, QStringLiteral("clicked"), this, &GalleryAbout::cb_ok_clicked);
    }

    void cb_ok_clicked() { rt::ui::close(this); }

    CommandButton* cb_ok = nullptr;
};

// The gallery --------------------------------------------------------------------------

class Gallery : public QObject {
    Q_OBJECT
public:
    // This body runs before the members are destroyed, so the connection to the database file is
    // closed before dir_ removes the folder holding it.
    ~Gallery()
    {
        tr_->disconnect();
        rt::destroy(tr_);
    }

    // The order matters: the data must exist before a sheet retrieves it, the menu before its
    // items are bound, and the frame must be open before sheets are put in it. False means the
    // program cannot run, and main() then returns 1.
    bool start(const QString& view)
    {
        if (!dir_.isValid() || !createSampleDatabase(*tr_, dir_.filePath(QStringLiteral("gallery.db")))) {
            std::fprintf(stderr, "gallery: cannot create the sample database: %s\n", qPrintable(tr_->sqlErrText()));
            return false;
        }
        frame_ = rt::create<Window>();
        if (frame_->createControls(QStringLiteral("w_gallery_frame")) != 1)
            return false;
        menu_ = rt::create<GalleryMenu>();
        menu_->setToolbarText(true);
        menu_->attach(frame_);
        bind(QStringLiteral("m_grid"), [this] { openGrid(); });
        bind(QStringLiteral("m_form"), [this] { openForm(); });
        bind(QStringLiteral("m_chart"), [this] { openChart(); });
        bind(QStringLiteral("m_find"), [this] { findCustomer(); });
        bind(QStringLiteral("m_preview"), [this] { togglePreview(); });
        // grid_ is read at the time of the click, so the item does nothing before a grid exists or
        // after it has gone.
        bind(QStringLiteral("m_saveas"), [this] {
            if (grid_)
                grid_->saveAs();
        });
        bind(QStringLiteral("m_printsetup"), [this] { printSetup(frame_->widget()); });
        bind(QStringLiteral("m_exit"), [this] { close(frame_); });
        bind(QStringLiteral("m_cascade"), [this] { arrangeSheets(frame_, ArrangeTypes::Cascade); });
        bind(QStringLiteral("m_tile"), [this] { arrangeSheets(frame_, ArrangeTypes::Tile); });
        bind(QStringLiteral("m_about"), [this] { about(); });
        if (open(frame_) != 1)
            return false;
        // Closing the frame, by the operator or through m_exit, ends app.exec() in main().
        QObject::connect(frame_, &Window::closed, qApp, &QApplication::quit);
        frame_->setMicroHelp(QStringLiteral("就绪"));

        // The grid is opened first so that the form lies over it, and so that the search has both
        // DataWindows to scroll.
        if (view == QLatin1String("form") || view == QLatin1String("dialog")) {
            openGrid();
            openForm();
            if (formSheet_)
                formSheet_->move(1371, 600);
            // findCustomer waits for the dialog's answer, so a direct call would hold up start()
            // before main() reaches its event loop. The timer lets start() return first.
            if (view == QLatin1String("dialog"))
                QTimer::singleShot(300, [this] { findCustomer(QPoint(840, 500)); });
        } else if (view == QLatin1String("popup")) {
            openGrid();
            // Delayed as well, since popUpOnRow works from the grid's position and size, which
            // should be settled on screen by then.
            QTimer::singleShot(400, [this] { popUpOnRow(3); });
        } else if (view == QLatin1String("chart")) {
            openGrid();
            openChart();
        } else if (view == QLatin1String("preview")) {
            openGrid();
            togglePreview();
        } else {
            // Any other value, a misspelled view included, also ends here.
            openGrid();
        }
        return true;
    }

private:
    // The action is copied into the handler, so the caller's lambda need not outlive this call.
    void bind(const QString& item, std::function<void()> action)
    {
        if (MenuItem* i = menu_->findItem(item))
            i->on(QStringLiteral("clicked"), [action](rt::Object*, const rt::Args&) {
                action();
                return Value(0);
            });
    }

    // Opens the sheet of a layout (or brings it to the front) with its
    // DataWindow retrieved.
    DataWindow* openSheetWith(const QString& layout, QPointer<GallerySheet>* sheetOut)
    {
        // The QPointer becomes null when its sheet is deleted, so a closed sheet is built anew
        // here, while an open one keeps its rows and is not retrieved again.
        if (*sheetOut) {
            (*sheetOut)->setFocus();
            return (*sheetOut)->dw_1;
        }
        // The sheet's constructor takes the layout name, so it is made with new and handed to
        // completeCreate instead of coming from rt::create<T>().
        auto* sheet = static_cast<GallerySheet*>(rt::completeCreate(new GallerySheet(layout)));
        if (!sheet)
            return nullptr;
        if (!sheet->dw_1) {
            rt::destroy(sheet);
            return nullptr;
        }
        // The transaction has to be set before retrieve(), which reads through it. Retrieving
        // before openSheet means the sheet appears with its rows already in it.
        sheet->dw_1->setTransObject(tr_);
        sheet->dw_1->retrieve();
        // The caller's pointer is set only after a successful opening; after a failure it stays
        // null and the next call tries again.
        if (openSheet(sheet, frame_, 2) != 1)
            return nullptr;
        *sheetOut = sheet;
        return sheet->dw_1;
    }

    void openGrid()
    {
        grid_ = openSheetWith(QStringLiteral("w_gallery_grid"), &gridSheet_);
        // The property marks a DataWindow whose events are already bound. It belongs to the
        // object, so a grid in a rebuilt sheet lacks it and is set up afresh, while bringing an
        // open sheet to the front binds nothing twice.
        if (!grid_ || grid_->property("gallery_ready").toBool())
            return;
        grid_->setProperty("gallery_ready", true);
        grid_->setRowFocusIndicator(RowFocusIndicator::Hand);
        // One pop-up menu serves the whole run, whichever grid is open.
        if (!popup_)
            popup_ = rt::create<GridPopup>();
        auto item = [this](const char* name) { return popup_->findItem(QString::fromUtf8(name)); };
        // The handlers hold this particular grid weakly: once it is deleted, dw is null and they
        // do nothing.
        QPointer<DataWindow> dw = grid_;
        item("m_insert")->on(QStringLiteral("clicked"), [dw](rt::Object*, const rt::Args&) {
            // insertRow takes the current row's number and gives the new row's, which scrollToRow
            // then brings into view.
            if (dw)
                dw->scrollToRow(dw->insertRow(dw->getRow()));
            return Value(0);
        });
        item("m_delete")->on(QStringLiteral("clicked"), [dw](rt::Object*, const rt::Args&) {
            if (dw)
                dw->deleteRow(0);
            return Value(0);
        });
        item("m_preview")->on(QStringLiteral("clicked"), [this](rt::Object*, const rt::Args&) {
            togglePreview();
            return Value(0);
        });
        item("m_saveas")->on(QStringLiteral("clicked"), [dw](rt::Object*, const rt::Args&) {
            if (dw)
                dw->saveAs();
            return Value(0);
        });
        // Bound after openSheetWith has retrieved, so a row change handled inside that retrieve
        // does not reach the status line.
        rt::bindEvent(grid_, QStringLiteral("rbuttondown"), this, &Gallery::grid_rbuttondown);
        rt::bindEvent(grid_, QStringLiteral("rowfocuschanged"), this, &Gallery::grid_rowfocuschanged);
    }

    // The grid's events: a right click selects the row under the pointer and
    // shows the pop-up menu there; a row change shows the customer's name.
    void grid_rbuttondown(int xpos, int ypos, long row)
    {
        // The position is not needed, as popMenuAtPointer places the menu itself.
        Q_UNUSED(xpos);
        Q_UNUSED(ypos);
        // The row becomes current before the menu shows, so that inserting works at the clicked
        // row. A click outside the rows gives no positive number: the current row stays, and the
        // menu still appears.
        if (row > 0)
            grid_->setRow(row);
        popup_->findItem(QStringLiteral("m_dw"))->popMenuAtPointer();
    }

    void grid_rowfocuschanged(long currentrow)
    {
        // An empty grid has no positive row to name. The customer's name is put in by the last
        // arg(), so a "%1" inside it would stay plain text.
        if (currentrow > 0 && grid_)
            frame_->setMicroHelp(
                QStringLiteral("第 %1 行：%2").arg(currentrow).arg(grid_->getItemString(currentrow, "co_name")));
    }

    // The grid's pop-up menu as a right click on a row would show it: at a
    // third of the grid's width, just below the top of the row.
    void popUpOnRow(long row)
    {
        if (!grid_ || !gridSheet_)
            return;
        // The row is brought into view first, because the height below is counted from the first
        // row on the page.
        grid_->setRow(row);
        grid_->scrollToRow(row);
        const int header = grid_->describe(QStringLiteral("DataWindow.Header.Height")).toInt();
        const int detail = grid_->describe(QStringLiteral("DataWindow.Detail.Height")).toInt();
        // At least 1, so that a page reporting no first row does not push the menu down by an
        // extra row.
        const long first = std::max(1L, grid_->firstRowOnPage());
        // With a header of 80, a detail of 72 and row 1 first on the page, row 3 gives 80 + 2 * 72
        // + 32 = 256 units below the grid's top.
        const int y = grid_->y() + header + int(row - first) * detail + 32;
        popup_->findItem(QStringLiteral("m_dw"))->popMenu(grid_->x() + grid_->width() / 3, y, gridSheet_);
    }

    void openForm()
    {
        form_ = openSheetWith(QStringLiteral("w_gallery_form"), &formSheet_);
        if (!form_ || form_->property("gallery_ready").toBool())
            return;
        form_->setProperty("gallery_ready", true);
        // The handler takes no arguments, so whichever button of the form is clicked opens the
        // search.
        rt::bindEvent(form_, QStringLiteral("buttonclicked"), this, &Gallery::form_buttonclicked);
    }

    void form_buttonclicked()
    {
        findCustomer();
    }

    // The chart needs no events, so the DataWindow returned is not kept.
    void openChart()
    {
        openSheetWith(QStringLiteral("w_gallery_chart"), &chartSheet_);
    }

    // The state is asked of the DataWindow itself rather than kept in a flag, so the main menu and
    // the pop-up menu can both switch it.
    void togglePreview()
    {
        if (!grid_)
            openGrid();
        // Tested again, as openGrid can fail and leave grid_ null.
        if (!grid_)
            return;
        const bool on = grid_->describe(QStringLiteral("DataWindow.Print.Preview")) == QLatin1String("yes");
        grid_->modify(on ? QStringLiteral("DataWindow.Print.Preview=no")
                         : QStringLiteral("DataWindow.Print.Preview=yes DataWindow.Print.Preview.Rulers=yes"
                                          " DataWindow.Print.Preview.Zoom='75'"));
        // "on" is the state before the switch, so the check mark takes its opposite.
        if (MenuItem* i = menu_->findItem(QStringLiteral("m_preview")))
            i->setChecked(!on);
    }

    // The response dialog: a customer code in, the customer shown. Centred
    // unless a screen position (pixels) is given.
    void findCustomer(const QPoint& at = QPoint(-1, -1))
    {
        GalleryFind* dialog = rt::create<GalleryFind>();
        if (at.x() >= 0) {
            // Centring is turned off before the move, so that it does not override the given
            // position.
            dialog->setCenter(false);
            dialog->move(pixelsToUnitsX(at.x()), pixelsToUnitsY(at.y()));
        }
        // Cleared first: a dialog closed without either button would otherwise leave an earlier
        // string here to be taken for its answer.
        rt::message()->setStringParm(QString());
        // Returns once the dialog has closed, so the answer can be read on the next line.
        open(dialog, frame_);
        const QString code = rt::message()->stringParm();
        if (code.isEmpty())
            return;
        // The code is compared here, never put into an expression.
        for (DataWindow* dw : {grid_.data(), form_.data()}) {
            if (!dw)
                continue;
            // Rows count from 1. Case is ignored, so "c0003" finds "C0003", and the scan stops at
            // the first match in each DataWindow. One without a match keeps its place.
            for (long r = 1; r <= dw->rowCount(); ++r)
                if (dw->getItemString(r, QStringLiteral("co_no")).compare(code, Qt::CaseInsensitive) == 0) {
                    dw->scrollToRow(r);
                    break;
                }
        }
        // Set last, to replace what a row change during the scroll may have written. It names the
        // code searched for, whether or not a row was found.
        frame_->setMicroHelp(QStringLiteral("查找客户：%1").arg(code));
    }

    void about() { open(rt::create<GalleryAbout>(), frame_); }

    QTemporaryDir dir_;
    // Made with the Gallery itself, so the destructor has a transaction to release even when
    // start() fails early.
    rt::Transaction* tr_ = rt::create<rt::Transaction>();
    Window* frame_ = nullptr;
    GalleryMenu* menu_ = nullptr;
    GridPopup* popup_ = nullptr;
    // Weak pointers, because the operator can close a sheet at any time; the plain pointers above
    // are set once and not tracked.
    QPointer<GallerySheet> gridSheet_, formSheet_, chartSheet_;
    QPointer<DataWindow> grid_, form_;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    rt::setUpProcess();
    QApplication::setApplicationName(QStringLiteral("gallery"));
    // Set before the windows are made, so that they are built in the chosen language.
    rt::ui::useProgramLanguage();
    QApplication::setWindowIcon(pictureIcon(QStringLiteral("Database!")));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The visual runtime on sample data."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("view"), QStringLiteral("Opens grid, popup, form, dialog, chart or preview."),
                      QStringLiteral("view"), QStringLiteral("grid")});
    // Ends the program itself for --help or an unknown option, before any sample database is made.
    parser.process(app);
    // Declared after app, so it is destroyed first, while the application object its windows and
    // database connection rely on still exists.
    Gallery gallery;
    if (!gallery.start(parser.value(QStringLiteral("view"))))
        return 1;
    return app.exec();
}

#include "gallery.moc"
