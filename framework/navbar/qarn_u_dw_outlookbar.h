// The framework's navigation bar (business code places it as
// u_dw_outlookbar): a u_dw on its own view "d_outlookbar_view" that shows
// the operator's functions as items (a picture with a caption) sorted into
// named groups, one group open at a time.
//
// Items live in the item store ids_data (an n_ds on "d_outlookbar_data",
// never bound to a transaction): one row per item, with its group name,
// group number, caption, picture file, item number, window name, open type
// and parameter. Item numbers count 1, 2, 3 ... across all groups in the
// order of addition and are never given twice (of_reset keeps them);
// is_wname / is_icontext / is_parameter hold each item's window name,
// caption and parameter at index number - 1. Group
// numbers count in the order in which group names first appear.
//
// The view shows the open group's items, one per detail row; the buttons of
// the groups up to the open one ("group_1" ...) stand in the header band,
// the others in the footer band. of_paint rebuilds both; of_largeicons /
// of_smallicons switch the two icon layouts; resize re-fits them.
//
// Pointer (left button, move, right button) and window opening by open
// type 1..5 are in qarn_u_dw_outlookbar_pointer.cpp.
//
// Names (groups, captions, windows) reach the engine's expressions and
// Modify statements escaped, so a quote in a name never adds a clause.
#pragma once

#include "framework-ext/u_dw.h"

#include <QPointer>
#include <QStringList>

class n_ds;

class qarn_u_dw_outlookbar : public u_dw {
    Q_OBJECT
public:
    // Width 402, height 1352, tab order 1, DataObject "d_outlookbar_view".
    explicit qarn_u_dw_outlookbar(QObject* parent = nullptr);
    ~qarn_u_dw_outlookbar() override;

    // ---- pointer events (qarn_u_dw_outlookbar_pointer.cpp) ----
    Q_INVOKABLE virtual qint32 qarn_lbuttonup(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo);
    Q_INVOKABLE virtual qint32 qarn_mousemove(quint32 flags, int xpos, int ypos);
    Q_INVOKABLE virtual void qarn_itemclicked(qint32 row, qint32 iconid, qint16 opentype);
    Q_INVOKABLE virtual void qarn_rbuttondown_icon(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo,
                                                   qint32 iconid);

    // ---- repaint and layouts ----
    // Group buttons, then the open group's icons, drawn once; the group
    // rebuild's result (1, or -1 for an empty store).
    Q_INVOKABLE qint16 of_paint();
    Q_INVOKABLE void of_rebuild_icons();
    Q_INVOKABLE void of_largeicons();
    Q_INVOKABLE void of_smallicons();

    // ---- items and groups ----
    // Empties the store and reloads the view; item numbers go on.
    Q_INVOKABLE void of_reset();
    // A group-only row: 1; -1 blank name; -9 the row could not be added.
    Q_INVOKABLE qint16 of_additem(const rt::Value& ps_groupname);
    // An item: 1; -1 blank group, -2 blank caption, -3 blank picture, -5
    // (six arguments: -4) null window name, -9 the row could not be added.
    Q_INVOKABLE qint16 of_additem(const rt::Value& as_groupname, const rt::Value& as_icontext,
                                  const rt::Value& as_iconbitmap, const rt::Value& as_wname);
    Q_INVOKABLE qint16 of_additem(const rt::Value& as_groupname, const rt::Value& as_icontext,
                                  const rt::Value& as_iconbitmap, const rt::Value& as_wname,
                                  const rt::Value& ai_opentype);
    Q_INVOKABLE qint16 of_additem(const rt::Value& as_groupname, const rt::Value& as_icontext,
                                  const rt::Value& as_iconbitmap, const rt::Value& as_wname,
                                  const rt::Value& ai_opentype, const rt::Value& as_parameter);
    // Lookups by window name (exact; of_finditem_wname ignores case): the
    // first row's open type / item number, 0 when none; the store row.
    Q_INVOKABLE qint16 of_get_opentype(const QString& as_wname) const;
    Q_INVOKABLE qint32 of_get_iconid(const QString& as_wname) const;
    Q_INVOKABLE qint16 of_finditem_wname(const QString& as_wname) const;
    // Rebuilds the group buttons and sets the open group; 1, or -1 when the
    // store has no rows.
    Q_INVOKABLE qint16 of_rebuild_groups();

    // ---- windows (qarn_u_dw_outlookbar_pointer.cpp) ----
    Q_INVOKABLE bool of_is_windowopen(const QString& as_wtitle);
    Q_INVOKABLE bool of_is_sheetopen(const QString& as_title);
    Q_INVOKABLE bool of_is_first_sheet(const QString& as_title);
    Q_INVOKABLE bool of_set_sheet_min(const QString& as_title);
    // Closes the sheet of that title; true only when it is really gone.
    Q_INVOKABLE bool of_close_sheet(const QString& as_title);

    // ---- control events ----
    Q_INVOKABLE qint32 constructor();
    Q_INVOKABLE qint32 destructor();
    Q_INVOKABLE qint32 rowfocuschanged(qint32 currentrow) override;
    Q_INVOKABLE qint32 resize(quint32 sizetype, int newwidth, int newheight);
    // (pointer file)
    Q_INVOKABLE qint32 clicked(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo) override;
    Q_INVOKABLE qint32 rbuttondown(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo) override;

    // ---- state ----
    QString is_pictureborder = QStringLiteral("6");   // "5" while a picture is pressed
    bool ib_debug = true;                             // report a group button that cannot be made
    QPointer<n_ds> ids_data;                          // the item store, owned
    QStringList is_wname;                             // item n at index n - 1
    QStringList is_icontext;
    QStringList is_parameter;

protected:
    qint16 ii_groupsontop = 1;   // position of the open group = buttons in the header
    QString is_currentgroup;
    bool ib_largeicons = true;

private:
    // A property of an object of the view, as a Modify of
    // object.property=value would write it (numbers as decimal text).
    QString viewProperty(const QString& object, const QString& property) const;
    qint32 wholeViewProperty(const QString& object, const QString& property) const;
    void setViewProperty(const QString& object, const QString& property, const QString& value);
    void setViewProperty(const QString& object, const QString& property, double value);
    // f_bitmap X = W / 2 - (its width) / 2.
    void centreBitmap();

    qint16 of_addgroupicon(const rt::Value& as_groupname, const rt::Value& as_icontext,
                           const rt::Value& as_iconbitmap, qint32 al_iconid, const rt::Value& as_wname,
                           const rt::Value& ai_opentype, const rt::Value& as_parameter);

    // ---- pointer and window opening (qarn_u_dw_outlookbar_pointer.cpp) ----
public:
    // The control's raw notifications, handed on to qarn_mousemove and
    // qarn_lbuttonup by name.
    Q_INVOKABLE qint32 mousemove(quint32 flags, int xpos, int ypos);
    Q_INVOKABLE qint32 lbuttonup(int xpos, int ypos, qint32 row, rt::ui::DwObjectRef* dwo);

private:
    // The picture's border: "0" or a per-row expression of the current row.
    void setPictureBorder(const QString& border);
    // The first sheet, in the frame's sheet order, titled exactly `title`;
    // null without gnv_app, frame or match (a null title matches nothing).
    rt::ui::Window* sheetTitled(const QString& title) const;
};
