#include "qv_core.h"

