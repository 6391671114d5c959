// Window layouts: the controls of a window or user object as data.
//
// A layout is one YAML file, <name>.yaml, kept beside the class that uses
// it in the folder of the library that owns it and compiled into that
// library (CMake: add_window_layouts(target files...), resources under
// ":/layout/"), so it is found by name from any library once that library
// is loaded. The build parses each file into its document
// (runtime/yamldocument_p.h), which the loader reads without parsing YAML;
// it checks the document as it would check the text, with the same
// refusals. Names compare case-insensitively. The C++ class builds its
// controls with createControls("<name>") (visual.h), then fills them,
// connects their events and computes what depends on run-time values.
//
// Format:
//
//   layout: w_example            # required, first by custom: the layout's
//                                # name, the same as the file's base name
//   class: Window                # the class (or an ancestor of the class)
//                                # of the Visual that builds the layout
//   properties:                  # that Visual's properties: a window's
//     Title: 示例                 # title, size and window properties
//     Width: 1554
//     Height: 600
//     WindowType: 5
//   controls:                    # created in this order
//     - { class: StaticText, name: st_1, X: 73, Y: 96, Width: 366, Height: 96, Text: 编码： }
//     - { class: u_dw, name: dw_1, X: 73, Y: 200, Width: 1300, Height: 300, TabOrder: 10,
//         DataObject: d_example }
//     - class: Tab
//       name: tab_1
//       X: 0
//       Y: 520
//       Width: 1500
//       Height: 400
//       controls:                # nested controls of a container
//         - class: TabPage
//           name: tabpage_1
//           Text: 一般
//           controls:
//             - { class: CheckBox, name: cbx_1, X: 40, Y: 30, Width: 400, Height: 72, Text: 启用 }
//
// In a control, `class` (a class registered by name, rt::findClass: the
// runtime's controls such as StaticText, CommandButton, DataWindow, Tab, or
// the system's own such as u_cb, u_dw) and `name` are required; `controls`
// lists the controls placed into it. Every other key, in a control and in
// `properties`, is a Q_PROPERTY of that class, compared case-insensitively
// and spelt as the class spells it: X, Y, Width, Height in layout units
// (visual.h), TabOrder, Text, Visible, Enabled, BackColor (a colour number),
// DataObject ... A value must fit the property's type: yes/no/true/false
// for a flag, a whole number within range for an integer, a number, or any
// plain value for text. Containers: a UserObject (a TabPage too), a GroupBox,
// and a Tab, whose controls are its TabPages (a TabPage goes into a Tab only).
// Control names are unique in the whole file.
//
// Layouts and DataWindow objects (runtime/dw/definition.h) are both YAML
// files kept in library folders. The top-level key `layout` is what makes a
// file a layout: this loader refuses a file without it, the DataWindow
// loader a file with it, and CMake compiles each kind with its own function
// (add_window_layouts: ":/layout/", add_datawindow_objects: ":/dw/").
//
// Errors: a file that does not parse, lacks `layout` or names another
// layout, an unknown key, an unknown or unregistered class (or one that is
// no control), an unknown or read-only property, a value of the wrong type,
// a control name used twice, controls under a class that holds none: all
// are refused when the layout is loaded, with a text "<file>: line N: what",
// and nothing is built from it. Reading a layout never creates anything.
#pragma once

#include "runtime/export.h"

#include <QMetaProperty>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace rt::ui {

// One property setting: the property of the class and the value, already of
// the property's type.
struct RT_EXPORT LayoutProperty {
    QMetaProperty property;
    QVariant value;
    int line = 0;                             // in the file, from 1
};

struct RT_EXPORT LayoutControl {
    QString name;
    const QMetaObject* meta = nullptr;        // the registered class
    int line = 0;
    std::vector<LayoutProperty> properties;   // in file order
    std::vector<LayoutControl> controls;      // placed into this one, in order

    // The value set for a property (case-insensitive name), invalid if none.
    QVariant value(const char* property) const;
};

struct RT_EXPORT Layout {
    QString name;
    QString file;                             // ":/layout/<name>.yaml" (compiled or not), or the name of a registered text
    const QMetaObject* ownerMeta = nullptr;   // the class named by `class`
    std::vector<LayoutProperty> properties;   // the owner's
    std::vector<LayoutControl> controls;

    QVariant value(const char* property) const;   // an owner property set in the file, invalid if none
};

// The layout `name`, checked in full; null with *error when it is unknown or
// refused (see above). Loaded layouts are kept; a refused one is read again
// on the next call (a library loaded since may register its classes).
RT_EXPORT std::shared_ptr<const Layout> findLayout(const QString& name, QString* error = nullptr);
// The layout a YAML text makes under `name`, checked as findLayout checks
// it; neither kept nor registered.
RT_EXPORT std::shared_ptr<const Layout> readLayout(const QString& name, const QString& yamlText,
                                                   QString* error = nullptr);
// Names of every layout registered or present under ":/layout/".
RT_EXPORT QStringList layoutNames();
// Registers (or replaces) the text of the layout `name`; it wins over a
// resource of that name.
RT_EXPORT void registerLayoutSource(const QString& name, const QString& yamlText);

}  // namespace rt::ui
