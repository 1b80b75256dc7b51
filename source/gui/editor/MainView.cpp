/*
 * Two tables drive the constructor: each row links a control, through a pointer to member, to its
 * parameter id and labels, and one loop per table binds them. The listener for limitedEdition is
 * registered last, and its callback swaps the look-and-feel state, the texture and the badge.
 * resized() maps design coordinates to the current width and makes sure backgroundImage is set,
 * which paint() then draws. The textures live in JUCE's process-wide image cache under fixed ids
 * and are rendered again if the cache has dropped them, so the view keeps its own handle on the
 * one it is showing.
 */
#include "gui/editor/MainView.h"
#include "gui/theme/GuiTheme.h"

#include <optional>

using namespace ParamData;

namespace
{
    // A row holds a pointer to member rather than a pointer to a knob, so one constant table
    // serves whichever MainView runs the constructor. The title goes to setTitle() and the name to
    // setName(); they are separate texts and may differ, as "GAIN SLIDER" and "Gain" do.
    struct EncoderSetup
    {
        HRNq_Encoder MainView::* knob;
        int id;
        const char* title;
        const char* name;
    };

    const EncoderSetup encoderSetups[] = {
        { &MainView::loBoostKnob,      loBoost,      "LO BOOST",       "Lo Boost" },
        { &MainView::loCutKnob,        loCut,        "LO CUT",         "Lo Cut" },
        { &MainView::hiBoostCurveKnob, hiBoostCurve, "HI BOOST CURVE", "Hi Boost Curve" },
        { &MainView::hiBoostKnob,      hiBoost,      "HI BOOST",       "Hi Boost" },
        { &MainView::hiCutKnob,        hiCut,        "HI CUT",         "Hi Cut" },
        { &MainView::gainKnob,         gain,         "GAIN SLIDER",    "Gain" },
    };

    // The caption is shown once in the switch's description label, while the unit is repeated for
    // each choice of the parameter.
    struct SwitchSetup
    {
        HRNq_Switch MainView::* control;
        int id;
        const char* title;
        const char* caption;
        const char* unit;
    };

    const SwitchSetup switchSetups[] = {
        { &MainView::loHzSwitch,       loHz,       "LO FREQUENCY SWITCH",       "Hz",  "Hz" },
        { &MainView::hiBoostKhzSwitch, hiBoostKHz, "HI BOOST FREQUENCY SWITCH", "KHz", "kHz" },
        { &MainView::hiCutKhzSwitch,   hiCutKHz,   "HI CUT FREQUENCY SWITCH",   "KHz", "kHz" },
    };

    /** A typed number, or nothing when the text is not one. */
    std::optional<float> parseTypedNumber (const juce::String& text)
    {
        return juce::readFormattedNumber (text, {});
    }
}

//==============================================================================
MainView::MainView (HRNqParamsManager& registry, HRNq_LAF& laf)
    : paramsManager (registry), lookAndFeel (laf)
{
    engageButton.setTitle ("ENGAGE");
    engageButton.setLookAndFeel (&lookAndFeel);
    engageButton.descrLabel.setText ("ENGAGE", juce::dontSendNotification);
    engageButton.defineButtonParam (paramsManager, engage);

    for (auto& setup : switchSetups)
    {
        auto& control = this->*(setup.control);
        const auto labels = HRNqParamsManager::getChoicesForId (setup.id);
        juce::StringArray units;

        // The unit list gets as many entries as the parameter has choices, so both arrays passed
        // to setDiodeLabelsText() have the same length however many choices the parameter defines.
        for (int i = 0; i < labels.size(); ++i)
            units.add (setup.unit);

        control.setTitle (setup.title);
        control.setLookAndFeel (&lookAndFeel);
        control.descrLabel.setText (setup.caption, juce::dontSendNotification);
        control.setDiodeLabelsText (labels, units);
        control.defineButtonParam (paramsManager, setup.id);
    }

    // The text functions go in before the loop below binds the knobs, so a text made while binding
    // already has the right format. Assigning them later would not by itself refresh a text that
    // is already shown.
    setSlidersTextboxFunctions();

    for (auto& setup : encoderSetups)
    {
        auto& knob = this->*(setup.knob);
        knob.setTitle (setup.title);
        knob.setLookAndFeel (&lookAndFeel);
        knob.defineSliderParam (paramsManager, setup.id);
        knob.setName (setup.name);
    }

    thdFader.valueLabel.setLookAndFeel (&lookAndFeel);
    thdFader.setName ("THD");
    makeupFader.valueLabel.setLookAndFeel (&lookAndFeel);
    makeupFader.setName ("MAKEUP");

    makerLogo.colour = GuiTheme::logoColour;
    productLogo.colour = GuiTheme::logoColour;
    limitedEditionBadge.colour = GuiTheme::logoColour;

    for (auto* control : getHardwareButtons())
        control->addButtonToParent (this);

    for (auto* knob : getEncoders())
        knob->addSliderToParent (this, true);

    for (auto* fader : { &thdFader, &makeupFader })
    {
        addAndMakeVisible (fader);
        // addChildComponent() leaves the value label invisible, unlike the fader itself.
        addChildComponent (fader->valueLabel);
    }

    for (auto* place : std::initializer_list<juce::Component*> { &digitalFilterPanel, &inputMeter, &outputMeter })
        addAndMakeVisible (place);

    addAndMakeVisible (makerLogo);
    addAndMakeVisible (productLogo);
    // The badge starts hidden; nonAutomatableParamValueChanged() shows it when the limited finish
    // is on.
    addChildComponent (limitedEditionBadge);

    setFocusContainerType (juce::Component::FocusContainerType::focusContainer);
    setTitle ("HRN MAIN VIEW");
    // Opaque means JUCE paints nothing behind this view, so paint() must cover the whole area with
    // solid pixels. The texture does, because its noise is written with alpha 255.
    setOpaque (true);

    // Counting starts at 1 because JUCE reads 0 as "no explicit order". The filter panel gets 1
    // and the gain knob 11; the two faders get no number and therefore come after these in the
    // focus order.
    int order = 1;

    for (auto* c : std::initializer_list<juce::Component*> { &digitalFilterPanel, &engageButton, &loBoostKnob, &loCutKnob,
                                                             &loHzSwitch, &hiBoostCurveKnob, &hiBoostKnob, &hiBoostKhzSwitch,
                                                             &hiCutKnob, &hiCutKhzSwitch, &gainKnob })
        c->setExplicitFocusOrder (order++);

    // Both textures are put into the cache now, so a later change of finish finds its texture
    // ready as long as the cache still holds it.
    getBackground (false);
    getBackground (true);

    // The callback reaches into the look-and-feel, the knobs, the filter panel and the badge, so
    // registration waits until they are set up. A first value of false changes nothing, as
    // isLimitedEdition starts as false.
    paramsManager.addNonAutomatableParamListener (this, limitedEdition, juce::QvParamsManager::notifyOnRegistration);
}

MainView::~MainView()
{
    paramsManager.removeNonAutomatableParamListener (this, limitedEdition);

    for (auto* control : getHardwareButtons())
        control->setLookAndFeel (nullptr);

    thdFader.valueLabel.setLookAndFeel (nullptr);
    makeupFader.valueLabel.setLookAndFeel (nullptr);
}

std::array<HRNq_Encoder*, 6> MainView::getEncoders() noexcept
{
    return { &loBoostKnob, &loCutKnob, &hiBoostCurveKnob, &hiBoostKnob, &hiCutKnob, &gainKnob };
}

std::array<HRNq_Slider*, 8> MainView::getKnobs() noexcept
{
    // The last two knobs belong to digitalFilterPanel, not to this view, so the array mixes direct
    // children with grandchildren. The pointers are valid for as long as the view exists.
    return { &loBoostKnob, &loCutKnob, &hiBoostCurveKnob, &hiBoostKnob, &hiCutKnob, &gainKnob,
             &digitalFilterPanel.hpfKnob, &digitalFilterPanel.lpfKnob };
}

std::array<HRNq_Button*, 4> MainView::getHardwareButtons() noexcept
{
    return { &engageButton, &loHzSwitch, &hiBoostKhzSwitch, &hiCutKhzSwitch };
}

//==============================================================================
void MainView::setSlidersTextboxFunctions()
{
    // hiCutKnob is missing from this list because its text is a position and not its value; it
    // gets its own pair of functions at the end.
    for (auto* knob : { &loBoostKnob, &loCutKnob, &hiBoostCurveKnob, &hiBoostKnob, &gainKnob })
    {
        knob->textFromValueFunction = [] (double value) { return juce::String ((float) value, 1); };
        knob->valueFromTextFunction = [knob] (const juce::String& text)
        {
            if (auto number = parseTypedNumber (text))
                return (double) *number;

            // Returning the present value makes a text that is no number leave the knob where it
            // is. As an unchanged value triggers no change callback, valueChanged() is called
            // directly.
            knob->valueChanged();
            return knob->getValue();
        };
    }

    for (auto [fader, unit] : { std::pair { &thdFader, "%" }, { &makeupFader, "dB" } })
    {
        fader->setValueTextFunctions ([] (double value) { return juce::String ((float) value, 1); },
                                      [fader, unit = juce::String (unit)] (const juce::String& text)
                                      {
                                          // The reader is told the fader's unit, "%" or "dB".
                                          // Without a readable number the fader keeps its value.
                                          const auto number = juce::readFormattedNumber (text, unit);
                                          return number.has_value() ? (double) *number : fader->getValue();
                                      });
    }

    // HI CUT reads as 0 to 10 along the knob's travel, whatever detent lies there.
    auto* knob = &hiCutKnob;
    knob->textFromValueFunction = [knob] (double value)
    {
        // The value is turned into its share of the travel first: halfway gives 0.5 and reads
        // "5.0", whatever value lies there.
        return juce::String (10.0f * (float) knob->valueToProportionOfLength (value), 1);
    };
    knob->valueFromTextFunction = [knob] (const juce::String& text)
    {
        // The reverse of the function above: 7.5 becomes 0.75 of the travel and then the value at
        // that point. The limit turns 14 into 1.0 and -2 into 0.0, since a proportion must stay
        // within 0 to 1.
        if (auto number = parseTypedNumber (text))
            return knob->proportionOfLengthToValue (juce::jlimit (0.0f, 1.0f, *number / 10.0f));

        knob->valueChanged();
        return knob->getValue();
    };
}

//==============================================================================
juce::Image MainView::renderBackground (bool limited)
{
    const int width = designWidth * 4, height = designHeight * 4;
    // The image is created without clearing because the loops below write each pixel.
    juce::Image image (juce::Image::ARGB, width, height, false);

    {
        // The inner block ends the BitmapData's life before a Graphics is created on the same
        // image, so the written pixels are in the image by the time the sheen is drawn over them.
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        // The seed is fixed per finish, so a texture rendered again after the cache dropped it has
        // exactly the same grain.
        juce::Random random (limited ? 257 : 256);

        for (int y = 0; y < height; ++y)
        {
            auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));

            for (int x = 0; x < width; ++x, ++pixel)
            {
                if (limited)
                {
                    // Red runs from 190 to 204, green and blue from 26 to 40. Red and green are
                    // drawn in statements of their own because C++ does not fix the order in which
                    // arguments are evaluated, and the sequence must not depend on the compiler.
                    const auto red = (juce::uint8) (190 + random.nextInt (15));
                    const auto green = (juce::uint8) (26 + random.nextInt (15));
                    pixel->setARGB (255, red, green, (juce::uint8) (26 + random.nextInt (15)));
                }
                else
                {
                    // One draw serves the three channels, which keeps the noise neutral, between
                    // 26 and 35.
                    const auto grey = (juce::uint8) (26 + random.nextInt (10));
                    pixel->setARGB (255, grey, grey, grey);
                }
            }
        }
    }

    juce::Graphics g (image);
    // The cast selects the overload that counts alpha from 0 to 255, so 6 is about 2 percent. The
    // float overload expects 0 to 1.
    const auto edge = juce::Colours::white.withAlpha ((juce::uint8) 6);
    juce::ColourGradient sheen (edge, 0.0f, 0.0f, edge, 0.0f, (float) height, false);
    sheen.addColour (0.5, juce::Colours::transparentWhite);
    g.setGradientFill (sheen);
    g.fillAll();

    return image;
}

juce::Image MainView::getBackground (bool limited)
{
    const auto id = limited ? limitedBackgroundId : normalBackgroundId;
    auto image = juce::ImageCache::getFromHashCode (id);

    if (! image.isValid())
    {
        // Reached on the first use of a finish and again after the cache has released it. Images
        // are shared handles, so the caller and the cache refer to the same pixels.
        image = renderBackground (limited);
        juce::ImageCache::addImageToCache (image, id);
    }

    return image;
}

void MainView::showBackground()
{
    backgroundImage = getBackground (isLimitedEdition);

    // The cache keeps the first picture added under an id, so the current finish
    // is drawn into one picture that stays under its id.
    const juce::Identifier finish ("finish");
    auto current = juce::ImageCache::getFromHashCode (currentBackgroundId);

    if (! current.isValid())
    {
        // At 2664 by 394 the picture is half the texture in both directions. It needs no clearing,
        // as the opaque texture is drawn over all of it below.
        current = juce::Image (juce::Image::ARGB, designWidth * 2, designHeight * 2, false);
        juce::ImageCache::addImageToCache (current, currentBackgroundId);
    }

    currentBackgroundPicture = current;

    // The finish is recorded on the shared picture itself, so panels in the same process agree on
    // what it holds. The default of -1 matches neither 0 nor 1, so a new picture gets drawn, while
    // a mere resize returns here.
    if (current.getProperties()->getWithDefault (finish, -1) == juce::var ((int) isLimitedEdition))
        return;

    current.getProperties()->set (finish, (int) isLimitedEdition);
    juce::Graphics g (current);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (backgroundImage,
                            juce::AffineTransform::scale ((float) current.getWidth() / (float) backgroundImage.getWidth(),
                                                          (float) current.getHeight() / (float) backgroundImage.getHeight()));
}

//==============================================================================
void MainView::resized()
{
    showBackground();

    // One factor, taken from the width, serves both axes, so the height has to keep the design's
    // proportions.
    const auto s = (float) getWidth() / (float) designWidth;
    const auto place = [s] (juce::Component& c, float x, float y, float w, float h)
    {
        // Rounding comes after scaling, which preserves half units: at a width of 2664 the factor
        // is 2, and the ENGAGE button's height of 37.5 becomes exactly 75.
        c.setBounds (juce::Rectangle<float> (x, y, w, h).transformedBy (juce::AffineTransform::scale (s)).toNearestInt());
    };

    place (inputMeter, 10, 10, 35, 177);
    place (outputMeter, 1287, 10, 35, 177);
    place (engageButton, 135, 133, 20, 37.5f);
    place (loHzSwitch, 250, 133, 85.5f, 37.5f);
    place (hiBoostKhzSwitch, 544, 133, 220.5f, 37.5f);
    place (hiCutKhzSwitch, 772, 133, 63, 37.5f);
    place (loBoostKnob, 85, 8.5f, 117, 117);
    place (loCutKnob, 235, 8.5f, 117, 117);
    place (hiBoostCurveKnob, 415, 63.5f, 117, 117);
    place (hiBoostKnob, 595, 8.5f, 117, 117);
    place (hiCutKnob, 745, 8.5f, 117, 117);
    place (gainKnob, 885, 60, 117, 117);
    place (thdFader, 1016, 58, 75, 65);
    place (makeupFader, 1016, 128, 75, 65);
    place (digitalFilterPanel, 1097, 10, 180, 177);
    // The height follows from the logo's own ratio, so changing the width here keeps it
    // undistorted.
    place (makerLogo, 378, 15, 194, 194 * QvLogoComponent::getHeightPerWidth());
    place (productLogo, 870, 20, 148, 46);
    place (limitedEditionBadge, 1003, 15, 95, 45);
}

void MainView::paint (juce::Graphics& g)
{
    // The texture covers the view at half its own resolution.
    screenBackground.draw (g, backgroundImage, 0.5f, {});
}

void MainView::nonAutomatableParamValueChanged (int id, juce::var value)
{
    const auto limited = (bool) value;

    // A repeated value ends here too, so the work below runs once per real change.
    if (id != limitedEdition || limited == isLimitedEdition)
        return;

    isLimitedEdition = limited;
    // The new texture has to be in backgroundImage before repaint() leads to a paint().
    showBackground();

    lookAndFeel.setIsLimitedEdition (limited);

    for (auto* knob : getEncoders())
        knob->repaint();

    // The filter panel draws its knobs with a look-and-feel of its own, which the call on
    // lookAndFeel above does not reach.
    digitalFilterPanel.filterLaf.setIsLimitedEdition (limited);
    digitalFilterPanel.hpfKnob.repaint();
    digitalFilterPanel.lpfKnob.repaint();

    limitedEditionBadge.setVisible (limited);
    repaint();
}
