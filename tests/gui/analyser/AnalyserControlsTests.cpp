/*
 * Drives rotary knobs and buttons with simulated mouse, wheel and key input and checks the values,
 * texts, bounds and pixels that result. The knob tests share a fixture that shows two knobs in one
 * desktop window and sends input through a UiDriver bound to it; value changes end up as text in
 * the window's log. Some clicks report asynchronously, so posted messages are delivered before the
 * value is read. The button tests need no window: they paint into images and look at single
 * pixels.
 */
#include <gtest/gtest.h>

#include "MessageLoop.h"
#include "UiDriver.h"
#include "gui/analyser/HRN_FFT_Button.h"
#include "gui/analyser/HRN_FFT_MainButton.h"
#include "gui/analyser/HRN_FFT_RotarySlider.h"

namespace
{
const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys command (juce::ModifierKeys::commandModifier);

/** The SPEED and RESOLUTION knobs of the settings window, alone in a window
    at scale 1, logging every value they report. */
struct KnobWindow : juce::Component
{
    KnobWindow()
    {
        speed.defineSliderParams ("SPEED", { "slow", "fast" }, { 0.0, 1.0, 0.01 }, 0.75f, 0.1f, true);
        resolution.defineSliderParams ("RESOLUTION", { "min", "low", "med", "high", "max" }, { 6.0, 10.0, 1.0 }, 8.0f, 0.1f, false);

        for (auto* knob : { &speed, &resolution })
        {
            // The pointer is copied because the loop variable is gone when the callback runs. Both
            // knobs write to one log without naming themselves, so a test that compares the log
            // should move one knob only.
            knob->onValueChange = [this, knob] { log.push_back (knob->getTextFromValue (knob->getValue()).toStdString()); };
            knob->addSliderToParent (this);
        }

        setBounds (0, 0, 500, 260);
        speed.setSliderBounds (100, 80, 75, 75);
        resolution.setSliderBounds (300, 80, 75, 75);
        addToDesktop (0);
        setVisible (true);
        qvtest::pumpUntil ([this] { return isShowing(); }, 5000);
        qvtest::deliverPostedMessages();
    }

    ~KnobWindow() override  { removeFromDesktop(); }

    HRN_FFT_RotarySlider speed, resolution;
    std::vector<std::string> log;
};

struct AnalyserKnob : ::testing::Test
{
    // Must stay ahead of ui: the driver is built from the window, and members are destroyed in
    // reverse order, so the driver goes first.
    KnobWindow window;
    qvtest::UiDriver ui { window };

    /** Centre of scale dot i of knob, in the knob's coordinates. */
    static juce::Point<float> dotOf (HRN_FFT_RotarySlider& knob, int i)
    {
        return knob.lookAndFeel.labelHitPaths[(size_t) i].getBounds().getCentre();
    }
};

using Action = std::function<void (qvtest::UiDriver&, HRN_FFT_RotarySlider&)>;

// Builds a press, two equal moves and a release. Distance and keys are copied, so the action can
// sit in a table and run later. The whole travel is 250 px: on SPEED 125 px give 125 / 250 = 0.5,
// and with shift a tenth of that, 0.05.
Action dragUp (float distance, juce::ModifierKeys keys = {})
{
    return [=] (qvtest::UiDriver& ui, HRN_FFT_RotarySlider& knob)
    {
        const auto centre = qvtest::UiDriver::centreOf (knob);
        ui.press (knob, centre, keys);
        ui.drag (knob, centre.translated (0.0f, -distance / 2.0f), keys);
        ui.drag (knob, centre.translated (0.0f, -distance), keys);
        ui.release (knob, centre.translated (0.0f, -distance), keys);
    };
}
} // namespace

//==============================================================================
TEST_F (AnalyserKnob, MouseActionsSetTheValuesOfTheirRows)
{
    struct Row
    {
        const char* name;
        bool onSpeed;
        double start;
        Action action;
        double expected;
    };

    // From 0.9, a drag of 200 px would add 0.8, so the result is held at 1.0. Dot 2 of RESOLUTION
    // stands for 6 + 2 = 8. A wheel delta of 0.4 moves 0.06 of the travel, which takes SPEED from
    // 0.3 to 0.36.
    const std::vector<Row> rows = {
        { "drag 125 px up from the bottom", true, 0.0, dragUp (125.0f), 0.5 },
        { "fine drag with shift", true, 0.0, dragUp (125.0f, shift), 0.05 },
        { "drag past the top", true, 0.9, dragUp (200.0f), 1.0 },
        { "reset click", true, 0.2, [] (auto& ui, auto& k) { ui.click (k, qvtest::UiDriver::centreOf (k), command); }, 0.75 },
        { "reset click then drag", true, 0.2, [] (auto& ui, auto& k)
          {
              // After a press with command has reset the knob, the rest of the gesture must not
              // move it; 60 px would otherwise add 60 / 250 = 0.24.
              const auto c = qvtest::UiDriver::centreOf (k);
              ui.press (k, c, command);
              ui.drag (k, c.translated (0, -60), command);
              ui.release (k, c.translated (0, -60));
          }, 0.75 },
        { "click on the last dot", true, 0.2, [] (auto& ui, auto& k) { ui.click (k, dotOf (k, 1), {}); }, 1.0 },
        { "click on the first label", true, 0.5, [] (auto& ui, auto& k) { auto* l = k.scaleLabels[0]; ui.click (*l, qvtest::UiDriver::centreOf (*l)); }, 0.0 },
        { "click on a middle dot", false, 6.0, [] (auto& ui, auto& k) { ui.click (k, dotOf (k, 2), {}); }, 8.0 },
        { "press in the square's corner", true, 0.3, [] (auto& ui, auto& k)
          {
              // The point lies in the knob's square but outside its round face. Had the press
              // taken hold, the 82 px upwards would have raised 0.3 to about 0.63.
              ui.press (k, { 2.0f, 2.0f });
              ui.drag (k, { 2.0f, -80.0f });
              ui.release (k, { 2.0f, -80.0f });
          }, 0.3 },
        { "wheel notch up", true, 0.3, [] (auto& ui, auto& k) { ui.wheel (k, qvtest::UiDriver::centreOf (k), 0.4f); }, 0.36 },
        { "tiny fine wheel still moves one step", false, 8.0, [] (auto& ui, auto& k)
          {
              // The wheel call takes no modifiers, so shift is set on the driver, and cleared
              // again for the rows that follow. Rounding 8.024 to whole steps would leave the knob
              // stuck at 8, hence the minimum of one step.
              ui.setKeyModifiers (shift);
              ui.wheel (k, qvtest::UiDriver::centreOf (k), 0.4f);     // 0.06 of the travel, 0.024 steps with shift
              ui.setKeyModifiers ({});
          }, 9.0 },
        { "wheel down at the bottom", true, 0.0, [] (auto& ui, auto& k) { ui.wheel (k, qvtest::UiDriver::centreOf (k), -0.5f); }, 0.0 },
    };

    for (auto& row : rows)
    {
        auto& knob = row.onSpeed ? window.speed : window.resolution;
        knob.setValue (row.start, juce::dontSendNotification);
        row.action (ui, knob);
        ASSERT_TRUE (qvtest::deliverPostedMessages());     // reset and dot clicks report asynchronously
        EXPECT_NEAR (knob.getValue(), row.expected, 1e-9) << row.name;
    }
}

// The first 50 px give 50 / 250 = 0.2. Repeating the same point with shift logs nothing but makes
// 0.2 the new base, so the next 100 px add 100 / 250 / 10 = 0.04. Applying the fine rate to all
// 150 px would end at 0.06 instead.
TEST_F (AnalyserKnob, PressingShiftMidDragContinuesFromTheCurrentValueAtTheFinerRate)
{
    auto& knob = window.speed;
    knob.setValue (0.0, juce::dontSendNotification);
    const auto centre = qvtest::UiDriver::centreOf (knob);

    ui.press (knob, centre);
    ui.drag (knob, centre.translated (0, -50));             // 0.2
    ui.setKeyModifiers (shift);
    ui.drag (knob, centre.translated (0, -50), shift);
    ui.drag (knob, centre.translated (0, -150), shift);     // 100 px more at a tenth: 0.04
    ui.setKeyModifiers ({});
    ui.release (knob, centre.translated (0, -150));

    EXPECT_EQ (window.log, (std::vector<std::string> { "0.20", "0.24" }));
}

TEST_F (AnalyserKnob, ReadOutShowsWhileHoveredAndTypedTextThatIsNoNumberIsShownAgain)
{
    auto& knob = window.speed;
    knob.textFromValueFunction = [] (double v) { return juce::String (v, 2); };
    // Returning the current value for bad text changes nothing, so no change would refresh the
    // read-out; valueChanged() is called by hand to replace "abc" with "0.40".
    knob.valueFromTextFunction = [&knob] (const juce::String& text)
    {
        if (text.containsOnly ("0123456789."))
            return text.getDoubleValue();

        knob.valueChanged();
        return knob.getValue();
    };
    // The synchronous notification logs its entry at once, so clear() really leaves the log empty
    // for the comparison with the single entry "0.60".
    knob.setValue (0.4, juce::sendNotificationSync);
    window.log.clear();

    EXPECT_FALSE (knob.valueLabel.isVisible());
    ui.move (knob, qvtest::UiDriver::centreOf (knob));
    EXPECT_TRUE (knob.valueLabel.isVisible());
    EXPECT_EQ (knob.valueLabel.getText(), "0.40");

    for (auto typed : { "abc", "0.4" })
    {
        ui.doubleClick (knob, qvtest::UiDriver::centreOf (knob));
        ASSERT_TRUE (knob.valueLabel.isBeingEdited());
        ui.typeAndReturn (typed);
        ASSERT_TRUE (qvtest::deliverPostedMessages());
        EXPECT_EQ (knob.valueLabel.getText(), "0.40") << typed;
    }

    ui.doubleClick (knob, qvtest::UiDriver::centreOf (knob));
    ui.typeAndReturn ("0.6");
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    EXPECT_EQ (window.log, (std::vector<std::string> { "0.60" }));

    ui.move (window, { 5.0f, 250.0f });
    EXPECT_FALSE (knob.valueLabel.isVisible());
    EXPECT_FALSE (window.resolution.valueLabel.isShowing()) << "a knob that is not editable has no read-out";
}

TEST_F (AnalyserKnob, ScaleShowsSmallDotsOnlyOnContinuousKnobsAndLongCaptionsOverhang)
{
    // Finds the strongest alpha where small dot 4 would be: 4 / 40 = 0.1 of the 270 degree sweep,
    // 27 degrees past the start. RESOLUTION has its labels a quarter of the sweep apart, so no
    // large dot lies there.
    const auto dotAlphaBetweenLabels = [] (HRN_FFT_RotarySlider& knob)
    {
        // The small dot i = 4 of 40 lies on the scale's circle, between the large dots.
        auto& look = knob.lookAndFeel;
        const auto angle = knob.getRotaryParameters().startAngleRadians + 0.1f * 1.5f * juce::MathConstants<float>::pi;
        const auto radius = 6.0f * look.k + look.discRadius;
        const auto x = juce::roundToInt (look.centre + radius * std::sin (angle) - 0.5f);
        const auto y = juce::roundToInt (look.centre - radius * std::cos (angle) - 0.5f);
        int best = 0;

        for (int dy = 0; dy <= 1; ++dy)
            for (int dx = 0; dx <= 1; ++dx)
                best = juce::jmax (best, (int) look.scaleImage.getPixelAt (x + dx, y + dy).getAlpha());

        return best;
    };

    EXPECT_GT (dotAlphaBetweenLabels (window.speed), 40);
    EXPECT_EQ (dotAlphaBetweenLabels (window.resolution), 0);
    EXPECT_EQ (window.resolution.lookAndFeel.labelHitPaths.size(), 5u);

    // "RESOLUTION" has 6 characters or more: 20 px more on each side; "SPEED" sits over the knob.
    EXPECT_EQ (window.resolution.captionLabel.getBounds(), juce::Rectangle<int> (280, 45, 115, 20));
    EXPECT_EQ (window.speed.captionLabel.getBounds(), juce::Rectangle<int> (100, 45, 75, 20));
}

TEST_F (AnalyserKnob, ScaleLabelsSitAroundTheKnobAtTheirDistances)
{
    struct Row { int index; juce::Rectangle<int> bounds; juce::Justification justification; };

    // Knob at (300, 80), 75 wide: centre (337.5, 117.5), half width 37.5, labels 40 × 18.
    const Row rows[] = {
        { 0, { 283, 142, 40, 18 }, juce::Justification::centredRight },     // 1.3 half widths out at 7:30
        { 1, { 274, 90, 40, 18 },  juce::Justification::centred },          // 1.25 at 10:07
        { 2, { 317, 65, 40, 18 },  juce::Justification::centred },          // 1.15 at 12
        { 3, { 360, 90, 40, 18 },  juce::Justification::centred },
        { 4, { 351, 142, 40, 18 }, juce::Justification::centredLeft },
    };

    for (auto& row : rows)
    {
        auto* label = window.resolution.scaleLabels[row.index];
        EXPECT_EQ (label->getBounds(), row.bounds) << row.index;
        EXPECT_EQ (label->getJustificationType().getFlags(), row.justification.getFlags()) << row.index;
    }
}

//==============================================================================
TEST (AnalyserButtons, ImageButtonsShowOnlyTheirPictureAndTextButtonsTheirText)
{
    HRN_FFT_Button plain, pictured;
    plain.setButtonText ("Freeze");
    pictured.drawFunction = [] (juce::Image& image, int w, int h, juce::Colour)
    {
        image = juce::Image (juce::Image::ARGB, 2 * w, 2 * h, true);
        juce::Graphics (image).fillAll (juce::Colours::red);
    };

    for (auto* b : { &plain, &pictured })
    {
        b->setBounds (0, 0, 40, 20);
        // Both are switched on so that the toggle background would show: white laid over the
        // picture would lift green and blue above zero in the red pixel.
        b->setToggleState (true, juce::dontSendNotification);
    }

    const auto plainShot = plain.createComponentSnapshot (plain.getLocalBounds());
    const auto picturedShot = pictured.createComponentSnapshot (pictured.getLocalBounds());

    EXPECT_TRUE (pictured.imageReady);
    EXPECT_EQ (picturedShot.getPixelAt (20, 10).getARGB(), 0xffff0000u);
    // The rounded background: white at 0x26 while on; the corner stays clear.
    EXPECT_EQ (plainShot.getPixelAt (3, 18).getAlpha(), 0x26);
    EXPECT_EQ (plainShot.getPixelAt (0, 0).getAlpha(), 0);
}

TEST (AnalyserButtons, PowerButtonLightsItsLampWhenOnAndGlowsFullyWhileHeld)
{
    HRN_FFT_MainButton power;
    power.setBounds (0, 0, 70, 70);
    ASSERT_EQ (power.baseImage.getWidth(), 70);

    struct Look { juce::Colour capCentre, innerDiscEdge; };

    // Calling paintButton() directly shows the pressed look without a mouse, on a fresh clear
    // image for each state. The second pixel is 18 px above the centre, beyond the cap's radius of
    // 9.5 and within the disc's 20.5.
    const auto look = [&power] (bool on, bool down)
    {
        power.setToggleState (on, juce::dontSendNotification);
        juce::Image shot (juce::Image::ARGB, 70, 70, true);
        juce::Graphics g (shot);
        power.paintButton (g, false, down);
        // The cap is round(0.314286 * 62) = 19 px wide; the inner disc 41 px.
        return Look { shot.getPixelAt (35, 35), shot.getPixelAt (35, 35 - 18) };
    };

    // The held look is painted with the toggle state off, so its lit cap comes from the press
    // alone. A stronger glow darkens the disc at this pixel, so brightness falls from off to on to
    // held.
    const auto off = look (false, false), on = look (true, false), held = look (false, true);

    EXPECT_LT (off.capCentre.getRed(), 0x40);                       // the dark cap
    EXPECT_GT (on.capCentre.getRed(), 0xe0);                        // the red lamp
    EXPECT_LT (on.capCentre.getGreen(), 0x60);
    EXPECT_EQ (held.capCentre, on.capCentre);
    EXPECT_LT (held.innerDiscEdge.getBrightness(), on.innerDiscEdge.getBrightness());   // glow at 1 against 0.75
    EXPECT_LT (on.innerDiscEdge.getBrightness(), off.innerDiscEdge.getBrightness());
}
