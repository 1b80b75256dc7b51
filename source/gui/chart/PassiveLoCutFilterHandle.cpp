/*
 * Configures the shared passive-band handle for LO CUT and gives it a two-line value box.
 */
#include "gui/chart/PassiveLoCutFilterHandle.h"
#include "gui/chart/PassiveLocChartTextBox.h"

using namespace ParamData;

// The second range ends at 0.0, where the other passive bands go up to 20.0, so this handle stays
// at or below 0 dB.
PassiveLoCutFilterHandle::PassiveLoCutFilterHandle (HRNqParamsManager& registry, FilterHandleId band, juce::Colour c,
                                                    juce::Point<float>& point)
    : VarnelHandle (registry, band, c, point,
                    { handleXYDragLoCut, loHz, loCut, -1, { 20.0, 100.0 }, { -20.0, 0.0 }, { 0.0f, -5.0f }, false, auditionLoCut,
                      &VarnelHandle::loCutKnobFit, loCutPictureId },
                    std::make_unique<PassiveLocChartTextBox> (registry))
{
}
