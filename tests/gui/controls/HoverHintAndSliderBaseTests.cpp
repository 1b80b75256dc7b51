/*
 * Moves a simulated pointer over a small window and checks two things: which hover ids the hint
 * components publish to the registry, and how the slider base treats its reset modifier and double
 * clicks. The window is really shown on the desktop, because the driver's events need a visible
 * target. A hint component writes its id on entry and -1 on exit, into whichever non-automatable
 * parameter it was bound to.
 */
#include <gtest/gtest.h>

#include <qv_gui/qv_gui.h>

#include "core/HRNqPluginInstance.h"
#include "MessageLoop.h"
#include "RegistryRecorder.h"
#include "UiDriver.h"

using Log = std::vector<std::string>;

namespace
{
using HintedComponent = juce::Qv_ComponentWithHint<juce::Component>;

/** A window with two bound controls, one unbound and a framework-dragged slider. */
struct HintWindow : juce::Component
{
    // The meter gets no binding on purpose; it is the control that must stay silent. The slider
    // spans 10 to 110 over 200 pixels, so the middle at x = 100 stands for 60.
    explicit HintWindow (HRNqParamsManager& registry)
    {
        button.setHintParamId (registry, ParamData::automatableParamId, 5);
        menuSwitch.setHintParamId (registry, ParamData::nonAutomatableParamId, 30);

        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider.setRange (10.0, 110.0);
        slider.setValue (60.0);

        for (auto* c : std::initializer_list<juce::Component*> { &button, &menuSwitch, &meter, &slider })
            addAndMakeVisible (c);

        button.setBounds (0, 0, 50, 50);
        menuSwitch.setBounds (60, 0, 50, 50);
        meter.setBounds (120, 0, 50, 50);
        slider.setBounds (0, 100, 200, 30);

        setBounds (0, 0, 220, 150);
        addToDesktop (0);
        setVisible (true);
        // Events sent before the window is showing could miss their targets, so construction waits
        // for it and then empties the message queue.
        EXPECT_TRUE (qvtest::pumpUntil ([this] { return isShowing(); }));
        EXPECT_TRUE (qvtest::deliverPostedMessages());
    }

    // Takes the window off the desktop while its child controls still exist.
    ~HintWindow() override { removeFromDesktop(); }

    HintedComponent button, menuSwitch, meter;
    juce::QvSlider slider;
};

struct HoverHint : ::testing::Test
{
    // The declaration order matters: the window needs the registry, the driver needs the window,
    // and destruction runs the other way round.
    HRNqPluginInstance processor;
    HRNqParamsManager& registry = processor.getParamsManager();
    HintWindow window { registry };
    qvtest::UiDriver ui { window };
    qvtest::RegistryRecorder recorder { registry, {}, { ParamData::automatableParamId, ParamData::nonAutomatableParamId } };
};
} // namespace

TEST_F (HoverHint, PointerPathPublishesWhatIsUnderIt)
{
    // (200, 60) lies right of the meter and above the slider, so no control is under the pointer.
    ui.move (window, { 200, 60 });
    recorder.take();

    ui.move (window.button, { 25, 25 });
    EXPECT_EQ (recorder.take(), (Log { "na 42 5" }));

    // Between two controls the value passes through -1.
    ui.move (window.menuSwitch, { 25, 25 });
    EXPECT_EQ (recorder.take(), (Log { "na 42 -1", "na 43 30" }));

    // An unbound control writes nothing on entering or leaving.
    ui.move (window.meter, { 25, 25 });
    EXPECT_EQ (recorder.take(), (Log { "na 43 -1" }));
    ui.move (window, { 200, 60 });
    EXPECT_TRUE (recorder.take().empty());

    ui.move (window.button, { 25, 25 });
    // Checks the stored type as well, since a value kept as a double or as text could still print
    // as 5.
    EXPECT_TRUE (registry.getNonAutomatableParamValue (ParamData::automatableParamId).isInt());
}

TEST_F (HoverHint, ALaterBindingReplacesTheFirst)
{
    // The button was bound to the other parameter with id 5; neither entering nor leaving may
    // write there any more.
    window.button.setHintParamId (registry, ParamData::nonAutomatableParamId, 47);
    ui.move (window, { 200, 60 });
    recorder.take();

    ui.move (window.button, { 25, 25 });
    ui.move (window, { 200, 60 });

    EXPECT_EQ (recorder.take(), (Log { "na 43 47", "na 43 -1" }));
}

//==============================================================================
TEST_F (HoverHint, SliderBaseHoldsTheResetValueWhileItsModifierIsHeld)
{
    const auto command = juce::ModifierKeys (juce::ModifierKeys::commandModifier);
    auto& slider = window.slider;
    slider.setDoubleClickReturnValue (true, 35.0);

    // Command held from the press: the framework's drag sits on the return value.
    ui.move (slider, { 150, 15 }, command);
    ui.press (slider, { 150, 15 }, command);
    ui.drag (slider, { 160, 15 }, command);
    EXPECT_DOUBLE_EQ (slider.getValue(), 35.0);

    // Let go of command mid-drag: the value follows the mouse again.
    ui.setKeyModifiers ({});
    ui.drag (slider, { 100, 15 });
    // The tolerance of 1 leaves room for the slider's own inset at the ends of its track.
    EXPECT_NEAR (slider.getValue(), 60.0, 1.0);
    ui.release (slider, { 100, 15 });

    // Entering with command down sets the held state; leaving clears it even with command still down.
    ui.move (window, { 200, 60 });
    ui.move (slider, { 50, 15 }, command);
    EXPECT_TRUE (slider.resetModifierHeld);
    ui.move (window, { 200, 60 }, command);
    EXPECT_FALSE (slider.resetModifierHeld);
}

TEST_F (HoverHint, SliderBaseIgnoresDoubleClicks)
{
    auto& slider = window.slider;
    slider.setDoubleClickReturnValue (true, 35.0);
    slider.setValue (80.0);

    // x = 140 stands for about 80, the value already set, so the clicks themselves hardly move the
    // slider and a jump to 35 could come just from the double click.
    ui.doubleClick (slider, slider.getLocalBounds().toFloat().getCentre().withX (140.0f));

    EXPECT_NE (slider.getValue(), 35.0);
}
