// The system counters now live with the shared business library, beside
// the stock that draws from them too.
#pragma once

#include "sharedkit/syscounter.h"
