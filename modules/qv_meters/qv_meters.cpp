#include "qv_meters.h"

#include "engine/qv_FftBufferSetLayout.cpp"
#include "engine/qv_FilterSpectralPlot.cpp"
#include "engine/qv_FftFrameConsumer.cpp"
#include "engine/qv_FftSpectrumRouting.cpp"
#include "engine/qv_FftProcessor.cpp"
#include "chart/qv_FftChartBuilder.cpp"
#include "ruler/qv_FftRuller.cpp"
