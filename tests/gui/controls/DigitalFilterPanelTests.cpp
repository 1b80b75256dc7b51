/*
 * Turns, clicks, wheels and types into the HPF and LPF knobs of the digital filter panel inside a
 * full editor, and checks the registry writes, the value labels, the painted arcs and the hover
 * messages. Mouse input goes from the UiDriver to a knob, the knob writes to the registry, and its
 * label follows the registry value. Parameter 10 is the HPF frequency and 14 the LPF frequency.
 */
#include <gtest/gtest.h>

#include "EditorHarness.h"
#include "MessageLoop.h"
#include "RegistryRecorder.h"
#include "UiDriver.h"
#include "gui/controls/HRNq_FilterSlider.h"

using namespace ParamData;
using Log = std::vector<std::string>;

namespace
{
const juce::ModifierKeys command (juce::ModifierKeys::commandModifier);

struct DigitalFilters : ::testing::Test
{
    /** A pixel of the window, in the design units of the filter panel (180 × 177). */
    juce::Colour pixelOfPanel (float x, float y)
    {
        auto& editor = harness.editor();
        const auto shot = editor.createComponentSnapshot (editor.getLocalBounds());
        // One design unit is two pixels in the panel's own space, so (51.5, 40) becomes (103, 80)
        // there before getLocalPoint carries it into the editor, where the snapshot is read.
        const auto at = editor.getLocalPoint (&filters, juce::Point<float> (x * 2.0f, y * 2.0f)).roundToInt();
        return shot.getPixelAt (at.x, at.y);
    }

    qvtest::EditorHarness harness;
    HRNqParamsManager& registry = harness.registry();
    HRNq_DigitalHpfPanel& filters = harness.frontPanel().digitalFilterPanel;
    qvtest::UiDriver ui { harness.editor() };
};

// One press, one drag event and a release. The distance is subtracted because y grows downwards,
// and the release is where the drag ended, so it adds no travel.
void dragUp (qvtest::UiDriver& ui, juce::Component& knob, float distance, juce::ModifierKeys keys = {})
{
    const auto centre = qvtest::UiDriver::centreOf (knob);
    ui.press (knob, centre, keys);
    ui.drag (knob, centre.translated (0.0f, -distance), keys);
    ui.release (knob, centre.translated (0.0f, -distance), keys);
}

// The double click opens the label's editor. Messages still waiting after Return are delivered
// here, so a caller can read the registry and the label at once.
void typeInto (qvtest::UiDriver& ui, HRNq_Slider& knob, const juce::String& text)
{
    ui.doubleClick (knob, qvtest::UiDriver::centreOf (knob));
    ui.typeAndReturn (text);
    EXPECT_TRUE (qvtest::deliverPostedMessages());
}
} // namespace

TEST_F (DigitalFilters, KnobsDriveTheirFrequencies)
{
    struct Row { const char* name; HRNq_Slider& knob; float start; std::function<void()> action; Log expected; };
    // The LPF runs evenly from 1000 to 20000 Hz, so 50 of 500 pixels give 1000 + 0.1 × 19000 =
    // 2900, and the wheel notch takes 0.0375 × 19000 = 712.5 off 20000. The HPF scale is uneven:
    // half its travel gives 100 Hz, not 135, and it stops at 250 however far the drag goes. In the
    // typed rows the two clicks log an empty begin and end each, and the value follows without a
    // gesture; a word without a number writes nothing.
    const Row rows[] = {
        // Half of the 500 pixels that cover the travel: 100 Hz sits at the middle of the HPF knob.
        { "HPF half the travel", filters.hpfKnob, 20.0f, [&] { dragUp (ui, filters.hpfKnob, 250.0f); }, { "begin 10", "set 10 100", "end 10" } },
        { "HPF whole travel and more", filters.hpfKnob, 20.0f, [&] { dragUp (ui, filters.hpfKnob, 600.0f); }, { "begin 10", "set 10 250", "end 10" } },
        { "HPF reset click", filters.hpfKnob, 150.0f, [&] { ui.click (filters.hpfKnob, qvtest::UiDriver::centreOf (filters.hpfKnob), command); },
          { "begin 10", "set 10 20", "end 10" } },
        { "LPF a tenth of the travel", filters.lpfKnob, 1000.0f, [&] { dragUp (ui, filters.lpfKnob, 50.0f); }, { "begin 14", "set 14 2900", "end 14" } },
        { "LPF reset click", filters.lpfKnob, 5000.0f, [&] { ui.click (filters.lpfKnob, qvtest::UiDriver::centreOf (filters.lpfKnob), command); },
          { "begin 14", "set 14 20000", "end 14" } },
        { "LPF wheel notch down", filters.lpfKnob, 20000.0f, [&] { ui.wheel (filters.lpfKnob, qvtest::UiDriver::centreOf (filters.lpfKnob), -0.25f); },
          { "begin 14", "set 14 19287.5", "end 14" } },
        { "HPF typed value", filters.hpfKnob, 20.0f, [&] { typeInto (ui, filters.hpfKnob, "120hz"); },
          { "begin 10", "end 10", "begin 10", "end 10", "set 10 120" } },
        { "HPF typed value with blanks", filters.hpfKnob, 20.0f, [&] { typeInto (ui, filters.hpfKnob, " 120 Hz "); },
          { "begin 10", "end 10", "begin 10", "end 10", "set 10 120" } },
        { "HPF typed word", filters.hpfKnob, 80.0f, [&] { typeInto (ui, filters.hpfKnob, "treble"); },
          { "begin 10", "end 10", "begin 10", "end 10" } },
    };

    for (auto& row : rows)
    {
        registry.setParamValue (nullptr, row.knob.paramId, row.start);
        // Both frequencies are watched, so a knob that wrote to the other filter would be caught.
        qvtest::RegistryRecorder recorder (registry, { hpfFrequency, lpfFrequency });

        row.action();

        EXPECT_EQ (recorder.log, row.expected) << row.name;
        // The label must match the registry, so after the refused word it has to read 80.0 Hz
        // again.
        EXPECT_EQ (row.knob.valueLabel.getText(), HRNq_FilterSlider::frequencyText (registry.getParamValue (row.knob.paramId))) << row.name;
        // Closes an editor the row may have left open, dropping its text, before the next row
        // begins.
        row.knob.valueLabel.hideEditor (true);
    }
}

TEST_F (DigitalFilters, FrequenciesReadInHertzBelowAKilohertzAndInKilohertzAbove)
{
    struct Row { double hz; const char* text; };
    // The unit is chosen from the unrounded value and the decimal is rounded afterwards: 999.99
    // stays in hertz and reads 1000.0 Hz, while 1000 reads 1.0 kHz.
    const Row rows[] = {
        { 20.0, "20.0 Hz" }, { 100.0, "100.0 Hz" }, { 999.99, "1000.0 Hz" }, { 1000.0, "1.0 kHz" },
        { 6300.0, "6.3 kHz" }, { 20000.0, "20.0 kHz" },
    };

    for (auto& row : rows)
        EXPECT_EQ (HRNq_FilterSlider::frequencyText (row.hz), row.text) << row.hz;

    registry.setParamValue (nullptr, lpfFrequency, 1000.0f);
    EXPECT_EQ (filters.lpfKnob.valueLabel.getText(), "1.0 kHz");
}

TEST_F (DigitalFilters, SwitchingAFilterOffDimsOnlyItsValueArc)
{
    // Both knobs stand at their maximum, so that the value arc runs past the point sampled above
    // the knob's middle.
    registry.setParamValue (nullptr, hpfFrequency, 250.0f);
    registry.setParamValue (nullptr, lpfFrequency, 20000.0f);
    registry.setParamValue (nullptr, lpfEngage, 1.0f);

    // On the value arc at the top of the HPF knob (its middle lies 30.5 units below), and on the LPF's.
    const auto arcRed = [&] (float x) { return pixelOfPanel (x, 75.5f - 31.25f * 80.0f / 90.0f).getRed(); };
    const auto hpfX = 51.5f, lpfX = 128.5f;

    registry.setParamValue (nullptr, hpfEngage, 1.0f);
    const auto hpfLit = arcRed (hpfX);
    EXPECT_FALSE (filters.hpfKnob.filterOff);

    registry.setParamValue (nullptr, hpfEngage, 0.0f);
    EXPECT_TRUE (filters.hpfKnob.filterOff);
    EXPECT_FALSE (filters.lpfKnob.filterOff);
    // The HPF arc has to lose more than 60 levels of red, while the LPF arc may fall less than 10
    // short of the lit value. The subtraction is done in int, so a low byte can't wrap.
    EXPECT_LT (arcRed (hpfX), hpfLit - 60);
    EXPECT_GT (arcRed (lpfX), hpfLit - 10);

    registry.setParamValue (nullptr, hpfEngage, 1.0f);
    EXPECT_NEAR (arcRed (hpfX), hpfLit, 2);
}

TEST_F (DigitalFilters, BothKnobsTurnOneSharedFace)
{
    auto& look = filters.filterLaf;
    ASSERT_EQ (look.spinTurns.size(), 2u);

    // 50 pixels make a quarter turn on either knob, and both add to entry 0: 0.25, then 0.5.
    dragUp (ui, filters.hpfKnob, 50.0f);
    EXPECT_FLOAT_EQ (look.spinTurns[0], 0.25f);

    // The LPF knob starts from the turn the HPF knob left.
    dragUp (ui, filters.lpfKnob, 50.0f);
    EXPECT_FLOAT_EQ (look.spinTurns[0], 0.5f);
    EXPECT_FLOAT_EQ (look.spinTurns[1], 0.0f);
}

TEST_F (DigitalFilters, HoverPublishesTheBandAndShowsTheValue)
{
    qvtest::RegistryRecorder recorder (registry, {}, { automatableParamId, mouseOverParam, mouseOverFilter });
    // Parks the mouse away from the knobs and drops what that logs, so that the next log holds the
    // hover alone.
    ui.move (harness.editor(), { 5.0f, 200.0f });
    recorder.take();

    ui.move (filters.lpfKnob, qvtest::UiDriver::centreOf (filters.lpfKnob));
    EXPECT_EQ (recorder.take(), (Log { "na 42 14", "na 12 8192", "na 9 2" }));
    EXPECT_TRUE (filters.lpfKnob.valueLabel.isVisible());

    // The chart pointing at the HPF band shows its knob's value.
    harness.setValue (mouseOverParam, 0x80400);
    // 0x80400 is 525312, the value the chart writes when the mouse is near its HPF disc. It wins
    // over the real hover: the mouse is still on the LPF knob, whose label goes away.
    EXPECT_TRUE (filters.hpfKnob.valueLabel.isVisible());
    EXPECT_FALSE (filters.lpfKnob.valueLabel.isVisible());
}
