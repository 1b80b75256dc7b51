#include <gtest/gtest.h>

#include "EditorHarness.h"
#include "MessageLoop.h"
#include "XScreen.h"

using namespace ParamData;

// The plug-in window under the display's one pointer, moved through the X server
// as a user moves it, with other programs' windows opening over it.
namespace
{
const juce::Point<int> awayFromEveryWindow { 1900, 1070 };

juce::var valueOf (qvtest::EditorHarness& window, int id) { return window.registry().getNonAutomatableParamValue (id); }
} // namespace

TEST (EditorUnderThePointer, AHoverEndsWhenAnotherWindowOpensUnderThePointer)
{
    qvtest::XScreen screen;

    if (! screen.isAvailable())
        GTEST_SKIP() << "no X display with the XTest extension";

    screen.moveTo (awayFromEveryWindow);
    qvtest::EditorHarness window;
    auto& editor = window.editor();
    window.setValue (analyserOnOff, true);
    window.registry().setParamValue (nullptr, hpfEngage, 1.0f);

    auto& chart = editor.chartView.chartPanel;
    auto& hpfKnob = editor.mainView.digitalFilterPanel.hpfKnob;
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return chart.isShowing() && chart.getHandle (hpfHandle) != nullptr; }));

    for (int round = 0; round < 2; ++round)
    {
        // The user points at the chart's HPF handle: the HPF knob shows its value.
        const auto handle = chart.localPointToGlobal (chart.getHandle (hpfHandle)->bounds.getCentre()).roundToInt();
        screen.moveTo (handle);
        ASSERT_TRUE (qvtest::pumpUntil ([&] { return hpfKnob.valueLabel.isVisible(); }, 5000)) << round;
        EXPECT_EQ ((int) valueOf (window, mouseOverFilter), (int) hpfHandle) << round;
        EXPECT_TRUE ((bool) valueOf (window, mouseOverEditor)) << round;

        {
            // Another program opens a window under the pointer: the value and the
            // handle's highlight go, as when the pointer leaves the window.
            qvtest::XScreen::OtherWindow other (screen, juce::Rectangle<int> (60, 60).withCentre (handle));
            EXPECT_TRUE (qvtest::pumpUntil ([&] { return ! hpfKnob.valueLabel.isVisible(); }, 5000))
                << round << ": the value stays on screen";
            EXPECT_EQ ((int) valueOf (window, mouseOverFilter), (int) noHandle) << round;
            EXPECT_FALSE ((bool) valueOf (window, mouseOverChart)) << round;
            EXPECT_FALSE ((bool) valueOf (window, mouseOverEditor)) << round;
        }

        // The window closes and the pointer is over the handle again.
        screen.moveTo (handle.translated (1, 0));
        EXPECT_TRUE (qvtest::pumpUntil ([&] { return hpfKnob.valueLabel.isVisible(); }, 5000)) << round << ": back over the handle";
        screen.moveTo (awayFromEveryWindow);
        EXPECT_TRUE (qvtest::pumpUntil ([&] { return ! hpfKnob.valueLabel.isVisible(); }, 5000)) << round;
    }
}
