#include "framework-ext/w_main.h"

RT_REGISTER_CLASS(qarn_w_main)
RT_REGISTER_CLASS(w_main)
