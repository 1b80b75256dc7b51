#pragma once

#include "core/HRNqParamsManager.h"
#include "gui/chart/HandleValueTextBox.h"
#include "gui/controls/DisplayRefreshParamListener.h"

/**
    The small dark box beside a band's handle that shows the band's values in
    two or three lines and takes typed values. The band boxes choose the lines;
    this base lays them out, draws the cached background, shows the registry's
    values in each line's format and applies typed text.

    A box takes no mouse clicks: its handle opens a line's editor on a
    double-click, shows the box while its band is hovered and places it; the
    part node sizes it. Typed values are written without a gesture, with the box
    as source, so its own text stays as it was just written.
*/
class ChartTextBox : public juce::Component,
                     public DisplayRefreshParamListener,
                     public juce::QvParamsManager::NonAutomatableParamListener
{
public:
    /** What a value line shows and how it reads what is typed into it. */
    struct LineFormat
    {
        enum class Kind
        {
            frequency,          ///< a continuous frequency in Hz, snapped to its range
            steppedFrequency,   ///< a frequency switch: shows its position's frequency, takes the nearest position
            filterSlope,        ///< "OFF", "12 dB/oct" or "24 dB/oct" from an engage and a slope switch
            knob                ///< a knob value with one decimal, snapped to its range
        };

        Kind kind;
        int paramId;            ///< the value shown; the engage switch of a slope line
        int slopeParamId = -1;  ///< the slope switch of a slope line
        float divisor = 1.0f;   ///< shown value = value / divisor (1000 for kHz)
        juce::String suffix;    ///< appended to the shown number, e.g. " Hz"
        juce::String unit;      ///< the unit typed values may carry
        bool kiloBelow30 = false;   ///< typed numbers below 30 mean kHz
    };

    ~ChartTextBox() override;

    /** Every line as the registry's current values show it. */
    void refreshAllLines();

    /** True while a line's editor is open. */
    bool isBeingEdited() const;

    /** Applies text as if typed into line index and committed. */
    void applyTypedText (int lineIndex, const juce::String& text);

    //==============================================================================
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void paramValueChanged (int id, float value) override;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    //==============================================================================
    /** Image-cache ids of the backgrounds. */
    enum BackgroundId { digitalFilterBackgroundId = 32, loBoostBackgroundId, loCutBackgroundId,
                        hiBoostBackgroundId, hiCutBackgroundId };

    HRNqParamsManager& paramsManager;
    juce::Image background;
    std::array<int, 3> paramIds { -1, -1, -1 };   ///< frequency, gain (knob), curve or engage
    float scale = 1.0f;
    juce::OwnedArray<HandleValueTextBox> lines;

protected:
    /** A box with its lines in order, top to bottom, drawn on the background
        cached under backgroundId; it then listens to "SCALE FACTOR" and to the
        parameters in the given order, each delivered at once. */
    ChartTextBox (HRNqParamsManager& registry, int backgroundId, std::vector<LineFormat> lineFormats,
                  std::vector<int> listenedParams);

private:
    juce::String displayText (const LineFormat&, float value) const;
    juce::String currentDisplayText (const LineFormat&) const;
    void applySlopeText (HandleValueTextBox&, const LineFormat&, juce::String text);
    void renderBackground (int w, int h);

    const int backgroundId;
    const std::vector<LineFormat> formats;
    const std::vector<int> listened;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChartTextBox)
};
