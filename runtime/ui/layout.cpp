/*
 * Turns YAML window layouts into checked descriptions and builds live controls from them. A name
 * is looked up in a registry of loaded layouts, then among registered texts, then in the compiled
 * and plain text resources; a loader checks the whole document against the meta-objects of the
 * registered classes before anything is created. createControls() then compares the result with
 * the object it is called on, writes that object's properties and builds the control tree, parents
 * before children. Refusals travel back as a text and a line number, and the registry is shared by
 * lookups and registrations alike.
 */
#include "runtime/ui/layout.h"

#include "runtime/application.h"
#include "runtime/namedresources_p.h"
#include "runtime/ui/controls.h"
#include "runtime/ui/tabs.h"
#include "runtime/yamldocument_p.h"

#include <QHash>
#include <QSet>
#include <limits>

namespace rt::ui {

using rt::internal::namedResourceNames;
using rt::internal::readNamedResource;
using rt::internal::readNamedResourceData;

namespace {

const QString kResourceFolder = QStringLiteral(":/layout");
const QString kCompiled = QStringLiteral(".wlo");   // the libraries' layouts, compiled by the build
const QString kText = QStringLiteral(".yaml");

using rt::internal::yaml::Node;

// Both maps use the trimmed, lower-case name as key, so lookups ignore case. An entry in `loaded`
// hides the source it came from until registerLayoutSource() removes it.
struct Registry {
    QHash<QString, QString> sources;                           // lower-case name -> registered text
    QHash<QString, std::shared_ptr<const Layout>> loaded;      // lower-case name -> checked layout
};

Registry& registry()
{
    static Registry r;
    return r;
}

// A refusal: what, and the line of the file it is about (0: none).
struct Refusal {
    QString text;
    int line = 0;
};

// Asked while loading, so that a "controls" key under any other class is refused before a window
// is touched.
bool holdsControls(const QMetaObject* meta)
{
    return meta->inherits(&UserObject::staticMetaObject) || meta->inherits(&GroupBox::staticMetaObject)
           || meta->inherits(&Tab::staticMetaObject);
}

// The writable Q_PROPERTY of `meta` called `name` (case-insensitive),
// QObject's own excluded; -1 if none.
int propertyIndex(const QMetaObject* meta, const QString& name)
{
    // Starting at QObject's own property count skips objectName: a control's name comes from the
    // "name" key and cannot be set as a property as well.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i)
        if (name.compare(QLatin1String(meta->property(i).name()), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Checks one document. The names used and the first error belong to that document, so a new Loader
// is made for each.
class Loader {
public:
    explicit Loader(const QString& name) : name_(name) {}

    QString error;
    int line = 0;

    // Goes over the top-level keys first and reads properties and controls only afterwards,
    // because both need the owner's class and YAML keys may stand in any order. A null result
    // comes with `error` set, and with the line of the node at fault.
    std::shared_ptr<Layout> load(const Node& root)
    {
        auto layout = std::make_shared<Layout>();
        if (!root.isMap()) {
            fail(root, QStringLiteral("a window layout must be a map"));
            return nullptr;
        }
        // Tested before the other keys, so that a YAML map of another kind is reported as no
        // layout rather than by its first unknown key.
        if (!root[QStringLiteral("layout")]) {
            fail(root, QStringLiteral("not a window layout: the key \"layout\" is missing"));
            return nullptr;
        }
        for (int i = 0; i < root.size(); ++i) {
            const Node key = root.key(i);
            const Node v = root.value(i);
            const QString& k = key.scalar();
            bool ok = true;
            if (k == QLatin1String("layout")) {
                QString n;
                ok = text(v, &n);
                // The name inside the document must match the name it was asked for, case aside: a
                // text saying "layout: w_main" loads as "W_Main" but is refused under "w_other".
                if (ok && n.compare(name_, Qt::CaseInsensitive) != 0)
                    ok = fail(v, QStringLiteral("the layout is named \"%1\" but its file \"%2\"").arg(n, name_));
                layout->name = n;
            } else if (k == QLatin1String("class")) {
                ok = ownerClass(v, &layout->ownerMeta);
            } else if (k == QLatin1String("properties")) {
                continue;   // checked once the class is known, wherever it stands
            } else if (k == QLatin1String("controls")) {
                // Read after the class too, since the owner's class decides whether TabPages may
                // stand at the top level.
                continue;
            } else {
                ok = fail(key, QStringLiteral("unknown key \"%1\" (layout, class, properties, controls)").arg(k));
            }
            if (!ok)
                return nullptr;
        }
        if (!layout->ownerMeta) {
            fail(root, QStringLiteral("the key \"class\" is missing"));
            return nullptr;
        }
        if (const Node props = root[QStringLiteral("properties")]) {
            if (!props.isMap()) {
                fail(props, QStringLiteral("properties must be a map"));
                return nullptr;
            }
            // One set for each object: two controls may both set the same property, but one object
            // may not set it twice.
            QSet<QString> seen;
            for (int i = 0; i < props.size(); ++i)
                if (!property(props.key(i), props.value(i), layout->ownerMeta, &seen, &layout->properties))
                    return nullptr;
        }
        if (const Node list = root[QStringLiteral("controls")])
            if (!controls(list, layout->ownerMeta, &layout->controls))
                return nullptr;
        return layout;
    }

private:
    // Keeps the first message only, so the refusal nearest the cause survives while callers
    // unwind. It returns false so that a check can refuse and leave in one statement.
    bool fail(const Node& n, const QString& message)
    {
        if (error.isEmpty()) {
            error = message;
            line = n.line();
        }
        return false;
    }

    bool text(const Node& n, QString* out)
    {
        if (!n.isScalar() || n.scalar().isEmpty())
            return fail(n, QStringLiteral("a name was expected"));
        *out = n.scalar().trimmed();
        return true;
    }

    // Resolves a class name through the runtime's class registry, so a class must be registered
    // before a layout naming it is loaded.
    bool knownClass(const Node& n, const QMetaObject** meta)
    {
        QString name;
        if (!text(n, &name))
            return false;
        *meta = rt::findClass(name);
        if (!*meta)
            return fail(n, QStringLiteral("unknown class \"%1\" (no class of that name is registered)").arg(name));
        return true;
    }

    // Accepts any class derived from Visual as the owner; createControls() later tests the actual
    // object against it.
    bool ownerClass(const Node& n, const QMetaObject** meta)
    {
        if (!knownClass(n, meta))
            return false;
        if (!(*meta)->inherits(&Visual::staticMetaObject))
            return fail(n, QStringLiteral("class \"%1\" is no window or user object").arg(rt::classNameOf(*meta)));
        return true;
    }

    // Calls control() for each item, which calls back here for nested lists. `parent` is the class
    // that will hold these controls, and the first refusal ends the whole load.
    bool controls(const Node& list, const QMetaObject* parent, std::vector<LayoutControl>* out)
    {
        if (!list.isSequence())
            return fail(list, QStringLiteral("controls must be a list"));
        out->reserve(size_t(list.size()));
        for (int i = 0; i < list.size(); ++i) {
            LayoutControl control;
            if (!this->control(list.item(i), parent, &control))
                return false;
            out->push_back(std::move(control));
        }
        return true;
    }

    // Checks one control and everything inside it. Class and name are settled first, wherever they
    // stand in the map, because the remaining keys are checked against the class.
    bool control(const Node& n, const QMetaObject* parent, LayoutControl* out)
    {
        // Kept for createControls(), which reports this line when the name clashes with a control
        // already on the object.
        out->line = n.line();
        if (!n.isMap())
            return fail(n, QStringLiteral("a control must be a map"));
        const Node classNode = n[QStringLiteral("class")];
        const Node nameNode = n[QStringLiteral("name")];
        if (!classNode)
            return fail(n, QStringLiteral("a control needs a class"));
        if (!nameNode)
            return fail(n, QStringLiteral("a control needs a name"));
        if (!knownClass(classNode, &out->meta))
            return false;
        const QString className = rt::classNameOf(out->meta);
        if (!out->meta->inherits(&Control::staticMetaObject))
            return fail(classNode, QStringLiteral("class \"%1\" is no control").arg(className));
        const bool page = out->meta->inherits(&TabPage::staticMetaObject);
        // The pairing is tested in both directions: a Tab takes nothing but TabPages, and a
        // TabPage goes nowhere but into a Tab. These two tests together leave no other mix of the
        // two classes.
        if (parent->inherits(&Tab::staticMetaObject) && !page)
            return fail(classNode, QStringLiteral("a Tab holds TabPages only, not \"%1\"").arg(className));
        if (page && !parent->inherits(&Tab::staticMetaObject))
            return fail(classNode, QStringLiteral("a TabPage goes into a Tab only"));

        if (!text(nameNode, &out->name))
            return false;
        // Names are unique across the whole document, not just among siblings, and without regard
        // to case, because findControl() searches nested controls and ignores case too.
        const QString key = out->name.toLower();
        if (names_.contains(key))
            return fail(nameNode, QStringLiteral("the name \"%1\" is used twice (first at line %2)")
                                      .arg(out->name)
                                      .arg(names_.value(key)));
        // Entered before the nested controls are read, so a child bearing its parent's name is
        // refused as well.
        names_.insert(key, nameNode.line());

        QSet<QString> seen;
        for (int i = 0; i < n.size(); ++i) {
            const Node k = n.key(i);
            const Node v = n.value(i);
            const QString& keyText = k.scalar();
            if (keyText == QLatin1String("class") || keyText == QLatin1String("name"))
                continue;
            if (keyText == QLatin1String("controls")) {
                if (!holdsControls(out->meta))
                    return fail(k, QStringLiteral("class \"%1\" holds no controls").arg(className));
                // This control's class becomes the parent for the nested list, which is how the
                // Tab rule reaches its pages.
                if (!controls(v, out->meta, &out->controls))
                    return false;
                continue;
            }
            if (!property(k, v, out->meta, &seen, &out->properties))
                return false;
        }
        return true;
    }

    // Resolves a key to a property of the class, converts the value to the property's type and
    // appends the pair. `out` keeps the order of the document, which is also the order in which
    // the properties are written later.
    bool property(const Node& key, const Node& v, const QMetaObject* meta, QSet<QString>* seen,
                  std::vector<LayoutProperty>* out)
    {
        const QString& name = key.scalar();
        const QString className = rt::classNameOf(meta);
        const int index = propertyIndex(meta, name);
        if (index < 0)
            return fail(key, QStringLiteral("class \"%1\" has no property \"%2\"").arg(className, name));
        LayoutProperty p;
        p.property = meta->property(index);
        p.line = key.line();
        const QString spelt = QLatin1String(p.property.name());
        // A read-only property is found by the lookup as well, and gets this message instead of
        // the one for an unknown name.
        if (!p.property.isWritable())
            return fail(key, QStringLiteral("property \"%1\" of class \"%2\" cannot be set").arg(spelt, className));
        // The set holds the spelling declared by the class, so "title" and "Title" in the same map
        // count as one property.
        if (seen->contains(spelt))
            return fail(key, QStringLiteral("property \"%1\" is set twice").arg(spelt));
        seen->insert(spelt);
        if (!value(v, p.property, &p.value))
            return fail(v, QStringLiteral("property \"%1\" of class \"%2\" takes %3, not \"%4\"")
                               .arg(spelt, className, typeText(p.property), v.scalar()));
        out->push_back(std::move(p));
        return true;
    }

    // Words the refusal for a value that does not fit. Its cases must match those of value(): a
    // type added to one needs adding to the other, or the message will be misleading.
    static QString typeText(const QMetaProperty& p)
    {
        switch (p.metaType().id()) {
        case QMetaType::Bool: return QStringLiteral("yes or no");
        case QMetaType::Int:
        case QMetaType::LongLong: return QStringLiteral("a whole number");
        case QMetaType::Double: return QStringLiteral("a number");
        case QMetaType::QString: return QStringLiteral("a text");
        default: return QStringLiteral("no value from a layout (type %1)").arg(QLatin1String(p.typeName()));
        }
    }

    // The YAML value as the property's type; false when it does not fit.
    static bool value(const Node& v, const QMetaProperty& p, QVariant* out)
    {
        const int type = p.metaType().id();
        // A key with nothing after it clears a text property. This comes before the scalar test
        // and applies to text properties alone.
        if (type == QMetaType::QString && v.isNull()) {
            *out = QString();
            return true;
        }
        if (!v.isScalar())
            return false;
        switch (type) {
        case QMetaType::Bool: {
            bool b = false;
            if (!v.toBool(&b))
                return false;
            *out = b;
            return true;
        }
        case QMetaType::Int:
        case QMetaType::LongLong: {
            qint64 n = 0;
            if (!v.toInteger(&n))
                return false;
            // An int property refuses what it cannot hold instead of cutting it off: 3000000000
            // fits a qint64 property but is turned down here.
            if (type == QMetaType::Int) {
                if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                    return false;
                *out = int(n);
            } else {
                *out = qint64(n);
            }
            return true;
        }
        case QMetaType::Double: {
            double d = 0;
            if (!v.toNumber(&d))
                return false;
            *out = d;
            return true;
        }
        case QMetaType::QString:
            *out = v.scalar();
            return true;
        // Other property types, enums and colour classes for example, cannot be set from a layout.
        default:
            return false;
        }
    }

    QString name_;
    QHash<QString, int> names_;   // control names used so far -> their line
};

// The layout of a document, or of a text when there is no document,
// checked; null with the refusal, whose text names `file`.
std::shared_ptr<Layout> checkedLayout(const QString& name, std::shared_ptr<const rt::internal::yaml::Document> document,
                              const QString& text, const QString& file, Refusal* refusal)
{
    Loader loader(name);
    // The parser reports into the loader's own fields, so a syntax error and a failed check are
    // worded by the same code below.
    if (!document)
        document = rt::internal::yaml::Document::parse(text, &loader.error, &loader.line);
    std::shared_ptr<Layout> layout = document ? loader.load(document->root()) : nullptr;
    if (!layout) {
        refusal->line = loader.line;
        refusal->text = loader.line > 0 && !loader.error.startsWith(QLatin1String("line "))
                            ? QStringLiteral("%1: line %2: %3").arg(file).arg(loader.line).arg(loader.error)
                            : QStringLiteral("%1: %2").arg(file, loader.error);
        return nullptr;
    }
    layout->file = file;
    return layout;
}

// The checked layout, or null with the refusal. A layout compiled by the
// build is read as its document; a registered text, a layout kept as text
// and one the build could not parse are parsed.
std::shared_ptr<const Layout> load(const QString& name, Refusal* refusal)
{
    // A registered text takes precedence over a resource of the same name, and a compiled resource
    // over a plain one. The cache is asked first, so a layout is checked once and then shared.
    Registry& r = registry();
    const QString key = name.trimmed().toLower();
    if (auto it = r.loaded.constFind(key); it != r.loaded.constEnd())
        return *it;
    QString text;
    QString file;
    std::shared_ptr<const rt::internal::yaml::Document> document;
    if (auto it = r.sources.constFind(key); it != r.sources.constEnd()) {
        text = *it;
        file = name.trimmed();
    } else {
        QByteArray data;
        QString base;
        if (readNamedResourceData(kResourceFolder, name.trimmed(), kCompiled, &data, &base)) {
            // Messages name the .yaml file even when the compiled form was read, since that is the
            // file to be edited.
            file = QStringLiteral("%1/%2%3").arg(kResourceFolder, base, kText);
            // When only the text comes back, `document` stays null and checkedLayout() parses the
            // text.
            if (!rt::internal::yaml::Document::read(data, &document, &text)) {
                refusal->text = QStringLiteral("%1: the compiled window layout cannot be read").arg(file);
                return nullptr;
            }
        } else if (readNamedResource(kResourceFolder, name.trimmed(), &text, &base)) {
            file = QStringLiteral("%1/%2%3").arg(kResourceFolder, base, kText);
        } else {
            refusal->text = QStringLiteral("no window layout \"%1\"").arg(name);
            return nullptr;
        }
    }
    std::shared_ptr<const Layout> layout = checkedLayout(name.trimmed(), document, text, file, refusal);
    // Refusals are not remembered, so the next request for that name goes through the lookup and
    // the checks again.
    if (layout)
        r.loaded.insert(key, layout);
    return layout;
}

// An invalid QVariant means the layout does not set the property. One set to an empty text gives a
// valid QVariant holding an empty string, so test isValid() to tell them apart.
QVariant valueIn(const std::vector<LayoutProperty>& properties, const char* name)
{
    for (const LayoutProperty& p : properties)
        if (qstricmp(p.property.name(), name) == 0)
            return p.value;
    return QVariant();
}

// Lists the whole tree, each control before those inside it. The pointers lead into the layout's
// own vectors and hold only while that layout is alive.
void collectNames(const std::vector<LayoutControl>& controls, std::vector<const LayoutControl*>* out)
{
    for (const LayoutControl& c : controls) {
        out->push_back(&c);
        collectNames(c.controls, out);
    }
}

// Builds one control and those nested in it; false when a creation failed.
bool build(Visual* parent, const LayoutControl& c)
{
    auto* control = static_cast<Visual*>(rt::constructObject(c.meta));   // a Control: checked when loaded
    if (!control)
        return false;
    // Name, parent and properties are all in place before completeCreate() runs, so code run by
    // the creation can rely on them.
    control->setObjectName(c.name);
    control->setParentVisual(parent);
    for (const LayoutProperty& p : c.properties)
        p.property.write(control, p.value);
    if (!rt::completeCreate(control))
        return false;
    // Nested controls are built only once their parent's creation is complete. A failure is passed
    // straight up without undoing anything; createControls() does the clearing.
    for (const LayoutControl& child : c.controls)
        if (!build(control, child))
            return false;
    return true;
}

}  // namespace

QVariant LayoutControl::value(const char* property) const { return valueIn(properties, property); }
QVariant Layout::value(const char* property) const { return valueIn(properties, property); }

// `error` may be null and is written only on failure, so a caller should judge by the returned
// pointer.
std::shared_ptr<const Layout> findLayout(const QString& name, QString* error)
{
    Refusal refusal;
    auto layout = load(name, &refusal);
    if (!layout && error)
        *error = refusal.text;
    return layout;
}

// Checks a text without consulting or filling the registry, so the result is not available to
// findLayout() or createControls(). The name also serves as the file name in messages.
std::shared_ptr<const Layout> readLayout(const QString& name, const QString& yamlText, QString* error)
{
    Refusal refusal;
    auto layout = checkedLayout(name.trimmed(), nullptr, yamlText, name.trimmed(), &refusal);
    if (!layout && error)
        *error = refusal.text;
    return layout;
}

QStringList layoutNames()
{
    QStringList names;
    QSet<QString> seen;
    // Keeps the first spelling met of names that differ only in case. Registered names come first
    // and are stored in lower case, so a registered "Main" is listed as "main" even if a resource
    // spells it "Main".
    auto add = [&](const QString& n) {
        if (!seen.contains(n.toLower())) {
            seen.insert(n.toLower());
            names << n;
        }
    };
    for (const QString& n : registry().sources.keys())
        add(n);
    for (const QString& n : namedResourceNames(kResourceFolder, kCompiled))
        add(n);
    for (const QString& n : namedResourceNames(kResourceFolder, kText))
        add(n);
    // The registered names come from a hash, whose order is not fixed; sorting makes the list
    // repeatable.
    names.sort(Qt::CaseInsensitive);
    return names;
}

void registerLayoutSource(const QString& name, const QString& yamlText)
{
    const QString key = name.trimmed().toLower();
    // Replaces any text registered earlier under this name. Nothing is parsed here, so a mistake
    // in the text shows when the layout is first loaded.
    registry().sources.insert(key, yamlText);
    // Without this, load() would go on returning the layout checked before. Callers still holding
    // that one keep it, as it is shared.
    registry().loaded.remove(key);
}

// Visual's side -------------------------------------------------------------------------

Visual* Visual::findControl(const QString& name) const
{
    // Searches depth first: a control nested in the first child is found before the second child
    // is looked at. The object itself is not compared.
    for (Visual* c : controls()) {
        if (c->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return c;
        if (Visual* inner = c->findControl(name))
            return inner;
    }
    return nullptr;
}

// Places a layout on this object and returns 1, or -1 on failure. The class and name checks all
// come before the first change, so a refused layout leaves the object as it was.
int Visual::createControls(const QString& name)
{
    Refusal refusal;
    auto layout = load(name, &refusal);
    // An object of a class derived from the layout's class is accepted too, so a descendant window
    // can use its ancestor's layout.
    if (layout && !metaObject()->inherits(layout->ownerMeta)) {
        refusal.text = QStringLiteral("%1: the layout is for class \"%2\", not for \"%3\"")
                           .arg(layout->file, rt::classNameOf(layout->ownerMeta), className());
        layout.reset();
    }
    if (layout) {
        // Names within the layout are already known to be unique; this compares them, nested ones
        // included, with the controls the object has now. Calling twice with the same layout is
        // therefore refused at its first control.
        std::vector<const LayoutControl*> all;
        collectNames(layout->controls, &all);
        for (const LayoutControl* c : all)
            if (findControl(c->name)) {
                refusal.line = c->line;
                refusal.text = QStringLiteral("%1: line %2: \"%3\" already has a control named \"%4\"")
                                   .arg(layout->file)
                                   .arg(c->line)
                                   .arg(className(), c->name);
                layout.reset();
                break;
            }
    }
    // A layout that failed to load and one reset by the checks above are both reported here; the
    // line is 0 when the refusal is not about a particular one.
    if (!layout) {
        rt::systemError(int(rt::RuntimeError::BadLayout), refusal.text, className(), className(),
                        QStringLiteral("createControls"), refusal.line);
        return -1;
    }

    for (const LayoutProperty& p : layout->properties)
        p.property.write(this, p.value);
    // Remembers the controls that were there before, so that clearing up after a failed build
    // spares them.
    const QList<Visual*> before = controls();
    for (const LayoutControl& c : layout->controls) {
        if (build(this, c))
            continue;
        // Whole or nothing: what this call placed goes again.
        for (Visual* v : controls())
            if (!before.contains(v))
                rt::destroy(v);
        return -1;
    }
    return 1;
}

}  // namespace rt::ui
