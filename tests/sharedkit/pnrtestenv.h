// The booking-display parser's environment for tests: a few airlines and
// cities in memory, and segment dates in a fixed server year.
#pragma once

#include "sharedkit/pnrparser.h"
#include "shell/traveldates.h"

#include <QSet>

namespace testsupport {

constexpr int PnrTestYear = 2026;

inline const pnr::PnrEnv& pnrTestEnv()
{
    static const QSet<QString> airlines{"CA", "MU", "CZ", "HU", "3U", "MF", "SC", "ZH"};
    static const QSet<QString> cities{"PEK", "PKX", "SHA", "PVG", "CAN", "CTU",
                                      "SZX", "XMN", "HKG", "NRT", "LAX", "FRA"};
    static const pnr::PnrEnv env{
        [](const QString& code) { return airlines.contains(code); },
        [](const QString& code) { return cities.contains(code.toUpper()); },
        [](const QString& wdmy, const QString& time) { return travelDateTime(wdmy, time, PnrTestYear); },
    };
    return env;
}

}  // namespace testsupport
