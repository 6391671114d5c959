// The five ticket faces: one tick_saled row read and written through each,
// what a new face row starts with, the order of entry by Tab, the customer
// of a face (the button "公司查询" and a typed number), the page in front and
// a paste into the note.
#include "faces_support.h"

#include "runtime/strings.h"
#include "runtime/ui/messagebox.h"
#include "support/mouse.h"

#include <QClipboard>
#include <QScopeGuard>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

// Exercises the five ticket faces, each a data window on its own tab page working on table
// tick_saled. The storage tests walk kFaces, save through a face, commit and read the row back by
// SQL. The entry tests put one new row on a face with newFaceRow, send keys and clicks to it and
// read the cells. Those that type select the face's tab first, since keys go to the page in front.
// The last test builds a filled sheet for a picture and checks nothing about its look.
struct FaceCase {
    int page;
    const char* object;
    const char* own;  // a column only some faces carry, or "" for none
};
// The own column must hold short text, since addSaleRow stores 'X1' in it and the storage test
// changes that to 'Y2'. Pages count from 1, as uf_face takes them.
const FaceCase kFaces[] = {
    {1, "dw_tkt_saled_d", "fuel_charge"},  {2, "dw_tkt_saled_d_bsp", "bsp_curr_kind"},
    {3, "dw_tkt_saled_i", "restriction2"}, {4, "dw_tkt_saled_i_bsp", "tax3"},
    {5, "dw_tkt_saled_i_hand", "fc13"},
};

// Adds to the sheet fixture a short way to a face, a stored sale row and a new face row. The sheet
// w and the transaction tr() come from the base class.
class Faces : public salestest::SaleSheetTest {
protected:
    u_dw* face(int page) const { return w->tab_face->uf_face(page); }

    // One stored sale row with a face-wide and a face-specific value.
    void addSaleRow(qint32 flowId, const QString& own)
    {
        // The column name goes in through arg because SQL cannot bind a name as a parameter; the
        // flow number is bound, once for flow_id and once for tkt_id.
        exec(QStringLiteral("INSERT INTO tick_saled (flow_id, tkt_id, air_code3, tkt_no, tkt_type, tkt_i_d, "
                            "passenger, co_no, origin_des, face_fare, %1) "
                            "VALUES (?, ?, '999', '1234567890', 'P', 'D', '王五', 'C001', 'PEKSHA', 1230.50, 'X1')")
                 .arg(own),
             {flowId, flowId});  // one sale row per stock ticket
        // Committed here so that a later rollback in the test cannot take the row away.
        ASSERT_COMMITS(tr());
    }
    // A fresh new row on a face (what the form reset makes).
    void newFaceRow(u_dw* dw)
    {
        // Emptied first so that the inserted row is row 1, the row number the tests use
        // throughout. A failed assertion ends this helper, while the calling test goes on.
        dw->reset();
        ASSERT_EQ(dw->insertRow(0), 1);
    }
};

TEST_F(Faces, EachFaceReadsAndWritesOneSaleRow)
{
    for (const FaceCase& c : kFaces) {
        SCOPED_TRACE(c.object);
        u_dw* dw = face(c.page);
        ASSERT_TRUE(dw);
        EXPECT_EQ(dw->dataObject(), QString::fromLatin1(c.object));
        // Pages 1 to 5 get the flow numbers 101 to 105, so the rows of different faces cannot be
        // confused. The missing number further down, flowId + 50, then lies between 151 and 155
        // and meets none of them.
        const qint32 flowId = 100 + c.page;
        const QString own = QString::fromLatin1(c.own);
        addSaleRow(flowId, own);

        ASSERT_EQ(dw->of_retrieve(flowId), 1);
        EXPECT_EQ(dw->getItemString(1, QStringLiteral("origin_des")), QStringLiteral("PEKSHA"));
        EXPECT_EQ(dw->getItemString(1, own), QStringLiteral("X1"));
        // fromParts takes the digits and the number of decimal places: 123050 with 2 is the
        // 1230.50 that was inserted.
        EXPECT_EQ(dw->getItem(1, QStringLiteral("face_fare")).toDecimal(), rt::Decimal::fromParts(123050, 2));
        EXPECT_EQ(dw->getItemString(1, QStringLiteral("passenger")), QStringLiteral("王五"));

        // Changes a column common to the faces, the face's own column and sale_fare, which the
        // INSERT left out. passenger is not touched, so reading it back shows whether the update
        // spoils other columns.
        dw->setItem(1, QStringLiteral("origin_des"), rt::Value(QStringLiteral("CANPEK")));
        dw->setItem(1, own, rt::Value(QStringLiteral("Y2")));
        dw->setItem(1, QStringLiteral("sale_fare"), rt::Value(rt::Decimal::fromParts(99999, 2)));
        ASSERT_DB_OK(*dw, dw->update());
        ASSERT_COMMITS(tr());
        // Read by plain SQL, not through the face, so the check sees what reached the table and
        // not what the face still holds in memory. The texts are trimmed so that padding blanks do
        // not count.
        std::vector<rt::Value> row;
        ASSERT_DB_OK(tr(), tr().selectInto(QStringLiteral("SELECT origin_des, %1, sale_fare, passenger FROM tick_saled "
                                                          "WHERE flow_id = ?")
                                               .arg(own),
                                           {flowId}, row));
        EXPECT_EQ(rt::trim(row[0].toString()), QStringLiteral("CANPEK"));
        EXPECT_EQ(rt::trim(row[1].toString()), QStringLiteral("Y2"));
        EXPECT_EQ(row[2].toDecimal(), rt::Decimal::fromParts(99999, 2));
        EXPECT_EQ(rt::trim(row[3].toString()), QStringLiteral("王五")) << "what the face does not show is kept";
        // The changes are already committed; this only closes the read before the next face
        // starts.
        tr().rollback();

        EXPECT_EQ(dw->of_retrieve(flowId + 50), 0) << "a flow number without a sale gives an empty face";
    }
}

// Sets just flow_id and passenger on a new row and saves it. kind_face and total_fare must reach
// the table from the row's starting values, and dt_do must be filled although nothing here sets
// it.
TEST_F(Faces, ANewFaceRowIsStoredWithTheDatabaseStamp)
{
    for (const FaceCase& c : kFaces) {
        SCOPED_TRACE(c.object);
        u_dw* dw = face(c.page);
        newFaceRow(dw);
        // A new row has a null flow_id, so a number is given here. 201 to 205 keep clear of the
        // numbers of the other storage test.
        dw->setItem(1, QStringLiteral("flow_id"), rt::Value(qint32(200 + c.page)));
        dw->setItem(1, QStringLiteral("passenger"), rt::Value(QStringLiteral("李四")));
        ASSERT_DB_OK(*dw, dw->update());
        ASSERT_COMMITS(tr());
        std::vector<rt::Value> row;
        ASSERT_DB_OK(tr(), tr().selectInto(
                               QStringLiteral("SELECT dt_do, kind_face, total_fare FROM tick_saled WHERE flow_id = ?"),
                               {qint32(200 + c.page)}, row));
        EXPECT_FALSE(row[0].isNull()) << "the stamp the browse selects by is the database's";
        EXPECT_EQ(rt::trim(row[1].toString()), QStringLiteral("CNY"));
        EXPECT_EQ(row[2].toDecimal(), rt::Decimal(0));
        tr().rollback();
    }
}

// Compares each new row with a table of what differs between the faces, then with what they share:
// CNY as currency, zero money columns and no flow number yet.
TEST_F(Faces, ANewRowStartsWithTheFacesOwnValues)
{
    struct Start {
        int page;
        const char* kindEquiv;  // null: empty
        // True when equiv_fare starts at zero, false when it starts null. It is separate from
        // kindEquiv: page 4 has a zero amount but no currency.
        bool equivZero;
        const char* payment;  // null: empty
        const char* fuel;     // null: empty or not carried
    };
    const Start starts[] = {
        {1, nullptr, false, "CASH,CNY", "含燃油加价"},
        {2, nullptr, false, "CASH,CNY", nullptr},
        {3, "CNY", true, nullptr, nullptr},
        {4, nullptr, true, nullptr, nullptr},
        {5, "CNY", true, nullptr, nullptr},
    };
    // A null pointer becomes a null QString, which compares equal to an empty one. The checks
    // below turn a null cell into the same, so for these columns null and empty text count as
    // equal.
    const auto text = [](const char* s) { return s ? QString::fromUtf8(s) : QString(); };
    for (const Start& s : starts) {
        SCOPED_TRACE(s.page);
        ASSERT_EQ(w->tab_face->selectTab(s.page), 1);
        u_dw* dw = face(s.page);
        newFaceRow(dw);
        const auto value = [&](const char* column) { return dw->getItem(1, QString::fromLatin1(column)); };
        EXPECT_EQ(value("kind_face").toString(), QStringLiteral("CNY"));
        EXPECT_EQ(value("kind_total").toString(), QStringLiteral("CNY"));
        EXPECT_EQ(value("kind_equiv").isNull() ? QString() : value("kind_equiv").toString(), text(s.kindEquiv));
        EXPECT_EQ(value("form_of_payment").isNull() ? QString() : value("form_of_payment").toString(), text(s.payment));
        // Asked on pages 1 and 2 alone, because the table's null for pages 3 to 5 means that the
        // column is not carried.
        if (s.page <= 2)  // the domestic faces carry the fuel-charge box
            EXPECT_EQ(value("fuel_charge").isNull() ? QString() : value("fuel_charge").toString(), text(s.fuel));
        EXPECT_EQ(value("equiv_fare").isNull(), !s.equivZero);
        for (const char* money :
             {"face_fare", "count_fare", "settle_fare", "protect_fare", "tax", "receive_fare", "net_fare",
              "agent_charge", "bouns_co", "bouns_psn", "bonus_back", "total_fare", "sale_fare"}) {
            SCOPED_TRACE(money);
            EXPECT_EQ(value(money).toDecimal(), rt::Decimal(0));
        }
        // Unlike the money columns above, the three BSP amounts start null and not zero.
        if (s.page == 2 || s.page == 4)
            for (const char* bsp : {"bsp_cash_collection", "bsp_credit_balance", "bsp_comm_rate"})
                EXPECT_TRUE(value(bsp).isNull()) << bsp;
        EXPECT_EQ(value("flow_id").isNull(), true);
        // Money shows with two places.
        QApplication::processEvents();
        // Pending events are handled and the painter synchronised before the item is looked up, so
        // that the text checked belongs to the new row. The value 0 must read "0.00".
        dw->painter()->sync();
        const rt::ui::DwItem* fare = dw->painter()->item(QStringLiteral("face_fare"));
        ASSERT_TRUE(fare);
        EXPECT_EQ(dw->painter()->displayText(*fare, 1), QStringLiteral("0.00"));
    }
}

// Walks each face with the Tab key and compares the columns reached with a fixed list. Moving,
// adding or removing an entry field on a face means changing its list here as well.
TEST_F(Faces, TabGoesThroughEachFaceInTheOrderOfEntry)
{
    // One list for each page, in page order, so page n is found at index n - 1. Names must match
    // the column under the cursor exactly, and each list ends with the note, tick_comment.
    const QStringList orders[] = {
        QStringList{"origin_des",   "restriction",  "agent_rec",    "air_rec",        "tour_code",
                    "exchange_for", "conj_tkt",     "kind_face",    "face_fare",      "kind_equiv",
                    "equiv_fare",   "tax1",         "kind_total",   "total_fare",     "form_of_payment",
                    "control_no",   "fc1",          "fuel_charge",  "original_issue", "co_no",
                    "tax",          "emp_no_sales", "protect_fare", "sale_fare",      "agent_charge",
                    "bouns_co",     "bouns_psn",    "bonus_back",   "cp_date",        "cp_place",
                    "cp_agent",     "cp_dev",       "cp_office",    "tick_comment"},
        QStringList{"bsp_issuedby",
                    "conj_tkt",
                    "restriction",
                    "origin_des",
                    "cp_date",
                    "agent_rec",
                    "air_rec",
                    "exchange_for",
                    "kind_face",
                    "face_fare",
                    "kind_equiv",
                    "equiv_fare",
                    "tax1",
                    "tax2",
                    "kind_total",
                    "total_fare",
                    "bsp_alagent",
                    "control_no",
                    "bsp_airlines_code",
                    "bsp_curr_kind",
                    "bsp_cash_collection",
                    "bsp_credit_balance",
                    "bsp_comm_rate",
                    "tax",
                    "fc1",
                    "fc2",
                    "fuel_charge",
                    "form_of_payment",
                    "tour_code",
                    "original_issue",
                    "co_no",
                    "emp_no_sales",
                    "protect_fare",
                    "sale_fare",
                    "agent_charge",
                    "bouns_co",
                    "bouns_psn",
                    "bonus_back",
                    "bsp_iata_code",
                    "cp_place",
                    "cp_agent",
                    "cp_dev",
                    "cp_office",
                    "tick_comment"},
        QStringList{"origin_des",   "agent_rec",  "air_rec",     "exchange_for",    "restriction",    "restriction2",
                    "tour_code",    "conj_tkt",   "kind_face",   "face_fare",       "kind_equiv",     "equiv_fare",
                    "tax1",         "tax2",       "tax3",        "kind_total",      "total_fare",     "control_no",
                    "fc1",          "fc2",        "fc3",         "form_of_payment", "original_issue", "co_no",
                    "emp_no_sales", "count_fare", "tax",         "protect_fare",    "sale_fare",      "agent_charge",
                    "bouns_co",     "bouns_psn",  "bonus_back",  "cp_date",         "cp_place",       "cp_agent",
                    "cp_dev",       "cp_office",  "tick_comment"},
        // fc2 leads to the customer and the salesman before fc3; tax3 is shown, never entered
        QStringList{"bsp_issuedby",
                    "conj_tkt",
                    "restriction",
                    "origin_des",
                    "cp_date",
                    "agent_rec",
                    "air_rec",
                    "exchange_for",
                    "kind_face",
                    "face_fare",
                    "kind_equiv",
                    "equiv_fare",
                    "tax1",
                    "tax2",
                    "kind_total",
                    "total_fare",
                    "bsp_alagent",
                    "control_no",
                    "fc1",
                    "fc2",
                    "co_no",
                    "emp_no_sales",
                    "fc3",
                    "form_of_payment",
                    "tour_code",
                    "original_issue",
                    "bsp_airlines_code",
                    "bsp_curr_kind",
                    "bsp_cash_collection",
                    "bsp_credit_balance",
                    "bsp_comm_rate",
                    "tax",
                    "protect_fare",
                    "sale_fare",
                    "agent_charge",
                    "bouns_co",
                    "bouns_psn",
                    "bonus_back",
                    "bsp_iata_code",
                    "cp_place",
                    "cp_agent",
                    "cp_dev",
                    "cp_office",
                    "tick_comment"},
        QStringList{"origin_des",
                    "agent_rec",
                    "air_rec",
                    "restriction",
                    "exchange_for",
                    "conj_tkt",
                    "original_issue",
                    "restriction2",
                    "tour_code",
                    "kind_equiv",
                    "equiv_fare",
                    "tax1",
                    "tax2",
                    "tax3",
                    "form_of_payment",
                    "form_of_payment2",
                    "form_of_payment3",
                    "fc1",
                    "fc2",
                    "fc3",
                    "fc4",
                    "fc5",
                    "fc6",
                    "fc7",
                    "fc8",
                    "fc9",
                    "fc10",
                    "fc11",
                    "fc12",
                    "fc13",
                    "fc_total",
                    "kind_face",
                    "face_fare",
                    "kind_total",
                    "total_fare",
                    "cp_date",
                    "cp_place",
                    "cp_agent",
                    "cp_dev",
                    "cp_office",
                    "jpls",
                    "co_no",
                    "emp_no_sales",
                    "count_fare",
                    "tax",
                    "protect_fare",
                    "sale_fare",
                    "agent_charge",
                    "bouns_co",
                    "bouns_psn",
                    "bonus_back",
                    "tick_comment"},
    };
    for (int page = 1; page <= 5; ++page) {
        SCOPED_TRACE(page);
        const QStringList& order = orders[page - 1];
        ASSERT_EQ(w->tab_face->selectTab(page), 1);
        u_dw* dw = face(page);
        newFaceRow(dw);
        // The first column is focused directly and the rest are reached by Tab, so a list of 34
        // names, as on page 1, takes 33 key presses.
        ASSERT_TRUE(testsupport::focusCell(dw, 1, order.first()));
        QStringList visited{dw->getColumnName()};
        for (int i = 1; i < order.size(); ++i) {
            testsupport::keyClick(Qt::Key_Tab);
            QApplication::processEvents();
            // The path is collected and compared once at the end, so a failure prints the whole
            // route and not just the first wrong step.
            visited << dw->getColumnName();
        }
        EXPECT_EQ(visited, order);
    }
}

TEST_F(Faces, TypedTextStopsAtTheFieldsLimit)
{
    const struct {
        int page;
        const char* column;
        // The limit is tested with the letter K, one byte in GBK, so here characters and bytes
        // give the same count.
        int limit;
    } fields[] = {{1, "origin_des", 16}, {1, "agent_rec", 6}, {4, "cp_office", 12}, {5, "tour_code", 30}};
    for (const auto& f : fields) {
        SCOPED_TRACE(f.column);
        ASSERT_EQ(w->tab_face->selectTab(f.page), 1);
        u_dw* dw = face(f.page);
        newFaceRow(dw);
        // Types four letters more than fit: for origin_des 20 are typed and 16 must arrive in the
        // cell. The surplus is dropped from the end, and the text is not refused as a whole.
        testsupport::typeIntoCell(dw, 1, QString::fromLatin1(f.column), QString(f.limit + 4, QLatin1Char('K')));
        EXPECT_EQ(dw->getItemString(1, QString::fromLatin1(f.column)), QString(f.limit, QLatin1Char('K')));
    }
}

// Pasted into the face's note (备注, 255 GBK bytes): a tab and a line break
// read as blanks and a paste that fits says nothing; 300 letters keep their
// first 255 and the clerk is told the rest was cut.
TEST_F(Faces, APasteIntoTheNoteKeepsWhatFits)
{
    QStringList boxes;
    // Takes the place of the real message box: it notes title and text joined by a bar and answers
    // 1 at once, so the test does not wait for someone to press a button.
    rt::ui::setMessageBoxHook([&boxes](const rt::ui::MessageBoxRequest& r) {
        boxes << r.title + QLatin1Char('|') + r.text;
        return 1;
    });
    // The hook refers to the local list boxes and must be gone before the list is. The guard
    // removes it even when an ASSERT leaves the test early.
    const auto unhook = qScopeGuard([] { rt::ui::setMessageBoxHook({}); });
    const QString note = QStringLiteral("tick_comment");
    ASSERT_EQ(w->tab_face->selectTab(1), 1);
    u_dw* dw = face(1);
    newFaceRow(dw);
    QWidget* editor = testsupport::focusCell(dw, 1, note);
    ASSERT_TRUE(editor);
    // Pastes the way a clerk does, through the system clipboard and Ctrl+V sent to the cell's
    // editor. The earlier clipboard content is lost.
    const auto paste = [&](const QString& text) {
        QApplication::clipboard()->setText(text);
        testsupport::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();  // the box of a cut, once the key is done
    };
    // The carriage return and line feed together become one blank, not two, giving "ZHANG SAN
    // CA1501".
    paste(QStringLiteral("ZHANG\tSAN\r\nCA1501"));
    EXPECT_EQ(dw->getText(), QStringLiteral("ZHANG SAN CA1501"));
    EXPECT_EQ(boxes, QStringList());

    // Selects the 16 characters of the first paste so that the second replaces them. Left in place
    // they would use up part of the 255 and the expected text would be wrong.
    testsupport::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    paste(QString(300, QLatin1Char('K')));
    EXPECT_EQ(dw->getText(), QString(255, QLatin1Char('K')));
    EXPECT_EQ(boxes, QStringList{QStringLiteral(
                         "提示|粘贴的内容太长，数据项“备注”最多255个字符（一个汉字算两个），超出的部分已截去！")});
    EXPECT_EQ(testsupport::gridKeyTarget(dw), editor) << "the note keeps the focus";
    // Until now the text was in the editor, where getText reads it. acceptText moves it into the
    // row, and getItemString then shows that the cut text is what gets stored.
    ASSERT_EQ(dw->acceptText(), 1);
    EXPECT_EQ(dw->getItemString(1, note), QString(255, QLatin1Char('K')));
}

// The three choices of jpls lie side by side in one field, so the test has to click at the right
// part of its width. Pages 1 to 4 have the column too, but hidden.
TEST_F(Faces, TheHandWrittenFaceTakesTheCouponCountFromItsThreeChoices)
{
    ASSERT_EQ(w->tab_face->selectTab(5), 1);
    u_dw* dw = face(5);
    newFaceRow(dw);
    const struct {
        // The odd sixths 1, 3 and 5 are the middles of the left, centre and right third, as far as
        // possible from the borders between choices.
        int sixth;  // where in the field, in sixths of its width
        const char* stored;
        const char* shown;
    } choices[] = {{5, "4", "四联"}, {1, "1", "一联"}, {3, "2", "二联"}};
    for (const auto& c : choices) {
        SCOPED_TRACE(c.shown);
        const QPoint middle = testsupport::faceObjectPoint(dw, QStringLiteral("jpls"));  // in view again
        const rt::ui::DwItem* item = dw->painter()->item(QStringLiteral("jpls"));
        ASSERT_TRUE(item);
        // The width is measured between two converted corners, because the click needs viewport
        // coordinates and not those of the item's own rectangle.
        const int width = dw->viewportPoint(1, item->rect.topRight()).x()
                          - dw->viewportPoint(1, item->rect.topLeft()).x();
        // Steps back half a width from the middle to the left edge, then right by the sixths. With
        // a width of 120 and the middle at 60, sixth 5 gives 60 - 60 + 100 = 100.
        const QPoint at(middle.x() - width / 2 + width * c.sixth / 6, middle.y());
        testsupport::mouseClick(dw->view()->viewport(), at);
        testsupport::keyClick(Qt::Key_Tab);  // the choice taken as the operator moves on
        QApplication::processEvents();
        EXPECT_EQ(dw->getItemString(1, QStringLiteral("jpls")), QString::fromLatin1(c.stored));
    }
    for (int page = 1; page <= 4; ++page)
        EXPECT_EQ(face(page)->describe(QStringLiteral("jpls.Visible")), QStringLiteral("0")) << page;
}

// On each page the finder is cancelled, then answers with C001, then with C003. The order matters:
// the salesman E01 left by the second answer is what the third has to clear to null.
TEST_F(Faces, TheButtonPicksTheCustomerAndItsSalesmanOnEveryFace)
{
    addCustomer(QStringLiteral("C003"), QStringLiteral("无营销员公司"));  // no salesman
    for (int page = 1; page <= 5; ++page) {
        SCOPED_TRACE(page);
        ASSERT_EQ(w->tab_face->selectTab(page), 1);
        u_dw* dw = face(page);
        newFaceRow(dw);
        // Blanks on both sides show two things: the finder gets the bare number C002, and
        // cancelling leaves the cell with its blanks.
        dw->setItem(1, QStringLiteral("co_no"), rt::Value(QStringLiteral(" C002  ")));
        dw->setItem(1, QStringLiteral("emp_no_sales"), rt::Value(QStringLiteral("E09")));
        // The button must be visible before it can be clicked, so the test sets this and does not
        // rely on the state it finds.
        w->tab_face->uf_show_button(true);

        // Cancelled: nothing changes; the finder showed the number alone.
        facestest::FinderSeen seen;
        // Prepared before the click, as the finder opens because of it. The null string means
        // cancel.
        facestest::whenFinderOpens(ui, seen, QString());
        testsupport::clickFaceObject(dw, QStringLiteral("check_co_no"));
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.highlighted, QStringLiteral("C002"));
        EXPECT_EQ(dw->getItemString(1, QStringLiteral("co_no")), QStringLiteral(" C002  "));
        EXPECT_EQ(dw->getItemString(1, QStringLiteral("emp_no_sales")), QStringLiteral("E09"));

        // Chosen: the customer and its salesman.
        seen = {};
        facestest::whenFinderOpens(ui, seen, QStringLiteral("C001"));
        testsupport::clickFaceObject(dw, QStringLiteral("check_co_no"));
        EXPECT_EQ(dw->getItemString(1, QStringLiteral("co_no")), QStringLiteral("C001"));
        EXPECT_EQ(dw->getItemString(1, QStringLiteral("emp_no_sales")), QStringLiteral("E01"));

        // A customer without a salesman leaves none.
        seen = {};
        facestest::whenFinderOpens(ui, seen, QStringLiteral("C003"));
        testsupport::clickFaceObject(dw, QStringLiteral("check_co_no"));
        EXPECT_EQ(dw->getItemString(1, QStringLiteral("co_no")), QStringLiteral("C003"));
        EXPECT_TRUE(dw->getItem(1, QStringLiteral("emp_no_sales")).isNull());
    }
    EXPECT_TRUE(messages().empty());
}

TEST_F(Faces, AHiddenButtonOpensNothing)
{
    u_dw* dw = face(1);
    newFaceRow(dw);
    w->tab_face->uf_show_button(true);
    // The position is taken while the button is still visible. The click further down goes to this
    // same point after hiding, so it lands where the button was.
    const QPoint at = testsupport::faceObjectPoint(dw, QStringLiteral("check_co_no"));
    w->tab_face->uf_show_button(false);
    for (int page = 1; page <= 5; ++page)
        EXPECT_EQ(face(page)->describe(QStringLiteral("check_co_no.Visible")), QStringLiteral("0")) << page;
    bool opened = false;
    // The look for the finder window is scheduled before the click, and processEvents afterwards
    // gives it time to run before opened is read.
    ui.soon([&] { opened = rt::ui::findOpenWindow(QStringLiteral("w_find_co_no")) != nullptr; });
    testsupport::mouseClick(dw->view()->viewport(), at);
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    // Shown again to prove that one call switches the button on all five faces in both directions.
    w->tab_face->uf_show_button(true);
    for (int page = 1; page <= 5; ++page)
        EXPECT_EQ(face(page)->describe(QStringLiteral("check_co_no.Visible")), QStringLiteral("1")) << page;
}

// Types into a cell of the international BSP face and checks which salesman follows. There are
// three outcomes for a customer number: its salesman, null for a customer who has none, and an
// empty text for a number that belongs to nobody.
TEST_F(Faces, ATypedCustomerNumberBringsItsSalesman)
{
    addCustomer(QStringLiteral("C003"), QStringLiteral("无营销员公司"));
    struct Typed {
        const char* column;
        const char* text;
        const char* salesman;  // null: null; "-": untouched
    };
    const Typed cases[] = {
        {"co_no", " C001 ", "E01"},        // looked up without the blanks
        {"co_no", "C003", nullptr},        // no salesman
        {"co_no", "C999", ""},             // no such customer
        {"co_no", "C1' OR 1=1--", ""},     // found by value only (12 characters: all co_no holds)
        {"origin_des", "C001", "-"},       // another column
    };
    u_dw* dw = face(4);
    ASSERT_EQ(w->tab_face->selectTab(4), 1);
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.text);
        newFaceRow(dw);
        // Every case starts from E09, a value no lookup here gives, so a salesman left alone can
        // be told from one that was set or cleared.
        dw->setItem(1, QStringLiteral("emp_no_sales"), rt::Value(QStringLiteral("E09")));
        testsupport::typeIntoCell(dw, 1, QString::fromLatin1(c.column), QString::fromLatin1(c.text));
        // The cell keeps the blanks around " C001 " even though the lookup ignores them; the typed
        // text is not tidied up.
        EXPECT_EQ(dw->getItemString(1, QString::fromLatin1(c.column)), QString::fromLatin1(c.text)) << "kept as typed";
        const rt::Value salesman = dw->getItem(1, QStringLiteral("emp_no_sales"));
        // The null pointer is tested first because it and "" stand for different results: C003
        // must give null, C999 an empty text.
        if (!c.salesman)
            EXPECT_TRUE(salesman.isNull());
        else if (QLatin1String(c.salesman) == QLatin1String("-"))
            EXPECT_EQ(salesman.toString(), QStringLiteral("E09"));
        else
            EXPECT_EQ(salesman.toString(), QString::fromLatin1(c.salesman));
    }
}

TEST_F(Faces, ThePageInFrontIsReportedAndItsFaceFillsIt)
{
    EXPECT_EQ(w->tab_face->uf_get_index(), 1);
    // The order starts away from page 1, where the sheet opens, and does not repeat a page, so
    // each click has to bring about a real change.
    for (int page : {4, 2, 5, 3, 1}) {
        SCOPED_TRACE(page);
        // The operator's click on the page's header.
        QTabBar* bar = w->tab_face->widget()->findChild<QTabBar*>();
        ASSERT_TRUE(bar);
        // QTabBar counts its tabs from 0 while the sheet counts pages from 1, hence page - 1.
        testsupport::mouseClick(bar, bar->tabRect(page - 1).center());
        QApplication::processEvents();
        EXPECT_EQ(w->tab_face->uf_get_index(), page);
    }
    // The tab control is made smaller after the sheet is built. Each face must then fill the
    // resized page, which a size set once at creation would not do.
    w->tab_face->setSize(w->tab_face->width() - 300, w->tab_face->height() - 100);
    for (int page = 1; page <= 5; ++page) {
        ASSERT_EQ(w->tab_face->selectTab(page), 1);
        QApplication::processEvents();
        // The face's parent is the tab page, whose size is the measure. The cast gives null for an
        // object of another type, and the assertion stops there before it is used.
        auto* tabPage = qobject_cast<rt::ui::Visual*>(face(page)->parent());
        ASSERT_TRUE(tabPage);
        EXPECT_EQ(face(page)->x(), 0);
        EXPECT_EQ(face(page)->y(), 0);
        EXPECT_EQ(face(page)->width(), tabPage->width()) << page;
        EXPECT_EQ(face(page)->height(), tabPage->height()) << page;
    }
}

}  // namespace

namespace {

// The sheet with an international BSP ticket typed on its page, for the
// documentation's picture.
TEST_F(Faces, PictureOfTheInternationalBspFace)
{
    // The columns below are set on page 4, so this page must be in front to appear in the picture.
    ASSERT_EQ(w->tab_face->selectTab(4), 1);
    u_dw* dw = face(4);
    newFaceRow(dw);
    const struct {
        const char* column;
        const char* value;
    } typed[] = {
        {"bsp_issuedby", "BJS123 北京东方票务"},
        {"restriction", "NON-END/NON-REF"},
        {"origin_des", "BJS/LAX"},
        {"cp_date", "10MAR26"},
        {"agent_rec", "HX7K2P"},
        {"air_rec", "CA/NQ8TZ1"},
        {"tax1", "90.00CN"},
        {"tax2", "245.00YQ"},
        {"tax3", "38.00XT"},
        {"bsp_alagent", "CA 0817"},
        {"control_no", "0001"},
        {"fc1", "BJS CA LAX 850.00 NUC850.00END ROE6.89"},
        {"form_of_payment", "CASH"},
        {"tour_code", "IT26CA"},
        {"bsp_airlines_code", "999"},
        {"bsp_curr_kind", "CNY"},
        {"cp_place", "北京"},
        {"cp_agent", "张三"},
        {"cp_office", "E01"},
        {"bsp_iata_code", "08312345"},
        {"co_no", "C001"},
        {"emp_no_sales", "E01"},
        {"tick_comment", "团队票，出票前确认护照"},
    };
    // The values contain Chinese text and are read as UTF-8; the column names are plain ASCII.
    for (const auto& t : typed)
        dw->setItem(1, QString::fromLatin1(t.column), rt::Value(QString::fromUtf8(t.value)));
    // Amounts are whole numbers with two decimal places, so 585650 is 5856.50. They agree with
    // each other and with the texts above: the taxes 90.00, 245.00 and 38.00 make 373.00, and with
    // the fare 5856.50 that gives the total 6229.50. Change one and the others must follow.
    for (const auto& [column, value] : {std::pair{"face_fare", 585650},
                                        {"equiv_fare", 585650},
                                        {"total_fare", 622950},
                                        {"tax", 37300},
                                        {"sale_fare", 612000},
                                        {"protect_fare", 598000},
                                        {"agent_charge", 17570},
                                        {"bsp_cash_collection", 622950},
                                        {"bsp_comm_rate", 3000}})
        dw->setItem(1, QString::fromLatin1(column), rt::Value(rt::Decimal::fromParts(value, 2)));
    dw->setItem(1, QStringLiteral("kind_equiv"), rt::Value(QStringLiteral("CNY")));
    w->tab_face->uf_show_button(true);
    for (const char* name : {"李明", "王芳"}) {
        const long row = w->dw_pass->insertRow(0);
        w->dw_pass->setItem(row, QStringLiteral("pass"), rt::Value(QString::fromUtf8(name)));
        w->dw_pass->setItem(row, QStringLiteral("air_code3"), rt::Value(QStringLiteral("999")));
        // Builds a ten-digit ticket number from the row: rows 1 and 2 give 8801234511 and
        // 8801234512. Adding 10 keeps the ending at two digits.
        w->dw_pass->setItem(row, QStringLiteral("tkt_no"), rt::Value(QStringLiteral("88012345%1").arg(row + 10)));
        w->dw_pass->setItem(row, QStringLiteral("co_no"), rt::Value(QStringLiteral("C001")));
    }
    // The window is shown and its pending events handled before the picture is taken, so that the
    // values set above have been drawn.
    testsupport::showActive(w->widget()->window());
    QApplication::processEvents();
    testsupport::screenshot(w, QStringLiteral("w_tkt_input-i_bsp.png"));
}

}  // namespace
