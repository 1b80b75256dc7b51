#include "qv_gui.h"


#include "drawing/qv_ConicalGradient.cpp"
#include "drawing/qv_DeviceScaledImage.cpp"
#include "drawing/qv_LightDiode.cpp"
#include "drawing/qv_StackBlur.cpp"
#include "drawing/qv_FigmaShadow.cpp"
#include "drawing/qv_PathHelpers.cpp"
#include "components/qv_Slider.cpp"
