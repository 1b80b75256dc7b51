#pragma once

#include "gui/chart/ChartHandle.h"

/**
    The handle of a digital filter band (HPF, LPF): a 12-pixel disc that moves
    only sideways along the frequency axis, staying on the 0 dB row. Dragging
    changes the filter's frequency; a double-click switches the filter on or
    off, or opens the line of its value box under the mouse.
*/
class DigitalFilterHandle : public ChartHandle
{
public:
    void setHandleFreq (const float& frequency) override;
    void setHandleGain (const float&) override {}

    /** curve is the band's filter state (0 off, 1 or 2 on); sets the engaged look. */
    void setHandleCurv (const float& curve) override;
    void recallPositionForAllParams (const float& frequency, const float& gain, const float& curve) override;

    void setDefaultSize (float width, float height) override;
    void performDragging (const juce::Point<float>& centre) override;
    void updateHandlePosition() override;
    void performDragStart() override;
    void performDragEnd() override;
    void doubleClicked (const juce::MouseEvent&) override;

    /** What the two digital bands differ in. */
    struct Band
    {
        int dragMessageId, freqParamId, engageParamId;
        juce::Range<double> freqLimits;     ///< Hz
        ParamData::AuditionFilterId auditionId;
    };

protected:
    DigitalFilterHandle (HRNqParamsManager& registry, ParamData::FilterHandleId band, juce::Colour colour,
                         juce::Point<float>& handlePoint, const Band& description,
                         std::unique_ptr<ChartTextBox> box);

    juce::Point<float>* handlePoint;        ///< the part node's, not owned

private:
    void sendDragMessage();
    void updateEngagedLook (float filterState);
};
