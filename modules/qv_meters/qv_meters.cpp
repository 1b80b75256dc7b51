#include "qv_meters.h"

