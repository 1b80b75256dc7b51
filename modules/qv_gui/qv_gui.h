/*******************************************************************************
 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 qv_gui
  vendor:             quorvane
  version:            1.0.6
  name:               Quorvane GUI helpers
  description:        Shared drawing helpers and menu-bar building blocks
  license:            Proprietary
  minimumCppStandard: 17

  dependencies:       qv_core juce_gui_extra

 END_JUCE_MODULE_DECLARATION
*******************************************************************************/

#pragma once
#define QV_GUI_H_INCLUDED

#include <qv_core/qv_core.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include "drawing/qv_PathHelpers.h"
