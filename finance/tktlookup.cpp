#include "finance/tktlookup.h"
