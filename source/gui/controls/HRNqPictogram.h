#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class HRNq_Encoder;

/**
    A small clickable picture next to an encoder, drawn once per size into an
    image. BoostCurveNarrow and BoostCurveWide show a narrow and a wide bell
    curve and turn the "HI BOOST CURVE" knob to its start or its end.
*/
class HRNqPictogram : public juce::Component
{
public:
    explicit HRNqPictogram (HRNq_Encoder& encoder);
    ~HRNqPictogram() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Renders the picture at the current size. */
    virtual void preparePictogram() = 0;

    juce::Image image;
    HRNq_Encoder& owner;

protected:
    /** Renders a curve through the given points (x and y in units of width / 60,
        x measured from the middle when fromMiddle is set) with rounded corners. */
    struct CurvePoint { float x, y; bool fromMiddle; };
    void renderCurve (std::initializer_list<CurvePoint> points, float cornerRadius, float strokeWidth);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRNqPictogram)
};

/** The narrow bell: sets its knob to the start of its range. */
class BoostCurveNarrow : public HRNqPictogram
{
public:
    using HRNqPictogram::HRNqPictogram;

    void mouseDown (const juce::MouseEvent&) override;
    void preparePictogram() override;
};

/** The wide bell: sets its knob to the end of its range. */
class BoostCurveWide : public HRNqPictogram
{
public:
    using HRNqPictogram::HRNqPictogram;

    void mouseDown (const juce::MouseEvent&) override;
    void preparePictogram() override;
};
