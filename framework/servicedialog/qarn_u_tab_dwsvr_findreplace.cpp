// Find/replace page of the service dialog's tab: the served control's rows
// read-only (shared in by of_init), the column to work on, the texts to find
// and to replace, and the options.
//
// The find and replace buttons only check the column so far: they say so
// when no column is chosen and otherwise end there. Nothing reads the
// texts or the options yet.
#include "framework/servicedialog/qarn_u_tab_dwsvr.h"

#include "runtime/events.h"
#include "runtime/strings.h"

namespace {

// Neither empty nor null once the blanks around it are gone.
bool hasText(const rt::ui::SingleLineEdit* edit)
{
    return !rt::trim(edit->text()).isEmpty();
}

// The check every button of the page runs: a column must be chosen.
void checkColumn(u_ddlb* columns, u_cb* button)
{
    if (columns->of_get_currentindex() == 0)
        button->of_messagebox(QStringLiteral("提示信息"), QStringLiteral("请先选择操作列！"));
}

}  // namespace

void qarn_u_tab_dwsvr::bind_findreplace()
{
    ddlb_findreplace_col->of_set_searchsvr(true);
    const QString clicked = QStringLiteral("clicked");
    rt::bindEvent(cb_findnext, clicked, this, &qarn_u_tab_dwsvr::cb_findnext_clicked);
    rt::bindEvent(cb_replace, clicked, this, &qarn_u_tab_dwsvr::cb_replace_clicked);
    rt::bindEvent(cb_replaceall, clicked, this, &qarn_u_tab_dwsvr::cb_replaceall_clicked);
    const QString modified = QStringLiteral("modified");
    rt::bindEvent(sle_find, modified, this, &qarn_u_tab_dwsvr::sle_find_modified);
    rt::bindEvent(sle_search, modified, this, &qarn_u_tab_dwsvr::sle_search_modified);
}

// 查找下一个 follows the find text, 替换 and 全部替换 the search text; the
// replacement text enables nothing.
void qarn_u_tab_dwsvr::sle_find_modified()
{
    cb_findnext->setEnabled(hasText(sle_find));
}

void qarn_u_tab_dwsvr::sle_search_modified()
{
    const bool on = hasText(sle_search);
    cb_replace->setEnabled(on);
    cb_replaceall->setEnabled(on);
}

void qarn_u_tab_dwsvr::cb_findnext_clicked()
{
    checkColumn(ddlb_findreplace_col, cb_findnext);
}

void qarn_u_tab_dwsvr::cb_replace_clicked()
{
    checkColumn(ddlb_findreplace_col, cb_replace);
}

void qarn_u_tab_dwsvr::cb_replaceall_clicked()
{
    checkColumn(ddlb_findreplace_col, cb_replaceall);
}
