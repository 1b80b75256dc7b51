/*******************************************************************************
 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 qv_meters
  vendor:             quorvane
  version:            1.0.6
  name:               Quorvane analyser engine
  description:        Spectrum analyser worker, frame exchange and chart builder
  license:            Proprietary
  minimumCppStandard: 17

  dependencies:       qv_core juce_dsp

 END_JUCE_MODULE_DECLARATION
*******************************************************************************/

#pragma once
#define QV_METERS_H_INCLUDED

#include <qv_core/qv_core.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/qv_VectorOps.h"
#include "engine/qv_FftBufferSetLayout.h"
#include "engine/qv_FilterSpectralPlot.h"
#include "engine/qv_FftFrameConsumer.h"
#include "engine/qv_FftSpectrumRouting.h"
#include "engine/qv_FftProcessor.h"
