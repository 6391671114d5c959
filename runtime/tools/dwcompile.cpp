// The build's compiler of DataWindow objects (CMake add_datawindow_objects):
//
//     dwcompile <output folder> <file.yaml>...
//
// writes, for each object file, "<output folder>/<base name>.dwo": its
// compiled form (runtime/dw/compiled.h) under the file's base name. A file
// the loader refuses is kept as text in its compiled form and refused at run
// time, as before; only a file that cannot be read or written fails the
// build (exit code 1, with a line on the standard error).
#include "runtime/dw/compiled.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: dwcompile <output folder> <file.yaml>...\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "dwcompile: cannot read %s\n", argv[i]);
            return 1;
        }
        const QString name = QFileInfo(path).completeBaseName();
        QSaveFile out(folder + QLatin1Char('/') + name + QStringLiteral(".dwo"));
        if (!out.open(QIODevice::WriteOnly) || out.write(rt::dw::compileObject(QString::fromUtf8(in.readAll()), name)) < 0
            || !out.commit()) {
            std::fprintf(stderr, "dwcompile: cannot write %s\n", qPrintable(out.fileName()));
            return 1;
        }
    }
    return 0;
}
