/*
 * Configures the shared passive-band handle for LO BOOST and gives it a two-line value box.
 */
#include "gui/chart/PassiveLoBoostFilterHandle.h"
#include "gui/chart/PassiveLobChartTextBox.h"

using namespace ParamData;

// The message id and the 20 to 100 Hz limits match those in LoBoostPartGraphNode; change both
// together.
PassiveLoBoostFilterHandle::PassiveLoBoostFilterHandle (HRNqParamsManager& registry, FilterHandleId band, juce::Colour c,
                                                        juce::Point<float>& point)
    : VarnelHandle (registry, band, c, point,
                    { handleXYDragLoBoost, loHz, loBoost, -1, { 20.0, 100.0 }, { -20.0, 20.0 }, { 0.0f, 5.0f }, true, auditionLoBoost,
                      &VarnelHandle::loBoostKnobFit, loBoostPictureId },
                    std::make_unique<PassiveLobChartTextBox> (registry))
{
}
