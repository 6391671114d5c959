// The build's compiler of the database's definitions (app/CMakeLists.txt):
//
//     schemacompile <output file>
//
// writes the compiled form (runtime/schema.h, Schema::compiled) of the
// definitions compiled into the runtime (db/schema/), which the launcher
// keeps as the resource ":/db/schema.compiled". Invalid definitions give an
// empty file: the program then reads the files and reports them as before.
#include "runtime/files.h"
#include "runtime/schema.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: schemacompile <output file>\n");
        return 2;
    }
    const rt::WriteResult written = rt::writeFileAtomic(
        QString::fromLocal8Bit(argv[1]), rt::Schema::fromDirectory(QStringLiteral(":/db/schema")).compiled());
    if (!written) {
        std::fprintf(stderr, "schemacompile: %s\n", written.text().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
