#include "qv_meters.h"

#include "engine/qv_FftProcessor.cpp"
