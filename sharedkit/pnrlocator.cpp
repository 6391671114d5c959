// The record locator and group flag of a display, and the two code tests.
#include "sharedkit/pnrlinereaders.h"

QString uf_check_agent_record(const QString&) { return {}; }

QString uf_check_agent_code2(const QString&) { return {}; }

QString uf_get_agent_rec_from_pnr_info(const QString&, bool&) { return {}; }
