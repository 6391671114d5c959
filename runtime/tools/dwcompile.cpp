// The build's compiler of the runtime's YAML files (CMake
// add_datawindow_objects, add_window_layouts):
//
//     dwcompile <output folder> <file.yaml>...
//     dwcompile --layouts <output folder> <file.yaml>...
//
// writes, for each DataWindow object file, "<output folder>/<base name>.dwo":
// its compiled form (runtime/dw/compiled.h) under the file's base name; with
// --layouts, for each window layout file, "<output folder>/<file name
// without .yaml>.wlo": its document (runtime/yamldocument_p.h). A file that
// the loader refuses (or that does not parse) is kept as text in its
// compiled form and refused at run time, as before; only a file that cannot
// be read or written fails the build (exit code 1, with a line on the
// standard error).
#include "runtime/dw/compiled.h"
#include "runtime/files.h"
#include "runtime/yamldocument_p.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    const bool layouts = argc > 1 && std::strcmp(argv[1], "--layouts") == 0;
    const int first = layouts ? 2 : 1;
    if (argc < first + 1) {
        std::fprintf(stderr, "usage: dwcompile [--layouts] <output folder> <file.yaml>...\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[first]);
    for (int i = first + 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "dwcompile: cannot read %s\n", argv[i]);
            return 1;
        }
        const QString text = QString::fromUtf8(in.readAll());
        const QString name = QFileInfo(path).completeBaseName();
        const QString out = folder + QLatin1Char('/') + name
                            + (layouts ? QStringLiteral(".wlo") : QStringLiteral(".dwo"));
        const QByteArray compiled = layouts ? rt::internal::yaml::Document::compile(text) : rt::dw::compileObject(text, name);
        if (const rt::WriteResult written = rt::writeFileAtomic(out, compiled); !written) {
            std::fprintf(stderr, "dwcompile: %s\n", written.text().toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
