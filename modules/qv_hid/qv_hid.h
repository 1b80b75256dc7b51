/*******************************************************************************
 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 qv_hid
  vendor:             quorvane
  version:            1.0.6
  name:               Quorvane HID device layer
  description:        USB HID device discovery and report exchange on a thread of its own, and parameters mirrored to a unit
  license:            Proprietary
  minimumCppStandard: 17

  dependencies:       qv_core juce_events

 END_JUCE_MODULE_DECLARATION
*******************************************************************************/

#pragma once
#define QV_HID_H_INCLUDED

#include <qv_core/qv_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

// The operating system's HID service, supplied by the program's platform layer.
#include <HidPlatform.h>

#include "misc/qv_HidClock.h"
#include "devices/qv_HidDevice.h"
#include "devices/qv_HidManager.h"
#include "devices/qv_HidIOAccessor.h"
#include "params/qv_HwParameter.h"
#include "params/qv_HidAutomatableParameter.h"
#include "params/qv_HidNonAutomatableParameter.h"
