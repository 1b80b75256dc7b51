/*******************************************************************************
 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 qv_gui
  vendor:             quorvane
  version:            1.0.6
  name:               Quorvane GUI helpers
  description:        Shared drawing helpers (conical sweeps, lamps, shadows, text as path), the hover-hint mixin, the slider base, the menu bar and its buttons, the hint bar and the snapshot strip
  license:            Proprietary
  minimumCppStandard: 17

  dependencies:       qv_core juce_gui_extra

 END_JUCE_MODULE_DECLARATION
*******************************************************************************/

#pragma once
#define QV_GUI_H_INCLUDED

#include <qv_core/qv_core.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <array>
#include <vector>

#include <FontBinaryData.h>

#include "drawing/qv_ConicalGradient.h"
#include "drawing/qv_DeviceScaledImage.h"
#include "drawing/qv_DeviceLayer.h"
#include "drawing/qv_LightDiode.h"
#include "drawing/qv_StackBlur.h"
#include "drawing/qv_FigmaShadow.h"
#include "drawing/qv_GradientMask.h"
#include "drawing/qv_PathHelpers.h"
#include "components/qv_ComponentWithHint.h"
#include "components/qv_Slider.h"
#include "menubar/qv_MenuBarButton.h"
#include "menubar/qv_MenuBarShapeButton.h"
#include "menubar/qv_MenuBarTextButton.h"
#include "menubar/qv_MenuBarUsbButton.h"
#include "menubar/qv_MainMenu.h"
#include "panels/qv_HintBar.h"
#include "panels/qv_Snapshots.h"
#include "panels/qv_SnapshotsAnimated.h"
