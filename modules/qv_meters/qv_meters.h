/*******************************************************************************
 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 qv_meters
  vendor:             quorvane
  version:            1.0.6
  name:               Quorvane analyser engine
  description:        Spectrum analyser worker, frame exchange, chart builder and ruler
  license:            Proprietary
  minimumCppStandard: 17

  dependencies:       qv_core qv_gui juce_dsp

 END_JUCE_MODULE_DECLARATION
*******************************************************************************/

#pragma once
#define QV_METERS_H_INCLUDED

#include <qv_core/qv_core.h>
#include <qv_gui/qv_gui.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/qv_VectorOps.h"
#include "engine/qv_FftBufferSetLayout.h"
#include "engine/qv_FilterSpectralPlot.h"
#include "engine/qv_FftSpectrumRouting.h"
#include "engine/qv_FftFrameConsumer.h"
#include "engine/qv_FftProcessor.h"
#include "chart/qv_FftScale.h"
#include "chart/qv_FftChartBuilder.h"
#include "ruler/qv_FftRuller.h"
