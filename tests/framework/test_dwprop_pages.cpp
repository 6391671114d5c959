// The property inspector's basic and services pages, driven with real clicks
// and typing: going to a row, the operator's own layout, the save-as switch,
// the service boxes and the three states of row selection; without the
// right to change, the changing handlers do nothing.
#include "dwprop_fixture.h"

#include "framework-ext/n_cst_dwsvr_rowselect.h"
#include "framework-ext/n_cst_dwsvr_sort.h"
#include "framework-ext/u_tab_dwproperties.h"
#include "runtime/application.h"
#include "runtime/events.h"
#include "runtime/files.h"
#include "runtime/strings.h"
#include "support/filesizelimit.h"
#include "support/tempfolder.h"
#include "support/uidriver.h"

#include <QFile>
#include <QTest>

using namespace dwproptest;

namespace {

using testsupport::click;

// Replaces the field's text by typing `text`, then ends with `key` (Enter
// or Tab, which leaves the field).
void retype(rt::ui::EditMask* field, const QString& text, Qt::Key key)
{
    field->widget()->setFocus();
    testsupport::keyClick(field->widget(), Qt::Key_A, Qt::ControlModifier);
    testsupport::keyClick(field->widget(), Qt::Key_Delete);
    testsupport::keyClicks(text);
    testsupport::keyClick(field->widget(), key);
}

class DwPropPages : public DwPropTest {
protected:
    // The messages shown since the last call, as "title/text".
    QStringList takeMessages()
    {
        QStringList out;
        for (const auto& m : messages())
            out << m.title + QLatin1Char('/') + m.text;
        clearMessages();
        return out;
    }
};

}  // namespace

TEST_F(DwPropPages, GoToRowTakesOneToRowCountAndRefusesEverythingElse)
{
    const QString outOfRange = QStringLiteral("错误信息/行号超界！！");
    struct Case {
        const char* typed;
        Qt::Key key;
        long row;   // the control's current row afterwards; 0: refused, row unchanged
    };
    // Five rows in the primary buffer; each text differs from the one before,
    // so each ends in `modified`.
    const Case cases[] = {
        {"6", Qt::Key_Return, 0},          {"0", Qt::Key_Return, 0},  {"5", Qt::Key_Return, 5},
        {"4294967297", Qt::Key_Return, 0},   // a long would wrap it to 1
        {"9999999999", Qt::Key_Return, 0}, {"1", Qt::Key_Return, 1}, {"3", Qt::Key_Tab, 3},
        {"", Qt::Key_Return, 0},
    };
    ASSERT_EQ(dw->scrollToRow(2), 1);
    open([&](w_dwpropertites* dialog) {
        u_tab_dwproperties* tab = dialog->tab_dwpropertites;
        long current = dw->getRow();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("typed '") + c.typed + "'");
            const QString columnShown = tab->sle_currentcol->text();
            retype(tab->em_scrollto, QString::fromLatin1(c.typed), c.key);
            if (c.row == 0) {
                EXPECT_EQ(takeMessages(), QStringList{outOfRange});
                EXPECT_EQ(dw->getRow(), current);
                EXPECT_EQ(tab->em_scrollto->text(), QString::fromLatin1(c.typed));   // stays as typed
            } else {
                EXPECT_EQ(takeMessages(), QStringList());
                current = c.row;
                EXPECT_EQ(dw->getRow(), c.row);
                EXPECT_EQ(tab->sle_currentrow->text(), QString::number(c.row));
            }
            EXPECT_EQ(tab->sle_currentcol->text(), columnShown);
        }
        EXPECT_EQ(tab->sle_rowcount->text(), QStringLiteral("5"));
    });
}

TEST_F(DwPropPages, TheOperatorSavesLoadsAndResetsTheLayoutWithoutTheRightToChange)
{
    gnv_app->of_set_userid(QStringLiteral("op01"));
    gnv_app->of_set_dwprivatesvr(true);
    const auto width = [&] { return dw->describe(QStringLiteral("#2.width")); };
    open([&](w_dwpropertites* dialog) {
        u_tab_dwproperties* tab = dialog->tab_dwpropertites;
        EXPECT_TRUE(tab->cbx_allowprivate->isChecked());
        EXPECT_TRUE(tab->cb_saveprivate->isEnabled());
        EXPECT_TRUE(tab->cb_loadprivate->isEnabled());
        EXPECT_FALSE(tab->cb_private_default->isEnabled());

        // Nothing saved yet: nothing changes.
        click(tab->cb_loadprivate);
        EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("提示信息/无个性化设置！！！")});
        EXPECT_FALSE(tab->cbx_private->isChecked());
        EXPECT_FALSE(tab->cb_private_default->isEnabled());
        EXPECT_FALSE(dw->of_is_loadprivate());

        ASSERT_EQ(dw->modify(QStringLiteral("#2.Width=777")), QString());
        click(tab->cb_saveprivate);
        EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("提示信息/保存个性化设置成功！！！")});
        const QString layouts = appFolder() + QStringLiteral("op01.dwp");
        EXPECT_TRUE(QFile::exists(layouts));

        // A save the file-size limit leaves no room for: the file as it
        // was, and the box says why.
        rt::setUpProcess();  // as the programs run: a write past the limit fails
        const QByteArray saved = getFile(layouts);
        ASSERT_EQ(dw->modify(QStringLiteral("#2.Width=555")), QString());
        {
            const testsupport::FileSizeLimit limit(64);
            ASSERT_TRUE(limit.isSet());
            click(tab->cb_saveprivate);
        }
        EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("错误信息/保存个性化设置失败！！！\r\n无法写入文件 %1，"
                                                             "超出文件大小的限制（64 字节）")
                                                  .arg(layouts)});
        EXPECT_EQ(getFile(layouts), saved);

        ASSERT_EQ(dw->modify(QStringLiteral("#2.Width=400")), QString());
        click(tab->cb_loadprivate);
        EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("提示信息/调入个性化设置成功！！！")});
        EXPECT_EQ(width(), QStringLiteral("777"));
        EXPECT_TRUE(tab->cbx_private->isChecked());
        EXPECT_TRUE(tab->cb_private_default->isEnabled());
        EXPECT_TRUE(dw->of_is_loadprivate());

        click(tab->cb_private_default);
        EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("提示信息/调入确省值成功！！！")});
        EXPECT_EQ(width(), QStringLiteral("250"));   // the object's own
        EXPECT_FALSE(tab->cbx_private->isChecked());
        EXPECT_FALSE(dw->of_is_loadprivate());
        for (u_cb* button : {tab->cb_saveprivate, tab->cb_loadprivate, tab->cb_private_default})
            EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    });
    for (const auto& m : messages())
        EXPECT_EQ(m.icon, rt::Icon::Information);
}

// The save that fails is named in its box even when the error log takes a
// line about it first (a write of its own, to another file, that goes
// through).
TEST_F(DwPropPages, AFailedLayoutSaveKeepsItsCauseWhenTheErrorLogWritesFirst)
{
    gnv_app->of_set_userid(QStringLiteral("op01"));
    gnv_app->of_set_dwprivatesvr(true);
    gnv_app->of_set_errorlogsvr(true);
    open([&](w_dwpropertites* dialog) {
        u_tab_dwproperties* tab = dialog->tab_dwpropertites;
        click(tab->cb_saveprivate);
        EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("提示信息/保存个性化设置成功！！！")});
        const QString layouts = appFolder() + QStringLiteral("op01.dwp");
        const QString log = appFolder() + QStringLiteral("error1.log");
        const QByteArray saved = getFile(layouts);
        // Room for the log's line (a header and the file's name), not for
        // the layouts.
        const qint64 limit = saved.size() - 1;
        ASSERT_GT(limit, 400) << "the layout file is too small to tell the two writes apart";
        rt::setUpProcess();  // as the programs run: a write past the limit fails
        ASSERT_EQ(dw->modify(QStringLiteral("#2.Width=555")), QString());
        {
            const testsupport::FileSizeLimit full{rlim_t(limit)};
            ASSERT_TRUE(full.isSet());
            click(tab->cb_saveprivate);
        }
        EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("错误信息/保存个性化设置失败！！！\r\n无法写入文件 %1，"
                                                             "超出文件大小的限制（%2）")
                                                  .arg(layouts, rt::sizeText(limit))});
        EXPECT_EQ(getFile(layouts), saved);
        EXPECT_TRUE(rt::fromGbk(getFile(log)).contains(QStringLiteral("无法读写文件：") + layouts))
            << rt::fromGbk(getFile(log)).toStdString();
    });
}

TEST_F(DwPropPages, TheLayoutButtonsAskForTheServiceOnEveryClick)
{
    gnv_app->of_set_userid(QStringLiteral("op01"));
    gnv_app->of_set_dwprivatesvr(true);
    dw->of_set_loadprivate(true);
    open([&](w_dwpropertites* dialog) {
        u_tab_dwproperties* tab = dialog->tab_dwpropertites;
        ASSERT_TRUE(tab->cb_private_default->isEnabled());
        gnv_app->of_set_dwprivatesvr(false);   // switched off while the inspector is open
        click(tab->cb_saveprivate);
        click(tab->cb_loadprivate);
        click(tab->cb_private_default);
        EXPECT_EQ(takeMessages(), QStringList({QStringLiteral("错误信息/保存个性化设置失败！！！"),
                                               QStringLiteral("错误信息/调入个性化设置失败！！！"),
                                               QStringLiteral("错误信息/调入确省值失败！！！")}));
        EXPECT_TRUE(tab->cbx_private->isChecked());
        EXPECT_TRUE(dw->of_is_loadprivate());
    });
    EXPECT_FALSE(QFile::exists(appFolder() + QStringLiteral("op01.dwp")));
}

TEST_F(DwPropPages, TheSaveAsBoxSwitchesTheControlsPermission)
{
    allowEdit();
    dw->of_set_allowsaveas(true);
    open([&](w_dwpropertites* dialog) {
        u_tab_dwproperties* tab = dialog->tab_dwpropertites;
        ASSERT_TRUE(tab->cbx_saveas->isChecked());
        click(tab->cbx_saveas);
        EXPECT_FALSE(dw->of_is_allowsaveas());
        click(tab->cbx_saveas);
        EXPECT_TRUE(dw->of_is_allowsaveas());
    });
}

TEST_F(DwPropPages, EachServiceBoxSwitchesItsOwnServiceOnly)
{
    allowEdit();
    dw->of_set_sortsvr(true);
    dw->of_set_findreplacesvr(true);
    open([&](w_dwpropertites* dialog) {
        u_tab_dwproperties* tab = dialog->tab_dwpropertites;
        tab->selectTab(2);
        struct Service {
            rt::ui::CheckBox* box;
            std::function<bool()> on;
        };
        const Service services[] = {
            {tab->cbx_colselect, [&] { return dw->of_is_colselectsvr(); }},
            {tab->cbx_filter, [&] { return dw->of_is_filtersvr(); }},
            {tab->cbx_sort, [&] { return dw->of_is_sortsvr(); }},
            {tab->cbx_printpreview, [&] { return dw->of_is_printpreviewsvr(); }},
            {tab->cbx_print, [&] { return dw->of_is_printsvr(); }},
        };
        const auto states = [&] {
            std::vector<bool> out;
            for (const Service& s : services)
                out.push_back(s.on());
            return out;
        };
        for (std::size_t i = 0; i < std::size(services); ++i) {
            SCOPED_TRACE(services[i].box->objectName().toStdString());
            for (int round = 0; round < 2; ++round) {
                std::vector<bool> expected = states();
                expected[i] = !expected[i];
                click(services[i].box);
                EXPECT_EQ(states(), expected);
                EXPECT_EQ(services[i].box->isChecked(), expected[i]);
            }
        }
        // 查找替换 is neither filled nor offered.
        EXPECT_FALSE(tab->cbx_findreplace->isEnabled());
        EXPECT_FALSE(tab->cbx_findreplace->isChecked());

        // Off and on again: the sort service is a new one.
        QPointer<n_cst_dwsvr_sort> before = dw->inv_sort.data();
        ASSERT_TRUE(before);
        click(tab->cbx_sort);
        EXPECT_FALSE(rt::isValid(before.data()));
        click(tab->cbx_sort);
        EXPECT_TRUE(rt::isValid(dw->inv_sort.data()));
        EXPECT_TRUE(dw->of_is_sortsvr());
    });
}

TEST_F(DwPropPages, RowSelectionIsOneOfThreeStates)
{
    allowEdit();
    open([&](w_dwpropertites* dialog) {
        u_tab_dwproperties* tab = dialog->tab_dwpropertites;
        tab->selectTab(2);
        const auto shown = [&] {
            return QString::number(tab->cbx_single->isChecked()) + QString::number(tab->cbx_multi->isChecked());
        };
        ASSERT_FALSE(dw->of_is_rowselectsvr());

        click(tab->cbx_multi);
        EXPECT_EQ(shown(), QStringLiteral("01"));
        EXPECT_TRUE(dw->of_is_rowselectsvr());
        EXPECT_EQ(dw->of_get_rowselectmode(), 2);
        QPointer<n_cst_dwsvr_rowselect> service = dw->inv_rowselect.data();
        ASSERT_TRUE(service);

        // Switching mode keeps the control's service and runs it in the new mode.
        click(tab->cbx_single);
        EXPECT_EQ(shown(), QStringLiteral("10"));
        EXPECT_EQ(dw->of_get_rowselectmode(), 1);
        click(tab->cbx_multi);
        EXPECT_EQ(shown(), QStringLiteral("01"));
        EXPECT_EQ(dw->of_get_rowselectmode(), 2);
        EXPECT_EQ(dw->inv_rowselect.data(), service.data());
        EXPECT_TRUE(rt::isValid(service.data()));

        // Unchecking the checked box switches row selection off, no row selected.
        ASSERT_EQ(dw->selectRow(1, true), 1);
        ASSERT_EQ(dw->selectRow(3, true), 1);
        click(tab->cbx_multi);
        EXPECT_EQ(shown(), QStringLiteral("00"));
        EXPECT_FALSE(dw->of_is_rowselectsvr());
        EXPECT_EQ(dw->getSelectedRow(0), 0);
    });
}

TEST_F(DwPropPages, WithoutTheRightToChangeTheHandlersChangeNothing)
{
    dw->of_set_allowsaveas(true);
    dw->of_set_sortsvr(true);
    dw->of_set_printsvr(true);
    open([&](w_dwpropertites* dialog) {
        u_tab_dwproperties* tab = dialog->tab_dwpropertites;
        ASSERT_FALSE(tab->ib_allowedit);
        // Raised by name, past the disabled box, with the box already flipped.
        for (rt::ui::CheckBox* box : {tab->cbx_saveas, tab->cbx_colselect, tab->cbx_filter, tab->cbx_sort,
                                      tab->cbx_printpreview, tab->cbx_print, tab->cbx_single, tab->cbx_multi}) {
            EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
            box->setChecked(!box->isChecked());
            EXPECT_TRUE(rt::trigger<void>(box, QStringLiteral("clicked"))) << box->objectName().toStdString();
        }
        EXPECT_TRUE(tab->cbx_single->isChecked());   // 多行选择's handler did not uncheck it
    });
    EXPECT_TRUE(dw->of_is_allowsaveas());
    EXPECT_FALSE(dw->of_is_colselectsvr());
    EXPECT_FALSE(dw->of_is_filtersvr());
    EXPECT_TRUE(dw->of_is_sortsvr());
    EXPECT_FALSE(dw->of_is_printpreviewsvr());
    EXPECT_TRUE(dw->of_is_printsvr());
    EXPECT_FALSE(dw->of_is_rowselectsvr());
}
