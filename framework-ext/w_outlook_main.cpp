#include "framework-ext/w_outlook_main.h"

RT_REGISTER_CLASS(qarn_w_outlook_main)
RT_REGISTER_CLASS(w_outlook_main)
