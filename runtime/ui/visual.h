// Visual: the base of every window and control of the application.
//
// A Visual is an rt::Object that owns its Qt widget (the peer, widget()).
// Application code sees only the object: its position and size in layout
// units, Visible, Enabled, Tag, Text, colours, focus, the pointer position;
// the Qt events of the peer reach the object as events by name.
//
// Layout units and object units: runtime/units.h.
//
// Parents. A control is placed into a window (or into another container,
// such as a tab page or a group box) with setParentVisual(); its widget then
// lives in that parent's containerWidget() and its X and Y are relative to
// it. The parent also becomes the control's QObject parent, so controls die
// with their window. Creating a control for a window: createControl<T>(name)
// builds it, names it, places it, and only then raises its constructor event.
//
// Peers. A subclass makes its widget in its C++ constructor and hands it over
// with setWidget(). When the Visual goes, its peer is hidden at once and
// deleted (deleteLater) once control is back in the event loop, so a handler
// may close a window from inside a signal of one of its widgets. Controls
// placed into a Visual are destroyed with it (rt::destroy, so they get their
// destructor events); one still running its own event is detached and
// deleted when that event ends. The Visual filters the peer's events
// (eventFilter()); a subclass that needs more events overrides eventFilter()
// and calls the base. Connect the peer's signals with this Visual as the
// context object, so nothing reaches a Visual that is gone.
#pragma once

#include "runtime/export.h"
#include "runtime/object.h"

#include "runtime/units.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class QKeyEvent;

namespace rt::ui {

class Window;

// Unit conversion, the one place (runtime/units.h) ------------------------

using rt::objectToPixelsX;
using rt::objectToPixelsY;
using rt::pixelsToObjectX;
using rt::pixelsToObjectY;
using rt::pixelsToUnitsX;
using rt::pixelsToUnitsY;
using rt::unitsToPixelsX;
using rt::unitsToPixelsY;

// Colours -----------------------------------------------------------------

// The platform's colour numbers: an ordinary colour is red + 256 * green +
// 65536 * blue; the encoded system colours map to the current palette:
// 33554432 window text, 67108864 / 79741120 / 80269524 button face,
// 134217728 window background, 268435456 application workspace,
// 1073741824 / 1090519039 window background, 536870912 transparent
// (an invalid QColor). Any other number above 16777215 reads as button face.
namespace colors {
constexpr qint64 WindowText = 33554432;
constexpr qint64 ButtonFace = 67108864;
constexpr qint64 ButtonFace2 = 79741120;
constexpr qint64 ButtonFace3 = 80269524;
constexpr qint64 WindowBackground = 134217728;
constexpr qint64 AppWorkspace = 268435456;
constexpr qint64 Transparent = 536870912;
constexpr qint64 WindowBackground2 = 1073741824;
constexpr qint64 WindowBackground3 = 1090519039;
}  // namespace colors
RT_EXPORT QColor colorFromNumber(qint64 number);        // transparent gives an invalid QColor
RT_EXPORT qint64 numberFromColor(const QColor& color);  // an invalid colour gives Transparent

// Keys and mouse flags -------------------------------------------------------

// Key codes of the `key` events: the classic virtual-key numbers
// (Enter 13, Tab 9, Escape 27, Space 32, PageUp 33, PageDown 34, End 35,
// Home 36, Left 37, Up 38, Right 39, Down 40, Insert 45, Delete 46,
// '0'..'9' 48..57, 'A'..'Z' 65..90, numeric pad 0..9 96..105, F1..F12
// 112..123, Backspace 8, Shift 16, Control 17, Alt 18). 0 for an unknown key.
namespace keys {
constexpr int Backspace = 8, Tab = 9, Enter = 13, Shift = 16, Control = 17, Alt = 18, Escape = 27,
              Space = 32, PageUp = 33, PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38,
              Right = 39, Down = 40, Insert = 45, Delete = 46, F1 = 112, F4 = 115;
}  // namespace keys
RT_EXPORT int keyCodeFromQt(int qtKey, Qt::KeyboardModifiers modifiers = {});
RT_EXPORT int keyCodeOf(const QKeyEvent* event);
// Modifier flags of `key` events: 1 Shift, 2 Ctrl (Alt is not reported).
RT_EXPORT int keyFlagsOf(Qt::KeyboardModifiers modifiers);
// Flags of mouse events: 1 left button, 2 right, 4 Shift, 8 Ctrl, 16 middle.
RT_EXPORT int mouseFlagsOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
// Whether the key is held down now (the runtime tracks presses and releases
// application-wide once any Visual exists).
RT_EXPORT bool keyDown(int keyCode);

// Visual ----------------------------------------------------------------------

class RT_EXPORT Visual : public rt::Object {
    Q_OBJECT
    Q_PROPERTY(int X READ x WRITE setX)
    Q_PROPERTY(int Y READ y WRITE setY)
    Q_PROPERTY(int Width READ width WRITE setWidth)
    Q_PROPERTY(int Height READ height WRITE setHeight)
    Q_PROPERTY(bool Visible READ isVisible WRITE setVisible)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(QString Tag READ tag WRITE setTag)
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(qint64 BackColor READ backColor WRITE setBackColor)
    Q_PROPERTY(qint64 TextColor READ textColor WRITE setTextColor)
public:
    explicit Visual(QObject* parent = nullptr);
    ~Visual() override;

    QWidget* widget() const { return widget_.data(); }   // the peer; may be null once Qt deleted it
    // Whether a mouse press at `pos` of `from` (a widget of one Visual) lies
    // on an enabled control or window placed inside that one (a group box,
    // which only frames, aside): the press is that inner one's (its own
    // events answered it), never also the outer one's, which it reaches only
    // because the inner peer left it unaccepted.
    static bool onInnerVisual(const QWidget* from, const QPoint& pos);
    // Where child controls live: the widget itself, or an inner area (a
    // window's workspace, a tab page).
    virtual QWidget* containerWidget() const { return widget(); }
    // Where, in containerWidget()'s pixels, a child placed at units (0, 0)
    // lies. Normally the container's corner; an MDI frame's toolbar overlays
    // the top of its workspace, so the frame's controls count from the
    // toolbar's top edge.
    virtual QPoint childOrigin() const { return {}; }

    // Parent and window.
    Visual* parentVisual() const;          // the Visual this one was placed into, if any
    Window* window() const;                // the nearest Window: itself for a window, else the holder's
    virtual void setParentVisual(Visual* parent);   // reparents the peer into parent->containerWidget()
    QList<Visual*> controls() const;       // Visuals placed into this one, in placement order

    // Builds a control of class T, names it, places it into this Visual and
    // then completes its creation (constructor event). nullptr if that fails.
    template <class T> T* createControl(const QString& name)
    {
        T* c = new T;
        c->setObjectName(name);
        c->setParentVisual(this);
        return static_cast<T*>(rt::completeCreate(c));
    }

    // Builds the controls of the window layout `layout` (layout.h): first
    // this Visual's own properties from the file (a window's title, size and
    // window properties), then each control in the file's order: built,
    // named, placed into its parent (this Visual or the container it is
    // nested in), its properties set in the file's order, and only then its
    // constructor event. 1 when all are built.
    // -1 when the layout is unknown or refused, when this Visual is not of
    // the layout's class, or when one of the file's names is already taken
    // by a control of this Visual: then nothing is created or changed, and
    // the refusal is raised as a system error (rt::systemError: number
    // RuntimeError::BadLayout, text "<file>: line N: what", that line, this
    // Visual's class as the object, "createControls" as the event), which
    // reaches the application's systemerror handler and stays in
    // rt::error(). -1 also when a control's own creation fails (its platform
    // step or constructor event, reported by the object runtime): the
    // controls this call built are destroyed again.
    int createControls(const QString& layout);
    // The control `name` placed into this Visual or, at any depth, into its
    // controls (names compare case-insensitively); nullptr when there is
    // none or it is not a T.
    template <class T> T* control(const QString& name) const { return qobject_cast<T*>(findControl(name)); }
    Visual* findControl(const QString& name) const;

    // Geometry in layout units; for a control relative to its parent's
    // container, for a window on the screen (a sheet: in its MDI client).
    // The setter is setSize, not resize: `resize` is the name of the event a
    // window or control raises (and a descendant declares as its member)
    // after its size changed, so the two never hide each other.
    int x() const { return x_; }
    int y() const { return y_; }
    int width() const { return width_; }
    int height() const { return height_; }
    void setX(int v) { move(v, y_); }
    void setY(int v) { move(x_, v); }
    void setWidth(int v) { setSize(v, height_); }
    void setHeight(int v) { setSize(width_, v); }
    int move(int x, int y);                // 1 (the platform's Move)
    int setSize(int width, int height);    // 1 (the platform's Resize); negative sizes read as 0

    bool isVisible() const { return visible_; }
    virtual void setVisible(bool visible);
    int show() { setVisible(true); return 1; }
    int hide() { setVisible(false); return 1; }
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);

    QString tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }
    // Text: a control's text, a window's title. Subclasses that keep their
    // text in the peer override both.
    virtual QString text() const { return text_; }
    virtual void setText(const QString& text);

    qint64 backColor() const { return backColor_; }
    virtual void setBackColor(qint64 color);   // paints the peer's background role
    qint64 textColor() const { return textColor_; }
    virtual void setTextColor(qint64 color);   // the peer's foreground / text role

    // 1, or -1 when there is no peer or it cannot take focus. While the
    // handlers of a field left by a click run, a request that would take the
    // focus from the widget clicked is answered 1 and not carried out
    // (runtime/ui/focus_p.h).
    virtual int setFocus();
    bool hasFocus() const;                 // the peer or a widget inside it has the focus
    void bringToTop();                     // raises the peer above its siblings

    // The pointer's position relative to this Visual's container (a
    // window's workspace), in layout units.
    int pointerX() const;
    int pointerY() const;

protected:
    // Hands over the peer; the Visual filters its events and applies the
    // current geometry, visibility, enabled state and colours to it.
    void setWidget(QWidget* widget);
    // Puts x_/y_/width_/height_ onto the peer; windows override.
    virtual void applyGeometry();
    // Stores units without touching the peer (for peers moved from outside).
    void setGeometryUnits(int x, int y, int width, int height);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Destroys the placed controls (the destructor does it; a subclass may
    // do it earlier in its own destructor, while it is still whole).
    void destroyControls();

private:
    QPointer<QWidget> widget_;
    QList<QPointer<Visual>> controls_;
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    bool applying_ = false;
    bool backColorSet_ = false;   // colours reach the peer only once set
    bool textColorSet_ = false;
    QString tag_;
    QString text_;
    qint64 backColor_ = colors::ButtonFace2;
    qint64 textColor_ = colors::WindowText;
};

}  // namespace rt::ui
