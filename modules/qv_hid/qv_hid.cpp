#include "qv_hid.h"

#include <array>

#include "misc/qv_HidClock.cpp"
#include "devices/qv_HidDevice.cpp"
#include "devices/qv_HidManager.cpp"
#include "devices/qv_HidIOAccessor.cpp"
#include "params/qv_HwParameter.cpp"
#include "params/qv_HidAutomatableParameter.cpp"
#include "params/qv_HidNonAutomatableParameter.cpp"
