// The DataWindow object loader: the input is the YAML text of one object. A
// text it refuses must come with an error; one it takes must make a usable
// DataStore: rows can be added, read, described, filtered, sorted and saved
// as text. The object's compiled form (what the build makes of the file)
// must read back as the same definition, or the same refusal.
#include "fuzz/fuzz.h"

#include "runtime/dw/compiled.h"
#include "runtime/dw/datastore.h"

using namespace rt;
using namespace rt::dw;

FUZZ_TARGET(data, size)
{
    const QString text = fuzz::text(data, size);
    QString error;
    const auto def = parseDefinition(text, QStringLiteral("d_fuzz"), &error);
    QString compiledError;
    const auto compiled = loadCompiledObject(compileObject(text, QStringLiteral("d_fuzz")), QStringLiteral("d_fuzz"),
                                             &compiledError);
    if (!def) {
        FUZZ_CHECK(!error.isEmpty(), text);
        FUZZ_CHECK(!compiled && compiledError == error, text);
        return;
    }
    FUZZ_CHECK(compiled && *compiled == *def, text);
    def->objectNames();
    def->hasSql();

    DataStore ds;
    if (ds.setDefinition(def) != 1)
        return;
    ds.describe(QStringLiteral("datawindow.objects datawindow.table.select datawindow.column.count "
                               "datawindow.table.updatetable datawindow.table.arguments"));
    for (const QString& name : def->objectNames())
        ds.describe(name + QStringLiteral(".type ") + name + QStringLiteral(".band ") + name
                    + QStringLiteral(".coltype ") + name + QStringLiteral(".edit.style"));
    ds.selectStatement();
    const long row = ds.insertRow(0);
    ds.insertRow(0);
    for (int c = 1; c <= ds.columnCount(); ++c) {
        ds.getItem(row, c);
        ds.getItemString(row, c);
        ds.setItem(row, c, Value(QStringLiteral("1")));
        ds.validateItem(row, c, Value(QStringLiteral("2024-01-31")));
    }
    for (const DwObject& o : def->controls)
        ds.getItem(row, o.name);
    ds.filter();
    ds.sort();
    ds.groupCalc();
    ds.saveAsString(SaveAsType::Csv, true);
}
