/*******************************************************************************
 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 qv_hid
  vendor:             quorvane
  version:            1.0.6
  name:               Quorvane HID device layer
  description:        USB HID device discovery and report exchange on a thread of its own
  license:            Proprietary
  minimumCppStandard: 17

  dependencies:       juce_events

 END_JUCE_MODULE_DECLARATION
*******************************************************************************/

#pragma once
#define QV_HID_H_INCLUDED

#include <juce_events/juce_events.h>
