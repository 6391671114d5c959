// A stand-in help viewer for tests of the help key: while it lives, the
// registry is a file of its own whose installation folder ("install
// directory") is a fresh folder with a blank in its name, and the help
// viewer is a script that writes the arguments it was started with, one per
// line. Needs a QApplication (the viewer is started as a process).
// putShippedHelp() copies the help the build puts beside the programs (the
// test programs' own folder) into that installation folder.
#pragma once

#include "runtime/registry.h"
#include "runtime/ui/misc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace testsupport {

class HelpViewerStandIn {
public:
    HelpViewerStandIn()
    {
        if (!dir_.isValid()) {
            why_ = dir_.errorString();
            return;
        }
        rt::setRegistryFile(dir_.filePath(QStringLiteral("registry.ini")));
        install_ = dir_.filePath(QStringLiteral("orvex 2"));
        out_ = dir_.filePath(QStringLiteral("args.txt"));
        const QString viewer = dir_.filePath(QStringLiteral("viewer"));
        QFile script(viewer);
        rt::WriteResult written;
        if (!QDir().mkpath(install_))
            why_ = QStringLiteral("cannot make ") + install_;
        else if (rt::registrySet(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\orvex"),
                                 QStringLiteral("install directory"), install_, &written)
                 != 1)
            why_ = written.text();
        else if (!script.open(QIODevice::WriteOnly)
                 || script.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n")
                                     .arg(out_)
                                     .toUtf8())
                        <= 0
                 || !script.flush())
            why_ = QStringLiteral("cannot write ") + viewer + QStringLiteral(": ") + script.errorString();
        else
            ok_ = true;
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        rt::ui::setHelpViewer(viewer);
    }
    ~HelpViewerStandIn()
    {
        rt::ui::setHelpViewer({});
        rt::setRegistryFile({});
    }
    HelpViewerStandIn(const HelpViewerStandIn&) = delete;
    HelpViewerStandIn& operator=(const HelpViewerStandIn&) = delete;

    // Whether it stands, or why not (the folder, the registry or the script
    // that could not be written, and the cause).
    ::testing::AssertionResult ok() const
    {
        if (ok_)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no stand-in help viewer: " << why_.toStdString();
    }
    // The installation folder, without a final "/".
    QString installFolder() const { return install_; }
    // The help file the dialogs open, in the installation folder.
    QString helpFile() const { return install_ + QStringLiteral("/qarnhlp.html"); }
    bool putHelpFile() const
    {
        QFile file(helpFile());
        return file.open(QIODevice::WriteOnly);
    }
    // The shipped help (pages, indexes, style sheet, pictures) copied into
    // the installation folder; false when a file is missing or not copied.
    bool putShippedHelp() const
    {
        const QDir bin(QCoreApplication::applicationDirPath());
        const QStringList pages = bin.entryList({QStringLiteral("*.html"), QStringLiteral("*.index"),
                                                 QStringLiteral("*.css")},
                                                QDir::Files);
        if (!pages.contains(QStringLiteral("orvexhelp.html")))
            return false;
        for (const QString& name : pages)
            if (!QFile::copy(bin.filePath(name), install_ + u'/' + name))
                return false;
        return true;
    }
    // What the viewer was started with, one argument a line; empty while it
    // has not run.
    QString recorded() const
    {
        QFile f(out_);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    bool started() const { return QFile::exists(out_); }
    // Waits until the viewer has written its arguments.
    bool waitForViewer(int ms = 10000) const
    {
        return QTest::qWaitFor([this] { return recorded().endsWith(u'\n'); }, ms);
    }

private:
    QTemporaryDir dir_;
    QString install_;
    QString out_;
    bool ok_ = false;
    QString why_;
};

}  // namespace testsupport
