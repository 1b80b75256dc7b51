#pragma once

#include "gui/analyser/VHRNq_FftRuller.h"
#include "gui/analyser/VHRNq_SpectrumCanvas.h"
#include "gui/editor/WindowRefreshAttachment.h"
#include "gui/theme/GuiTheme.h"

class HRNqPluginInstance;
class HRNqParamsManager;

/**
    The spectrum analyser of the plug-in window: the input spectrum filled and
    the output spectrum filled and outlined over the ruler's grid, with the
    bottom and left edges faded into the background.

    It turns the registry's analyser values into settings of the engine and of
    its chart builder. While the analyser is on, a display-refresh pump takes
    one frame per refresh from the engine (asking for the next), moves the
    curves by their fall rule even without a new frame, and, when frames stop
    coming for twelve refreshes and longer than two hops and a host block, asks
    the engine to drop its stale samples and lets the curves fall to the floor
    once.

    Message thread only; the engine's worker sees only the engine's atomics
    and the builder's level mapping.
*/
class VHRNq_FftAnalyserView : public juce::Component,
                              public juce::QvParamsManager::NonAutomatableParamListener,
                              public juce::QvParamsManager::AutomatableParamListener
{
public:
    VHRNq_FftAnalyserView (HRNqPluginInstance& instance, HRNqParamsManager& registry);
    ~VHRNq_FftAnalyserView() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void paramValueChanged (int, float) override {}
    using AutomatableParamListener::paramValueChanged;
    void nonAutomatableParamValueChanged (int id, juce::var value) override;

    /** Creates (true) or removes (false) the display-refresh pump. The pump
        rests while the window is off screen: no frame is asked for or drawn.
        Back on screen, the frame published before is dropped, so the curves
        show what plays now. */
    void updateVBlankAttachment (bool shouldPump);

    /** One display refresh of the pump: takes a frame if one is ready, draws,
        repaints what changed; true when a new frame was taken. */
    bool refreshFromEngine();

    /** The areas the last refresh repainted: where its curves moved, or the
        whole view before the first paint. */
    const juce::RectangleList<int>& getRefreshArea() const noexcept     { return refreshArea; }

    /** True while the display-refresh pump exists, resting or not. */
    bool isPumping() const noexcept     { return pumping; }

    /** The layer under the spectra: the plate and the grid, in the view's coordinates. */
    void paintUnderSpectra (juce::Graphics&);

    /** The layer over the spectra: the edge fades and the labels. */
    void paintOverSpectra (juce::Graphics&);

    /** The level range ("ANALYSER ZOOM", dB) the view shows for a stored value:
        the settings knob's range of -120 to -30 dB, so the range is never empty
        and the knob shows what the chart shows. Not-a-number keeps current. */
    static float limitZoom (const juce::var& value, float current);

    //==============================================================================
    juce::QvFftChartBuilder chartBuilder;
    HRNqParamsManager* paramsManager;
    WindowRefreshAttachment vBlankAttachment;
    VHRNq_FftRuller ruler;
    juce::QvGradientMask mask;
    juce::Colour edgeColour { GuiTheme::chartBackgroundColour };
    juce::Colour inputFillColour { 0xbf3c323c };
    juce::Colour outputFillColour { 0x805a505a };
    juce::Colour outputOutlineColour { 0xd9969696 };
    float scale = 1.0f;

private:
    void installInputPlot (bool connected);
    void dropStaleFrame();
    void switchOnOrOff();
    void applyChannels (int channel);
    void renderReadoutBackground (juce::Image& target, juce::Rectangle<float> box);
    void paintFade (juce::Graphics&, juce::Rectangle<int> strip, bool alongX, bool fromFarSide);
    const juce::RectangleList<int>& updateCanvas (float density, juce::Point<float> origin);

    VHRNq_SpectrumCanvas canvas;    // the picture on the screen's pixels
    juce::Point<float> deviceOrigin;    // where the view's top left fell on the screen's pixels at the last paint
    juce::RectangleList<int> refreshArea;
    bool pumping = false;
    float zoomDb = -90.0f;
    double lastFrameMs = 0.0;       // builder's clock when the last frame was taken

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VHRNq_FftAnalyserView)
};
