// The application-side DataWindow service dialog: adds the help key.
//
// F1 (after the inherited key handling; every other key gets that handling
// only) opens the help file "qarnhlp.html" of the installation folder
// (rt::installFolder(), runtime/paths.h) in the help viewer
// (rt::ui::showHelp: no shell, the path one argument). Help named as a
// ".chm" or ".hlp" file is the ".html" file of the same name shipped in that
// folder ("qarnhlp.chm" is "qarnhlp.html"). When the file is not there
// nothing opens and nothing is said.
#pragma once

#include "framework/qarn_w_dwsvr.h"

class w_dwsvr : public qarn_w_dwsvr {
    Q_OBJECT
public:
    using qarn_w_dwsvr::qarn_w_dwsvr;

    Q_INVOKABLE qint32 key(int key, quint32 keyflags) override;

    // The help file F1 opens.
    static QString helpFile();
};
