// Tab control and its pages.
//
// A page is a TabPage (a container for controls) placed into the Tab with
// setParentVisual() / createControl(); pages are numbered from 1 in the
// order they were placed, hidden pages included. The first page placed is
// selected.
//
// Events of the Tab, besides those of Control:
//   selectionchanging(oldindex, newindex)  before another page is selected,
//                         by the operator (click, keys) or selectTab(); a
//                         result of 1 keeps the current page
//   selectionchanged(oldindex, newindex)   after the change
//   clicked(index), rightclicked(index), doubleclicked(index)
//                         on a tab header (0 when not on a header)
// rbuttondown(flags, xpos, ypos) of Control also comes from the header row.
// A right-button press on the header row goes no further than the Tab: the
// window beneath raises nothing for it.
//
// How the headers look; every attribute reads back what was last set, and
// a change shows at once:
//   TabPosition      0 top, 1 left, 2 right, 3 bottom, 4 left and right,
//                    5 top and bottom, 6 right and left, 7 bottom and top;
//                    a paired position shows the headers on the side named
//                    first only. A value outside 0..7 is ignored.
//   ShowPicture      headers show their page's PictureName (default on)
//   PictureOnRight   the picture stands right of the caption, not left of it
//   PowerTips        headers show their page's PowerTipText as a tool tip
//   ShowText         headers show their page's caption (default on)
//   BoldSelectedText the selected header's caption is bold (its own face
//                    made bold; the header keeps its regular width)
//   FixedWidth       every header is 96 pixels long along the header row
//   RaggedRight      headers keep their own widths (default on); off, the
//                    row is stretched to the control's full width
//   Perpendicular    stored only: Qt's tab bar cannot turn the captions, so
//                    they always run along the row
//   MultiLine        stored only: Qt's tab bar cannot wrap into rows, so the
//                    headers stay in one row, with scroll arrows when they
//                    do not fit
// Headers are compact: half the style's usual room around each caption.
#pragma once

#include "runtime/export.h"
#include "runtime/ui/controls.h"

class QTabWidget;

namespace rt::ui {

class Tab;

// TabPage: one page. Text is its tab's title; PictureName its tab's picture
// (a file or stock name), PowerTipText its tab's tip; Visible and Enabled
// show and enable its tab.
class RT_EXPORT TabPage : public UserObject {
    Q_OBJECT
    Q_PROPERTY(QString PictureName READ pictureName WRITE setPictureName)
    Q_PROPERTY(QString PowerTipText READ powerTipText WRITE setPowerTipText)
    Q_PROPERTY(qint64 TabTextColor READ tabTextColor WRITE setTabTextColor)
    Q_PROPERTY(qint64 TabBackColor READ tabBackColor WRITE setTabBackColor)
public:
    explicit TabPage(QObject* parent = nullptr);

    Tab* tab() const;
    int index() const;                      // 1-based; 0 when not in a tab

    QString text() const override { return title_; }
    void setText(const QString& text) override;
    QString pictureName() const { return pictureName_; }
    void setPictureName(const QString& name);
    QString powerTipText() const { return tip_; }
    void setPowerTipText(const QString& tip);
    qint64 tabTextColor() const { return tabTextColor_; }
    void setTabTextColor(qint64 color);
    qint64 tabBackColor() const { return tabBackColor_; }
    void setTabBackColor(qint64 color) { tabBackColor_ = color; }

    void setVisible(bool visible) override;
    void setEnabled(bool enabled) override;
    void setParentVisual(Visual* parent) override;

private:
    friend class Tab;
    QString title_;
    QString pictureName_;
    QString tip_;
    qint64 tabTextColor_ = colors::WindowText;
    qint64 tabBackColor_ = colors::ButtonFace;
};

class RT_EXPORT Tab : public Control {
    Q_OBJECT
    Q_PROPERTY(int SelectedTab READ selectedTab WRITE selectTabIndex)
    Q_PROPERTY(int TabPosition READ tabPosition WRITE setTabPosition)
    Q_PROPERTY(bool ShowPicture READ showPicture WRITE setShowPicture)
    Q_PROPERTY(bool PictureOnRight READ pictureOnRight WRITE setPictureOnRight)
    Q_PROPERTY(bool PowerTips READ powerTips WRITE setPowerTips)
    Q_PROPERTY(bool ShowText READ showText WRITE setShowText)
    Q_PROPERTY(bool BoldSelectedText READ boldSelectedText WRITE setBoldSelectedText)
    Q_PROPERTY(bool FixedWidth READ fixedWidth WRITE setFixedWidth)
    Q_PROPERTY(bool RaggedRight READ raggedRight WRITE setRaggedRight)
    Q_PROPERTY(bool Perpendicular READ perpendicular WRITE setPerpendicular)
    Q_PROPERTY(bool MultiLine READ multiLine WRITE setMultiLine)
public:
    // Header positions (see TabPosition above).
    enum Position { Top = 0, Left = 1, Right = 2, Bottom = 3, LeftRight = 4, TopBottom = 5, RightLeft = 6, BottomTop = 7 };

    explicit Tab(QObject* parent = nullptr);
    QTabWidget* tabWidget() const;

    QList<TabPage*> pages() const;
    TabPage* page(int index) const;         // 1-based; null when out of range
    int pageCount() const;
    int selectedTab() const;                // 0 when there are no pages

    // Selects a page, raising selectionchanging (which may keep the current
    // page) and selectionchanged. 1 when the page is selected (also when it
    // already was), -1 for a bad index or a refused change.
    int selectTab(int index);
    int selectTab(TabPage* page);
    void selectTabIndex(int index) { selectTab(index); }
    int closeTab(TabPage* page);            // removes the page's tab; 1 or -1
    int moveTab(int from, int to);          // 1 or -1

    int tabPosition() const { return position_; }
    void setTabPosition(int position);
    bool showPicture() const { return showPicture_; }
    void setShowPicture(bool v);
    bool pictureOnRight() const { return pictureOnRight_; }
    void setPictureOnRight(bool v);
    bool powerTips() const { return powerTips_; }
    void setPowerTips(bool v);
    bool showText() const { return showText_; }
    void setShowText(bool v);
    bool boldSelectedText() const { return boldSelectedText_; }
    void setBoldSelectedText(bool v);
    bool fixedWidth() const { return fixedWidth_; }
    void setFixedWidth(bool v);
    bool raggedRight() const { return raggedRight_; }
    void setRaggedRight(bool v);
    bool perpendicular() const { return perpendicular_; }
    void setPerpendicular(bool v) { perpendicular_ = v; }
    bool multiLine() const { return multiLine_; }
    void setMultiLine(bool v);
    bool vertical() const;                  // headers on the left or right

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TabPage;
    void attachPage(TabPage* page);
    void refreshTab(TabPage* page);
    void refreshAll();
    void updateStyle();
    bool askChange(int from, int to);       // selectionchanging; true when allowed
    void onCurrentChanged(int row);

    QList<QPointer<TabPage>> pages_;
    int current_ = 0;                       // 1-based index shown
    int approved_ = 0;                      // a change already asked for
    bool switching_ = false;
    int position_ = Top;
    bool showPicture_ = true;
    bool pictureOnRight_ = false;
    bool powerTips_ = false;
    bool showText_ = true;
    bool boldSelectedText_ = false;
    bool fixedWidth_ = false;
    bool raggedRight_ = true;
    bool perpendicular_ = false;
    bool multiLine_ = false;
};

}  // namespace rt::ui
