#pragma once

#include "core/HRNqParamsManager.h"
#include "gui/chart/ChartFade.h"
#include "gui/chart/ChartTextBox.h"

/**
    The drag handle of one band of the chart: a small shaded disc on the band's
    curve. It is no component: its part node owns it, sizes it and forwards the
    chart's animation to it, the channel node paints it and the chart panel
    calls its mouse operations.

    A handle never sets its band's parameters while dragged: it opens and closes
    their host gestures and writes each drag position as a drag message (values
    49 to 54), which the part node turns into parameter changes. It owns the
    band's value box, places it beside the disc and shows it while the band is
    hovered, starts the band's audition 200 ms into a drag while "AUDITING
    OPTION" is on, and fades its look between seven visual states:

      state                          ring  picture  disc
      0 mouse not over the editor    0     0        0
      1 engaged, idle                0     0.8      1
      2 engaged, pressed             1     1        1
      3 engaged, hovered             0     1        1
      4 bypassed, idle               0     0.5      1
      5 bypassed, pressed            0.8   0.8      1
      6 bypassed, hovered            0     0.8      1
*/
class ChartHandle : public juce::QvParamsManager::NonAutomatableParamListener,
                    private juce::Timer
{
public:
    /** Leaves the registry's lists, deletes the value box, stops the audition delay. */
    ~ChartHandle() override;

    /** "SCALE FACTOR" resizes the disc, the mouse values set the look flags;
        "MOUSE OVER FILTER" also shows or hides the value box. */
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    virtual void setChartGainRange (juce::Range<float> range);
    virtual void setChartFreqRange (juce::Range<float> range);

    /** Joins (true) or leaves the lists of "SCALE FACTOR" and the three mouse
        values; joining delivers their current values at once. */
    virtual void updateListeners (bool on);

    virtual void performAnimation (double elapsedMs);
    virtual void onAnimationEnd();

    /** A new band frequency in Hz from the part node. */
    virtual void setHandleFreq (const float& frequency) = 0;
    /** A new knob value from the part node. */
    virtual void setHandleGain (const float& gain) = 0;
    /** A new curve value (HI BOOST CURVE; the filter state of HPF and LPF). */
    virtual void setHandleCurv (const float& curve) = 0;
    /** All three at once, when the part node recalls its parameters. */
    virtual void recallPositionForAllParams (const float& frequency, const float& gain, const float& curve) = 0;

    /** Sizes the disc in pixels and fetches or renders its picture. */
    virtual void setDefaultSize (float width, float height) = 0;

    /** The user drags the disc's centre to centre, in chart pixels. */
    virtual void performDragging (const juce::Point<float>& centre) = 0;

    /** Centres the disc on its band's handle point and places the value box. */
    virtual void updateHandlePosition() = 0;

    virtual void performDragStart() {}
    virtual void performDragEnd() {}
    virtual void doubleClicked (const juce::MouseEvent&) {}
    virtual void wheelMoved (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}

    /** Draws the background disc, the picture and, while pressed, the two rings. */
    virtual void paintHandle2 (juce::Graphics& g);

    /** Whether paintHandle2 draws anything now. */
    bool isDrawn() const noexcept   { return disc.value > 0.0f || pictureFade.value > 0.0f || ring.value > 0.0f; }

    /** The pixels paintHandle2 can cover with the disc at discBounds, rings included. */
    juce::Rectangle<int> getPaintedArea (juce::Rectangle<float> discBounds) const;

    /** Writes the band's audition id into "FILTER AUDITION" while "AUDITING OPTION" is on. */
    void startFilterAudition (ParamData::AuditionFilterId id);

    /** Sets whether the band is engaged and updates the look. */
    void setHandleEngaged (bool engaged);

    /** True while the value box has a line open for typing. */
    bool isValueBoxBeingEdited() const;

    /** True once both chart ranges are non-empty and the chart has a size. */
    bool canBePlaced() const noexcept;

    /** Image-cache ids of the disc pictures. */
    enum PictureId { digitalFilterPictureId = 27, loBoostPictureId, loCutPictureId, hiBoostPictureId, hiCutPictureId };

    //==============================================================================
    juce::Rectangle<float> bounds;              ///< the disc, chart pixels
    float boxGap = 0.0f;                        ///< disc centre to the near edge of the value box, pixels
    HRNqParamsManager& paramsManager;
    const int bandId;                           ///< ParamData::FilterHandleId
    juce::Image picture;
    int dragMessageId = -1, freqParamId = -1, gainParamId = -1, curveParamId = -1, engageParamId = -1;
    float handleFreq = -1.0f, handleGain = -1.0f, handleCurv = -1.0f;
    juce::Range<float> chartGainRange { -20.0f, 20.0f }, chartFreqRange { 10.0f, 50000.0f };
    juce::Range<double> gainLimits { -20.0, 20.0 }, freqLimits { 10.0, 50000.0 };
    juce::NormalisableRange<double> curveRange;
    int chartWidth = 0, chartHeight = 0;
    juce::Point<float> hitOffset;               ///< added to the mouse when the panel looks for the nearest handle
    const juce::Colour colour;
    ChartFade ring, pictureFade, disc;
    juce::int64 lastWheelTime = 0;
    float scale = 1.0f;
    juce::Point<float> mouseDownPosition;       ///< the drag reference the panel keeps
    juce::Rectangle<float> boundsAtMouseDown;
    int visualState = 0;
    bool isPressed = false, isEngaged = false, isHovered = false, isOverEditor = false;
    bool isDragging = false;                    ///< set by the panel between drag start and end
    bool wheelJustMoved = false;                ///< the panel skips the next drag event
    std::unique_ptr<ChartTextBox> valueBox;

protected:
    /** A handle of band in colour whose disc measures defaultDiscSize pixels at scale 1. */
    ChartHandle (HRNqParamsManager& registry, int band, juce::Colour colour, float defaultDiscSize);

    /** Sets the disc size and boxGap, and fetches the picture cached under
        pictureId or renders it at twice the disc size. */
    void sizeDisc (float width, float height, int pictureId);

    /** Centres the disc on point and puts the value box above or below it. */
    void placeAround (juce::Point<float> point, bool boxAbove);

    /** Recomputes the visual state from the four flags and fades to it. */
    void updateVisualState();

    /** The value of a parameter; 0 for an id that is not in the registry. */
    float valueOf (int paramId) const;

    /** The end of performDragStart: the 200 ms audition delay while "AUDITING OPTION" is on. */
    void startAuditionDelay();

    /** The end of performDragEnd: no audition pending, and "FILTER AUDITION" back to 0. */
    void endAudition();

    /** Stops the audition delay if it runs. */
    void cancelAuditionDelay()      { stopTimer(); }

    /** Opens the editor of the value-box line under the event, if any; true when it did. */
    bool openLineEditorAt (const juce::MouseEvent& event);

    const float defaultDiscSize;
    ParamData::AuditionFilterId auditionId = ParamData::auditionNone;

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChartHandle)
};
