#include "qv_gui.h"

