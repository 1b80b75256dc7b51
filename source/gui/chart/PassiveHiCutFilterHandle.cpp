/*
 * Configures the shared passive-band handle for HI CUT and gives it a two-line value box.
 */
#include "gui/chart/PassiveHiCutFilterHandle.h"
#include "gui/chart/PassiveHicChartTextBox.h"

using namespace ParamData;

// The -1 means no curve parameter. HiCutPartGraphNode has the same, and drops drag messages that
// carry a third value.
PassiveHiCutFilterHandle::PassiveHiCutFilterHandle (HRNqParamsManager& registry, FilterHandleId band, juce::Colour c,
                                                    juce::Point<float>& point)
    : VarnelHandle (registry, band, c, point,
                    { handleXYDragHiCut, hiCutKHz, hiCut, -1, { 5000.0, 20000.0 }, { -20.0, 20.0 }, { 0.0f, 0.0f }, false, auditionHiCut,
                      &VarnelHandle::hiCutKnobFit, hiCutPictureId },
                    std::make_unique<PassiveHicChartTextBox> (registry))
{
}
