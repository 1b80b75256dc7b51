#pragma once

#include "gui/controls/HRNq_Switch.h"

/**
    The slope switch of a digital filter: off, 12 and 24 dB/oct, driving two
    parameters, the filter's ENGAGE (the bound parameter) and its SLOPE. It steps
    like any stepped switch; each step writes, in separate gestures and ENGAGE
    first, only the values that differ from the registry's.
*/
class DSP_SlopeSwitch : public HRNq_Switch
{
public:
    DSP_SlopeSwitch (const size_t& nButtons, const size_t& nPositions);
    ~DSP_SlopeSwitch() override;

    /** Binds the switch to the filter's ENGAGE and SLOPE parameters; the current
        values are shown at once. */
    void defineSlopeParams (HRNqParamsManager& manager, int engageId, int slopeId);

    void paramValueChanged (int id, float value) override;

    /** Writes the filter parameters for the current position. */
    void sendToPM();

    int slopeParamId = -1;

protected:
    void writePosition() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DSP_SlopeSwitch)
};
