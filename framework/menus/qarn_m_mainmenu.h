// The framework's main menu: the menu bar of the framework's MDI frames and
// the ancestor of every application main menu. "系统" offers the two log
// viewers, export and import of the operator's DataWindow layout file,
// printer setup, closing the active sheet and leaving the program; "帮助"
// holds help and about (captions and shortcut keys only at this level) and
// two hidden items that put the close and exit buttons on the frame's
// toolbar. Every item but the help menu shifts to the right, so the items
// an application menu adds come before the framework's at each level.
//
// Every action works on the window that carries the menu (the frame).
// Windows are opened by their application-side class names; a class that is
// not there simply does not open. The menu carries no result constants and
// no message-box family.
#pragma once

#include "runtime/ui/menu.h"
#include "runtime/ui/window.h"

class qarn_m_mainmenu : public rt::ui::Menu {
    Q_OBJECT
public:
    explicit qarn_m_mainmenu(QObject* parent = nullptr) : rt::ui::Menu(parent) {}

    // True when a sheet of the carrying frame has exactly the title
    // as_title (the first one in the frame's sheet order); that sheet is
    // brought to the front in the normal window state. False for a null
    // title, for no match, and when the menu is not on an MDI frame.
    Q_INVOKABLE bool of_is_open(const QString& as_title);

    // The items, as built at creation.
    rt::ui::MenuItem* m_qarn_system = nullptr;
    rt::ui::MenuItem* m_qarn_errorlog = nullptr;
    rt::ui::MenuItem* m_qarn_dberror = nullptr;
    rt::ui::MenuItem* m_qirn_exportprivate = nullptr;
    rt::ui::MenuItem* m_qarn_importprivate = nullptr;
    rt::ui::MenuItem* m_qarn_11 = nullptr;
    rt::ui::MenuItem* m_qarn_printersetup = nullptr;
    rt::ui::MenuItem* m_qarn_12 = nullptr;
    rt::ui::MenuItem* m_qarn_close = nullptr;
    rt::ui::MenuItem* m_qarn_13 = nullptr;
    rt::ui::MenuItem* m_qarn_exit = nullptr;
    rt::ui::MenuItem* m_qarn_helpmenu = nullptr;
    rt::ui::MenuItem* m_qarn_help = nullptr;
    rt::ui::MenuItem* m_qarn_about = nullptr;
    rt::ui::MenuItem* m_qarn_closetoolbar = nullptr;
    rt::ui::MenuItem* m_qarn_exittoolbar = nullptr;

protected:
    void createItems() override;

private:
    rt::ui::Window* frame() const;   // the carrying window when it is an MDI frame
    // Activates the open sheet of that class, else opens one as a sheet of
    // the frame (sheet list at menu position 1, cascaded).
    void openViewer(const QString& className);
    void openDialog(const QString& className);
    void printerSetup();
    void closeActiveSheet();
    void exitFrame();
};
