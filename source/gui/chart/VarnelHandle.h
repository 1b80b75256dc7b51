#pragma once

#include "gui/chart/ChartHandle.h"

/**
    The handle of a band of the unit's passive equaliser (LO BOOST, LO CUT,
    HI BOOST, HI CUT): a 16-pixel disc on the band's curve that moves both ways.
    Sideways it picks the band's frequency, which the unit only has in a few
    switch positions; up and down it sets the band's knob so that the curve
    reaches the dragged level, through a fitted inverse of the network's
    response; on HI BOOST the wheel changes HI BOOST CURVE.

    Each drag opens the gestures of every parameter the drag messages change,
    and closes them only after the last, snapped message.
*/
class VarnelHandle : public ChartHandle
{
public:
    /** A knob value from a dragged level in dB; curve is HI BOOST CURVE (HI BOOST only). */
    using KnobFit = float (*) (float levelDb, float curve);

    /** What the four passive bands differ in. */
    struct Band
    {
        int dragMessageId, freqParamId, gainParamId, curveParamId;   ///< curveParamId -1: none
        juce::Range<double> freqLimits;     ///< Hz
        juce::Range<double> gainLimits;     ///< dB
        juce::Point<float> hitOffset;
        bool boxAbove;
        ParamData::AuditionFilterId auditionId;
        KnobFit knobFit;
        int pictureId;
    };

    void setHandleFreq (const float& frequency) override;
    void setHandleGain (const float& gain) override;
    void setHandleCurv (const float& curve) override;
    void recallPositionForAllParams (const float& frequency, const float& gain, const float& curve) override;

    void setDefaultSize (float width, float height) override;
    void performDragging (const juce::Point<float>& centre) override;
    void updateHandlePosition() override;
    void performDragStart() override;
    void performDragEnd() override;
    void doubleClicked (const juce::MouseEvent&) override;
    void wheelMoved (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** The fitted inverses of the four bands' responses. */
    static float hiBoostKnobFit (float levelDb, float curve);
    static float hiCutKnobFit (float levelDb, float curve);
    static float loBoostKnobFit (float levelDb, float curve);
    static float loCutKnobFit (float levelDb, float curve);

    float lastReceivedFreq = -1.0f;         ///< the last frequency the part node sent, also mid-drag

protected:
    VarnelHandle (HRNqParamsManager& registry, ParamData::FilterHandleId band, juce::Colour colour,
                  juce::Point<float>& handlePoint, const Band& description, std::unique_ptr<ChartTextBox> box);

    juce::Point<float>* handlePoint;        ///< the part node's, not owned

private:
    bool hasCurve() const noexcept          { return curveParamId >= 0; }
    std::vector<int> gestureIds() const;
    void sendDragMessage();

    const Band bandDescription;
};
