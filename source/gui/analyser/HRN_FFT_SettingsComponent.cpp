/*
 * Connects the analyser settings controls to the parameter registry in both directions. A user
 * action runs a handler that stores a value under its parameter id; a change from the registry
 * arrives in nonAutomatableParamValueChanged, which moves the control without notification, so the
 * two directions cannot feed each other. The channel and the panel height take their own routes,
 * writeChannel and changeAnalyserHeight, because one stored number stands for the state of several
 * buttons. The scale member is shared by layout, icon drawing and tooltips, and resized refreshes
 * it before it places anything. Listener registration closes the constructor and its removal opens
 * the destructor, so callbacks meet only complete controls.
 */
#include "gui/analyser/HRN_FFT_SettingsComponent.h"
#include "core/HRNqParamsManager.h"
#include "gui/editor/HRNqAudioProcessorEditor.h"
#include "gui/editor/MainView.h"
#include "gui/theme/GuiTheme.h"

using namespace ParamData;

namespace
{
    const juce::Colour captionColour (0xffb3b6bd);

    /** A typed number in the given unit, or nothing when the text is not one. */
    std::optional<double> parseTyped (const juce::String& text, const juce::String& unit)
    {
        auto normalised = text;

        if (! juce::isFormattedToNumber (normalised, unit))
            return {};

        // Text that passes the format check can still overflow to infinity, so only a finite
        // number leaves here. An infinite value would otherwise go on into the arithmetic of the
        // convert functions.
        const auto number = normalised.getDoubleValue();
        return std::isfinite (number) ? std::optional<double> (number) : std::nullopt;
    }

    /** A parser that turns a typed number with unit into a knob value through
        convert; anything else shows the knob's value again and keeps it. */
    std::function<double (const juce::String&)> typedValueParser (HRN_FFT_Slider& knob, juce::String unit,
                                                                  std::function<double (double)> convert)
    {
        // The knob is captured by reference. That holds because the parser is stored in the same
        // knob's valueFromTextFunction and so cannot outlive it.
        return [&knob, unit, convert] (const juce::String& text)
        {
            if (auto number = parseTyped (text, unit))
                return convert (*number);

            // The rejected text is still in the read-out at this point; valueChanged overwrites it
            // with the current value. Returning that same value then makes the setValue in
            // labelTextChanged a no-op, so nothing is stored.
            knob.valueChanged();
            return knob.getValue();
        };
    }
}

//==============================================================================
HRN_FFT_SettingsComponent::HRN_FFT_SettingsComponent (HRNqParamsManager& registry)
    : paramsManager (&registry)
{
    // The handlers below capture this lambda by value, since the local ends with the constructor
    // while they live on in member controls. The captured this stays valid for the same reason.
    const auto write = [this] (int id, juce::var value) { paramsManager->setNonAutomatableParamValue (this, id, std::move (value)); };

    powerButton.setClickingTogglesState (true);
    addAndMakeVisible (powerButton);
    // Clicking toggles the state before onClick runs, so getToggleState already returns the new
    // state.
    powerButton.onClick = [this, write] { write (analyserOnOff, powerButton.getToggleState()); };
    powerButton.setTooltip ("POWER BUTTON - opens the analyzer and chart panel.");

    captionLabel.setText ("POWER", juce::dontSendNotification);
    captionLabel.setColour (juce::Label::textColourId, captionColour);
    captionLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (captionLabel);

    // Five labels over 6 to 10 fall exactly on the five whole steps, "min" at 6 and "max" at 10,
    // with 8 as the reset value. The last argument leaves this knob without a read-out, which is
    // why it gets no text functions further down.
    resolutionKnob.defineSliderParams ("RESOLUTION", { "min", "low", "med", "high", "max" },
                                       { 6.0, 10.0, 1.0 }, 8.0f, 0.1f, false);
    // The slider value is a double; rounding stores the resolution as an integer.
    resolutionKnob.onValueChange = [this, write] { write (analyserResolution, juce::roundToInt (resolutionKnob.getValue())); };
    resolutionKnob.setTooltip ("RESOLUTION SWITCH - changes the resolution of analyzer frequencies. Higher resolution "
                               "increases CPU usage but displays lower frequencies more precisely.");
    resolutionKnob.addSliderToParent (this);

    speedKnob.defineSliderParams ("SPEED", { "slow", "fast" }, { 0.0, 1.0, 0.01 }, 0.75f, 0.1f, true);
    speedKnob.onValueChange = [this, write] { write (analyserSpeed, speedKnob.getValue()); };
    speedKnob.setTooltip ("SPEED SLIDER - changes the fall speed of the analyzer in the gain domain.");
    speedKnob.addSliderToParent (this);

    slopeKnob.defineSliderParams ("SLOPE", { "-6dB", "-3dB", "0dB", "3dB", "6dB" }, { -6.0, 6.0, 0.1 }, 0.0f, 0.1f, true);
    slopeKnob.onValueChange = [this, write] { write (analyserSlope, slopeKnob.getValue()); };
    slopeKnob.setTooltip ("TILT SLIDER - adjusts the slope of the spectrum analyzer display around 1kHz. Higher "
                          "frequencies tend to have weaker power compared to lower frequencies. This slider allows "
                          "you to compensate for this difference. The parameter value is expressed in dB per octave.");
    slopeKnob.addSliderToParent (this);

    // The four labels are 90 / 3 = 30 apart, so they sit at -120, -90, -60 and -30. Their texts
    // drop the sign, as does the read-out, while the stored value stays negative.
    zoomKnob.defineSliderParams ("ZOOM", { "120dB", "90dB", "60dB", "30dB" }, { -120.0, -30.0, 0.1 }, -90.0f, 0.1f, true);
    zoomKnob.onValueChange = [this, write] { write (analyserZoom, zoomKnob.getValue()); };
    zoomKnob.setTooltip ("ZOOM SLIDER - adjusts the analyzer's gain range in dB.");
    zoomKnob.addSliderToParent (this);

    freezeButton.setButtonText ("Freeze");
    freezeButton.onClick = [this, write] { write (analyserFreeze, freezeButton.getToggleState()); };
    freezeButton.setTooltip ("FREEZE BUTTON - when activated, it sets the fall speed to zero, so the analyzer always "
                             "shows the highest gain values. In this case, changing the SPEED SLIDER has no effect.");
    addAndMakeVisible (freezeButton);

    inputButton.setButtonText ("Input");
    // The handler says only which side was clicked. writeChannel derives the result from the
    // stored channel, not from the toggle states of the two buttons.
    inputButton.onClick = [this] { writeChannel (true); };
    inputButton.setTooltip ("INPUT BUTTON - sets the analyzer to show the input signal.");
    addAndMakeVisible (inputButton);

    outputButton.setButtonText ("Output");
    outputButton.onClick = [this] { writeChannel (false); };
    outputButton.setTooltip ("OUTPUT BUTTON - sets the analyser to show the output signal.");
    addAndMakeVisible (outputButton);

    const std::pair<HRN_FFT_ShapeButton*, const char*> heightButtons[] = {
        { &heightX1Button, "PANEL SIZE (SMALL) BUTTON - adjusts the height of the analyzer panel to small." },
        { &heightX2Button, "PANEL SIZE (MEDIUM) BUTTON - adjusts the height of the analyzer panel to medium." },
        { &heightX3Button, "PANEL SIZE (LARGE) BUTTON - adjusts the height of the analyzer panel to large." },
    };

    for (int n = 1; n <= 3; ++n)
    {
        auto* button = heightButtons[n - 1].first;
        // n is captured by value because the loop variable is gone by the time the icon is drawn.
        button->shapeDrawFunction = [this, n] (juce::Image& image, int w, int h, juce::Colour colour)
        {
            drawFftHeightButon (n, image, w, h, colour);
        };
        button->setButtonText ("Height x" + juce::String (n));
        // The shared group id makes the three buttons exclusive within this parent: switching one
        // on switches the others off, so changeAnalyserHeight can look for the single one that is
        // on.
        button->setRadioGroupId (123);
        button->setClickingTogglesState (true);
        button->onClick = [this] { changeAnalyserHeight(); };
        button->setTooltip (heightButtons[n - 1].second);
        addAndMakeVisible (button);
    }

    // Stored heights count from 0 while the button names count from 1: 1 selects x2, 2 selects x3,
    // and any other number falls back to x1. Without notification, this does not run
    // changeAnalyserHeight.
    const auto height = (int) paramsManager->getNonAutomatableParamValue (analyserHeight);
    (height == 1 ? heightX2Button : height == 2 ? heightX3Button : heightX1Button).setToggleState (true, juce::dontSendNotification);

    // Needed before setSize below, which turns the scale into the window size: 1.5 gives 1080 by
    // 300.
    scale = HRNqAudioProcessorEditor::limitScale (paramsManager->getNonAutomatableParamValue (scaleFactor), scale);

    // The product is rounded to float to drop binary noise: 0.29 times 100 is 28.999999999999996
    // in double but exactly 29 in float.
    speedKnob.textFromValueFunction = [] (double value) { return juce::String ((double) ((float) value * 100.0f)) + "%"; };
    // Inverse of the text function, so a typed 75 becomes 0.75. There is no clamp here: 150
    // becomes 1.5, which the slider's own setValue limits to the range end, 1.
    speedKnob.valueFromTextFunction = typedValueParser (speedKnob, "%", [] (double v) { return v / 100.0; });
    slopeKnob.textFromValueFunction = [] (double value) { return juce::String (value, 1) + " dB/oct."; };
    slopeKnob.valueFromTextFunction = typedValueParser (slopeKnob, "dB", [] (double v) { return juce::jlimit (-6.0, 6.0, v); });
    zoomKnob.textFromValueFunction = [] (double value) { return juce::String (-value, 1) + " dB"; };
    // The read-out shows the range as a positive number, so the sign typed is ignored: 60 and -60
    // both give -60.
    zoomKnob.valueFromTextFunction = typedValueParser (zoomKnob, "dB", [] (double v) { return -std::abs (v); });

    // The read-outs are filled in valueChanged, so this has to follow the text functions above;
    // otherwise they would keep text made without the units.
    for (auto* knob : { &resolutionKnob, &speedKnob, &slopeKnob, &zoomKnob })
        knob->valueChanged();

    setAlwaysOnTop (true);
    setSize ((int) (720.0f * scale), (int) (200.0f * scale));

    // Kept last because a callback may touch any knob, button or the tooltip window. Nothing
    // earlier in the constructor loads these eight values into the controls. An id added here also
    // needs a case in nonAutomatableParamValueChanged and an entry in the destructor's list.
    for (auto id : { hintsVisible, analyserOnOff, analyserResolution, analyserSpeed, analyserFreeze,
                     analyserSlope, analyserZoom, analyserChannel })
        paramsManager->addNonAutomatableParamListener (this, id, juce::QvParamsManager::notifyOnRegistration);
}

HRN_FFT_SettingsComponent::~HRN_FFT_SettingsComponent()
{
    // Must name the same ids as the constructor, or the registry would keep a pointer to a
    // destroyed component.
    for (auto id : { hintsVisible, analyserOnOff, analyserResolution, analyserSpeed, analyserFreeze,
                     analyserSlope, analyserZoom, analyserChannel })
        paramsManager->removeNonAutomatableParamListener (this, id);

    // Members are destroyed in reverse order of declaration, which would take the look-and-feel
    // away before the tooltip window that uses it. Closing the tooltips here enforces the right
    // order.
    showTooltips (false);
}

//==============================================================================
int HRN_FFT_SettingsComponent::toggledChannel (int current, bool toggleInput) noexcept
{
    if (current < 0 || current > 3)
        return -1;

    // 0 input only, 1 output only, 2 both, 3 none.
    const bool input = current == 0 || current == 2;
    const bool output = current == 1 || current == 2;
    // Only the clicked side flips and the other keeps its state. From 0 (input only), toggling the
    // output leaves input on and turns output on, giving 2; toggling the input instead leaves both
    // off, giving 3.
    const bool newInput = toggleInput ? ! input : input;
    const bool newOutput = toggleInput ? output : ! output;

    return newInput ? (newOutput ? 2 : 0) : (newOutput ? 1 : 3);
}

void HRN_FFT_SettingsComponent::writeChannel (bool toggleInput)
{
    const auto current = paramsManager->getNonAutomatableParamValue (analyserChannel);
    // A var holding nothing converts to 0, which would pass for "input only". Checking for a
    // numeric type first turns such values into -1, and nothing is written.
    const auto next = current.isInt() || current.isInt64() || current.isDouble() || current.isBool()
                          ? toggledChannel ((int) current, toggleInput) : -1;

    if (next >= 0)
        paramsManager->setNonAutomatableParamValue (this, analyserChannel, next);

    // A value outside the table writes nothing; the buttons show what is stored.
    nonAutomatableParamValueChanged (analyserChannel, paramsManager->getNonAutomatableParamValue (analyserChannel));
}

// The position in this array is the stored height, so the order of the buttons matters. If none is
// on, nothing is written.
void HRN_FFT_SettingsComponent::changeAnalyserHeight()
{
    const HRN_FFT_ShapeButton* buttons[] = { &heightX1Button, &heightX2Button, &heightX3Button };

    for (int h = 0; h < 3; ++h)
    {
        if (buttons[h]->getToggleState())
        {
            // Skips the write when the height is already stored, so clicking the active button
            // again causes no change in the registry.
            if ((int) paramsManager->getNonAutomatableParamValue (analyserHeight) != h)
                paramsManager->setNonAutomatableParamValue (nullptr, analyserHeight, h);

            return;
        }
    }
}

//==============================================================================
void HRN_FFT_SettingsComponent::nonAutomatableParamValueChanged (int id, juce::var value)
{
    const auto setKnob = [&value] (HRN_FFT_Slider& knob)
    {
        // Follows the registry without writing back: the knob's own snapping
        // (0.755 shows as 0.76) must not turn into a stored change.
        const auto v = (double) (float) (double) value;

        // NaN or infinity leaves the knob where it is.
        if (! std::isfinite (v))
            return;

        knob.setValue (v, juce::dontSendNotification);
        // A Slider does not call valueChanged when it is set without notification, so the read-out
        // has to be refreshed by hand.
        knob.valueChanged();
    };

    switch (id)
    {
        case analyserResolution:    setKnob (resolutionKnob); break;
        case analyserSpeed:         setKnob (speedKnob); break;
        case analyserSlope:         setKnob (slopeKnob); break;
        case analyserZoom:          setKnob (zoomKnob); break;
        case analyserFreeze:        freezeButton.setToggleState ((bool) value, juce::dontSendNotification); break;
        case analyserOnOff:         powerButton.setToggleState ((bool) value, juce::dontSendNotification); break;

        case analyserChannel:
        {
            // 0 lights Input, 1 lights Output and 2 lights both; 3 and any number outside the
            // table light neither.
            const auto c = (int) value;
            inputButton.setToggleState (c == 0 || c == 2, juce::dontSendNotification);
            outputButton.setToggleState (c == 1 || c == 2, juce::dontSendNotification);
            break;
        }

        case hintsVisible:          showTooltips ((bool) value); break;
        default:                    break;
    }
}

void HRN_FFT_SettingsComponent::showTooltips (bool shouldShow)
{
    // Both branches also test whether the window exists, so repeated calls with the same value do
    // nothing.
    if (shouldShow && tooltipWindow == nullptr)
    {
        // The look-and-feel keeps a pointer to the scale member, so later tooltips follow a
        // rescaled window without being rebuilt.
        tooltipLookAndFeel = std::make_unique<ToolTipWindow_LAF> (&scale);
        tooltipWindow = std::make_unique<juce::TooltipWindow> (this, 500);
        tooltipWindow->setLookAndFeel (tooltipLookAndFeel.get());
        // The rounded, slightly translucent box does not cover its whole rectangle, so the window
        // must not claim to be opaque.
        tooltipWindow->setOpaque (false);
    }
    else if (! shouldShow && tooltipWindow != nullptr)
    {
        // Detach first, then delete the window, then the look-and-feel: the window must never
        // refer to a deleted one.
        tooltipWindow->setLookAndFeel (nullptr);
        tooltipWindow.reset();
        tooltipLookAndFeel.reset();
    }
}

//==============================================================================
void HRN_FFT_SettingsComponent::resized()
{
    scale = HRNqAudioProcessorEditor::limitScale (paramsManager->getNonAutomatableParamValue (scaleFactor), scale);
    const auto s = scale;
    const auto i = [] (float v) { return (int) v; };

    captionLabel.setFont (GuiTheme::calibriFont().withHeight (17.0f * s));
    captionLabel.setColour (juce::Label::textColourId, captionColour);
    captionLabel.setJustificationType (juce::Justification::centred);
    captionLabel.setBounds (i (40.0f * s), i (15.0f * s), i (75.0f * s), i (20.0f * s));

    powerButton.setBounds (i (40.0f * s + 4.0f * s), i (50.0f * s + 4.0f * s), i (75.0f * s - 5.0f * s), i (75.0f * s - 5.0f * s));

    // Column 0 belongs to the power button, so the knobs start at column 1. At scale 1 their left
    // edges are 180, 320, 460 and 600.
    int k = 1;

    for (auto* knob : { &resolutionKnob, &speedKnob, &slopeKnob, &zoomKnob })
        knob->setSliderBounds (i (40.0f * s + (float) k++ * 140.0f * s), i (50.0f * s), i (75.0f * s), i (75.0f * s));

    // Measured from the bottom edge: at scale 1 and height 200 the row starts at 165 and is 20
    // high, centred in the 50-pixel strip that paint darkens.
    const auto rowY = i ((float) getHeight() - 20.0f * s - 15.0f * s);
    const auto rowH = i (20.0f * s);
    const auto channelW = juce::roundToInt (1.15f * 40.0f * s);

    // These three are chained, each starting from the right edge of the one before, so a wider
    // button pushes the rest along. At scale 1 they begin at 31, 81 and 143.
    inputButton.setBounds (juce::roundToInt (31.0f * s), rowY, channelW, rowH);
    outputButton.setBounds (i ((float) inputButton.getRight() + 4.0f * s), rowY, channelW, rowH);
    freezeButton.setBounds (i ((float) outputButton.getRight() + 16.0f * s), rowY, i (40.0f * s), rowH);

    const auto heightX = (float) juce::roundToInt (412.0f * s);
    heightX1Button.setBounds (i (heightX + 160.0f * s), rowY, i (40.0f * s), rowH);
    heightX2Button.setBounds (i (heightX + 204.0f * s), rowY, i (40.0f * s), rowH);
    heightX3Button.setBounds (i (heightX + 248.0f * s), rowY, i (40.0f * s), rowH);

    // The cache returns an invalid image when nothing is stored under this id, and paint then uses
    // its gradient.
    backgroundImage = juce::ImageCache::getFromHashCode (MainView::currentBackgroundId);
}

void HRN_FFT_SettingsComponent::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    if (backgroundImage.isValid() && backgroundImage.getWidth() >= 1 && backgroundImage.getHeight() >= 1)
    {
        const auto iw = (float) backgroundImage.getWidth(), ih = (float) backgroundImage.getHeight();
        // The larger ratio fills the component and lets the excess hang over equally on both
        // sides. A 1000 by 500 image in 720 by 200 is scaled by 0.72 to 720 by 360 and moved up by
        // 80.
        const auto cover = juce::jmax (w / iw, h / ih);
        g.drawImageTransformed (backgroundImage, juce::AffineTransform::scale (cover)
                                                     .translated ((w - iw * cover) / 2.0f, (h - ih * cover) / 2.0f));
    }
    else
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3b4b60), 0.0f, 0.0f, juce::Colour (0xff223247), 0.0f, h, false));
        g.fillAll();
    }

    const auto strip = juce::roundToInt (h / 4.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x40));
    g.fillRect (0, getHeight() - strip, getWidth(), strip);
}

void HRN_FFT_SettingsComponent::drawFftHeightButon (const int& n, juce::Image& image, const int& width,
                                                    const int& height, const juce::Colour& colour)
{
    // The minimum of 1 keeps the image size valid for a button that has no bounds yet.
    const auto W = 2 * juce::jmax (1, width), H = 2 * juce::jmax (1, height);
    image = juce::Image (juce::Image::ARGB, W, H, true);
    juce::Graphics g (image);
    g.setColour (colour);

    const auto x0 = (float) W / 5.0f, y0 = (float) H / 5.0f;
    g.drawLine (x0, y0, x0 + 0.6f * (float) W, y0, 8.0f * scale);

    // The frame takes 3/6, 4.5/6 or 6/6 of 70% of the image height. A 40 by 20 button gives an 80
    // by 40 image with frames 14, 21 and 28 high. Clamping n keeps the index inside the array.
    const float growth[] = { 3.0f, 4.5f, 6.0f };
    const auto f = growth[juce::jlimit (1, 3, n) - 1];
    g.drawRect (juce::Rectangle<float> (x0, y0, 0.6f * (float) W, 0.7f * (float) H * f / 6.0f), 2.0f * scale);
}

//==============================================================================
juce::TextLayout HRN_FFT_SettingsComponent::ToolTipWindow_LAF::layoutTooltipText (const juce::String& text, juce::Colour colour) const
{
    // Measuring in getTooltipBounds and painting in drawTooltip both go through this layout, so
    // line breaks and box size agree. A change to font or width belongs here, not in either
    // caller.
    const auto s = *scale;
    juce::AttributedString string;
    string.setJustification (juce::Justification::horizontallyJustified);
    string.setWordWrap (juce::AttributedString::byWord);
    string.append (text, juce::Font (juce::jlimit (0.1f, 10000.0f, 14.0f * s)), colour);

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (string, (float) juce::roundToInt (400.0f * s));
    return layout;
}

juce::Rectangle<int> HRN_FFT_SettingsComponent::ToolTipWindow_LAF::getTooltipBounds (const juce::String& text, juce::Point<int> screenPos,
                                                                                    juce::Rectangle<int> parentArea)
{
    const auto s = *scale;
    const auto layout = layoutTooltipText (text, juce::Colours::black);
    // The extra 20 is the 10 of padding per side that drawTooltip removes again; the two must
    // change together.
    const auto w = (int) layout.getWidth() + juce::roundToInt (20.0f * s);
    const auto h = (int) layout.getHeight() + juce::roundToInt (20.0f * s);

    // The box opens towards the middle of the parent. With scale 1, a parent 720 wide and a box
    // 200 wide, a mouse at x = 600 puts the left edge at 600 - 200 - 12 = 388.
    const auto x = screenPos.x < parentArea.getCentreX() ? screenPos.x + juce::roundToInt (24.0f * s)
                                                          : screenPos.x - w - juce::roundToInt (12.0f * s);
    const auto y = screenPos.y < parentArea.getCentreY() ? screenPos.y + juce::roundToInt (6.0f * s)
                                                          : screenPos.y - h - juce::roundToInt (6.0f * s);

    // Near an edge, or with a long text, the chosen position can still stick out, so the box is
    // moved back inside.
    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void HRN_FFT_SettingsComponent::ToolTipWindow_LAF::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto s = *scale;
    const juce::Rectangle<float> box (0.0f, 0.0f, (float) width, (float) height);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xe6));
    g.fillRoundedRectangle (box, 10.0f * s);
    g.setColour (juce::Colours::black);
    // A stroke is centred on its path. Insetting by half its thickness, with the radius reduced to
    // match, keeps the border's outer edge on the edge of the box.
    g.drawRoundedRectangle (box.reduced (0.5f * s), 10.0f * s - 0.5f * s, s);

    layoutTooltipText (text, juce::Colours::black).draw (g, box.reduced (10.0f * s));
}
