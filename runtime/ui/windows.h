// The platform's window functions: opening and closing windows and sheets
// with the parameter passed through the global message object, arranging
// sheets, the screen, centring, and the application's idle time-out.
//
// Results follow the platform: 1 success, -1 failure. Opening a response
// window runs a modal loop and returns after the window has closed; the
// answer of closeWithReturn() is then in rt::message() (StringParm for a
// text, DoubleParm for a number, PowerObjectParm for an object).
//
// A parameter Value goes by its type: a text into StringParm, a number
// (integer, long, double, decimal) into DoubleParm, an object into
// PowerObjectParm; the other two are left as they are. The parameter is
// set before the window's open event runs.
//
// Closing raises closequery (1 keeps the window open) and close, then
// destroys the window object (rt::destroy): hold a window as QPointer or
// check rt::isValid() after a modal open. A window opened by class name is
// owned by the runtime and destroyed on close the same way.
#pragma once

#include "runtime/export.h"
#include "runtime/ui/window.h"

#include <QList>
#include <QSize>
#include <QString>

namespace rt::ui {

enum class ArrangeOpen { Original = 0, Cascaded = 1, Layered = 2 };
enum class ArrangeTypes { Cascade = 0, Layer = 1, Tile = 2, TileHorizontal = 3, Icons = 4 };

// Open a created window, or create one by class name (or type) and open
// it. The parent is the opener (popup and response windows stay above it,
// a child window lives inside it); null means the active window. The
// pointer-returning forms give nullptr when the class is unknown, is no
// Window, or the opening failed; after a response window the returned
// pointer has already been destroyed (rt::isValid() reads false).
RT_EXPORT int open(Window* window, Window* parent = nullptr);
RT_EXPORT Window* open(const QString& className, Window* parent = nullptr);
template <class T> T* open(Window* parent = nullptr);
RT_EXPORT int openWithParm(Window* window, const Value& parm, Window* parent = nullptr);
RT_EXPORT Window* openWithParm(const QString& className, const Value& parm, Window* parent = nullptr);

// Sheets: a window opened inside an MDI frame. `position` is the number of
// the frame menu's item that lists the open sheets (recorded in the frame,
// 0 for none). A sheet opened in its normal state opens at least as large
// as its forms need, up to the client area: once its open and resize events
// have laid it out, it grows by what the fields of its forms lack
// (unseenFields, below), moving up and left where it
// would reach past the client area; that size is its normal one (a sheet
// opened maximised takes it the first time it is restored).
RT_EXPORT int openSheet(Window* sheet, Window* frame, int position = 0, ArrangeOpen arrange = ArrangeOpen::Original);
RT_EXPORT Window* openSheet(const QString& className, Window* frame, int position = 0,
                            ArrangeOpen arrange = ArrangeOpen::Original);
RT_EXPORT int openSheetWithParm(Window* sheet, const Value& parm, Window* frame, int position = 0,
                                ArrangeOpen arrange = ArrangeOpen::Original);
RT_EXPORT Window* openSheetWithParm(const QString& className, const Value& parm, Window* frame, int position = 0,
                                    ArrangeOpen arrange = ArrangeOpen::Original);

// The fields of the forms inside `v` (a sheet, a control) that their
// DataWindow does not show where it stands (on the page of a tab shown):
// of a free-form record every column and computed field past what the
// DataWindow shows, across or down; of a list (a grid, a tabular layout)
// the columns that take input past it across (its rows go down and
// scroll). Each as "<DataWindow>.<column>" with the pixels it lacks each
// way (0 where none).
struct UnseenField {
    QString name;
    QSize lack;
};
RT_EXPORT QList<UnseenField> unseenFields(const Visual* v);

RT_EXPORT int close(Window* window);  // -1 if not open or closequery refused
RT_EXPORT int closeWithReturn(Window* window, const Value& answer);

// Sheets of a frame in the order of Window::sheets(); nullptr at the end.
RT_EXPORT Window* getFirstSheet(Window* frame);
RT_EXPORT Window* getNextSheet(Window* frame, Window* sheet);
RT_EXPORT Window* getActiveSheet(Window* frame);
RT_EXPORT int arrangeSheets(Window* frame, ArrangeTypes how);  // 1; -1 when frame is no MDI frame

// All open windows, in opening order; the first open one of a class.
RT_EXPORT QList<Window*> openWindows();
RT_EXPORT Window* findOpenWindow(const QString& className);  // case-insensitive, descendants count
RT_EXPORT Window* activeWindow();                            // the active top-level window, or null

// Screen size in pixels (the environment record) and centring on it: x and
// y become trunc((screen units - size) / 2), negative for a window larger
// than the screen.
RT_EXPORT int screenWidth();
RT_EXPORT int screenHeight();
RT_EXPORT void centerWindow(Window* window);
// The pixels of height the desktop's frame adds to a window's own (title
// bar and borders), for a window about to show: the most that a framed
// window on screen shows, at least a title bar of the style's and its
// borders (nothing frames a window on the offscreen platform, and a window
// manager frames a window only once it shows).
RT_EXPORT int frameHeightOnDesktop();

// Idle: after `seconds` without keyboard or mouse input the callback runs
// once; the count starts again at the next input. 0 or less switches it off.
RT_EXPORT int setIdle(int seconds, std::function<void()> callback);
RT_EXPORT int idleSeconds();

// ---------------------------------------------------------------------------

template <class T> T* open(Window* parent)
{
    T* w = rt::create<T>();
    if (!w)
        return nullptr;
    if (open(static_cast<Window*>(w), parent) != 1) {
        if (rt::isValid(w))
            rt::destroy(w);
        return nullptr;
    }
    return w;
}

}  // namespace rt::ui
