/*
 * Configures the shared passive-band handle for HI BOOST and gives it a three-line value box.
 */
#include "gui/chart/PassiveHiBoostFilterHandle.h"
#include "gui/chart/PassiveHibChartTextBox.h"

using namespace ParamData;

// The message id and the 3000 to 28000 Hz limits match those in HiBoostPartGraphNode; change both
// together.
PassiveHiBoostFilterHandle::PassiveHiBoostFilterHandle (HRNqParamsManager& registry, FilterHandleId band, juce::Colour c,
                                                        juce::Point<float>& point)
    : VarnelHandle (registry, band, c, point,
                    { handleXYQDragHiBoost, hiBoostKHz, hiBoost, hiBoostCurve, { 3000.0, 28000.0 }, { -20.0, 20.0 }, { 0.0f, 0.0f }, true, auditionHiBoost,
                      &VarnelHandle::hiBoostKnobFit, hiBoostPictureId },
                    std::make_unique<PassiveHibChartTextBox> (registry))
{
}
