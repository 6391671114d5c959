// Files of the source tree (TICKETRY_SOURCE_DIR, which the test program
// defines), build folders left out.
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QStringList>

namespace testsupport {

// Every YAML file of the tree: DataWindow objects, window layouts, the
// schema's definitions, the tests' fixtures.
inline QStringList yamlFilesOfTheTree()
{
    QStringList files;
    const QDir root(QStringLiteral(TICKETRY_SOURCE_DIR));
    for (const QString& top : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (top.startsWith(QLatin1String("build")))
            continue;
        QDirIterator it(root.filePath(top), {QStringLiteral("*.yaml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    return files;
}

}  // namespace testsupport
