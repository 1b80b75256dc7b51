#include "qv_hid.h"

