#include "qv_gui.h"


#include "drawing/qv_PathHelpers.cpp"
