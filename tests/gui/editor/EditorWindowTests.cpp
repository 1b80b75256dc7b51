/*
 * Checks the plug-in window as a whole against one harness per test: its size, where its parts
 * sit, how it tracks the pointer, what it tells the host, and how it rests while hidden. The tests
 * write values into the registry through the harness and then read the result back from the
 * editor's components, so control runs from registry to editor to layout. Pointer tests drive
 * synthetic moves and compare the logged changes of one registry value. The two hiding tests at
 * the end need real desktop windows and a running message loop, and wait on conditions with
 * timeouts because the window learns of its host's state only after a delay.
 */
#include <gtest/gtest.h>

#include "EditorHarness.h"
#include "MessageLoop.h"
#include "RegistryRecorder.h"
#include "RepaintRecorder.h"
#include "UiDriver.h"

using namespace ParamData;
using Log = std::vector<std::string>;

namespace
{
// One combination of the switches that decide the window's height. Tables fill it by position, so
// the order of the fields matters: { true, true, 2, false } is strip and analyser on, tallest
// chart, no hint bar.
struct Panels
{
    // The strip adds 90 to the design height of 222. The analyser adds an amount that depends on
    // the next field.
    bool strip, analyser;
    // A step from 0 to 2, not pixels: the chart view is 197, 295.5 or 394 high at scale 1. It has
    // no effect on the window while the analyser is off.
    int analyserHeight;
    // The hint bar adds 40 at the bottom.
    bool hints;
};

// Writes all four switches each time, so a table row inherits no panel from the row before it. The
// scale is left alone and carries over until a test sets it.
void show (qvtest::EditorHarness& window, Panels panels)
{
    window.setValue (snapshotVisible, panels.strip);
    window.setValue (analyserOnOff, panels.analyser);
    // The first argument is the registry's id and the second the field of the same name; inside
    // this function only the qualified one is the requested step.
    window.setValue (analyserHeight, panels.analyserHeight);
    window.setValue (hintsVisible, panels.hints);
}

/** Where a component ends up in the window, after every transform on the way. */
juce::Rectangle<int> inWindow (HRNqAudioProcessorEditor& editor, juce::Component& c)
{
    // The local bounds start at 0, 0 in the component's own units, so the whole position comes
    // from the parents and transforms passed on the way up. Plain getBounds() would miss the scale
    // set on the panel.
    return editor.getLocalArea (&c, c.getLocalBounds());
}

// Compares the four edges instead of position and size, so a right or bottom edge that drifts is
// caught even when the width looks right. The default tolerance of one pixel leaves room for
// half-pixel design values that land on whole pixels.
bool within (juce::Rectangle<int> actual, juce::Rectangle<float> expected, float tolerance = 1.0f)
{
    return std::abs ((float) actual.getX() - expected.getX()) <= tolerance
        && std::abs ((float) actual.getY() - expected.getY()) <= tolerance
        && std::abs ((float) actual.getRight() - expected.getRight()) <= tolerance
        && std::abs ((float) actual.getBottom() - expected.getBottom()) <= tolerance;
}
} // namespace

//==============================================================================
TEST (EditorWindow, SizeFollowsScaleAndShownPanels)
{
    qvtest::EditorHarness window (false);
    auto& editor = window.editor();

    // The expected layout state counts the combinations: 1 for none, 2 for the strip, 3 to 5 for
    // the analyser at each height, 6 to 8 for both, and 8 more with the hint bar. Strip, analyser
    // at height 2 and hints give 8 + 8 = 16.
    struct Row { double scale; Panels panels; int width, height, layoutState; };
    // Heights are summed in design units, then scaled and rounded once. With the analyser at
    // height 1 the sum is 222 + 295.5 = 517.5, which gives 518 at scale 1 and 388 (from 388.125)
    // at scale 0.75.
    const Row rows[] = {
        { 1.0,  { false, false, 0, false }, 1332, 222, 1 },
        { 1.0,  { true, false, 0, false },  1332, 312, 2 },
        { 1.0,  { false, true, 0, false },  1332, 419, 3 },
        { 1.0,  { false, true, 1, false },  1332, 518, 4 },
        { 1.0,  { true, true, 2, false },   1332, 706, 8 },
        { 1.0,  { false, false, 2, true },  1332, 262, 9 },    // the analyser height counts only while it is on
        { 1.0,  { true, true, 2, true },    1332, 746, 16 },
        { 0.75, { false, true, 1, false },  999, 388, 4 },
        { 1.5,  { false, true, 0, true },   1998, 688, 11 },
        { 2.0,  { true, true, 2, true },    2664, 1492, 16 },
        { 0.5,  { true, false, 0, true },   666, 176, 10 },
    };

    for (auto& row : rows)
    {
        // One window serves all rows, so each row also tests the change from the previous size and
        // not just a fresh layout.
        show (window, row.panels);
        window.setValue (scaleFactor, row.scale);

        EXPECT_EQ (editor.getWidth(), row.width) << row.scale << " / " << row.layoutState;
        EXPECT_EQ (editor.getHeight(), row.height) << row.scale << " / " << row.layoutState;
        EXPECT_EQ (editor.getLayoutState(), row.layoutState);
    }
}

TEST (EditorWindow, ScaleIsKeptWithinHalfAndDoubleAndMustBeANumber)
{
    qvtest::EditorHarness window (false);
    auto& editor = window.editor();
    show (window, { false, false, 0, false });

    // The request is a var because the registry value is untyped here and can carry doubles that
    // are no usable scale.
    struct Row { juce::var requested; float used; int width; };
    // The order of the rows matters: a request that is not finite keeps the scale of the row
    // before. NaN follows -3.0 and so stays at 0.5, while infinity follows 1.0 and stays there
    // instead of being limited to 2.0.
    const Row rows[] = {
        { 1.25, 1.25f, 1665 },
        { 2.5, 2.0f, 2664 },
        { 0.0, 0.5f, 666 },
        { -3.0, 0.5f, 666 },
        { std::numeric_limits<double>::quiet_NaN(), 0.5f, 666 },        // not a number: the scale stays
        { 1.0, 1.0f, 1332 },
        { std::numeric_limits<double>::infinity(), 1.0f, 1332 },
    };

    for (auto& row : rows)
    {
        window.setValue (scaleFactor, row.requested);

        EXPECT_FLOAT_EQ (editor.getScale(), row.used) << row.requested.toString();
        EXPECT_EQ (editor.getWidth(), row.width) << row.requested.toString();
        // Menu bar and front panel are laid out at twice the design size and shrunk by a
        // transform, so scale 1 means a factor of 0.5 and scale 2 means 1.0.
        EXPECT_EQ (editor.mainView.getTransform(), juce::AffineTransform::scale (0.5f * row.used)) << row.requested.toString();
        EXPECT_EQ (editor.menuBar.getTransform(), juce::AffineTransform::scale (0.5f * row.used));
        // The parameter must hold the scale in use, not the one asked for: after a request of 2.5
        // it reads 2.0. Otherwise the stored value and the window would disagree.
        EXPECT_DOUBLE_EQ ((double) editor.editorParams[editor.guiScaleParamId]->value, (double) row.used);
    }
}

TEST (EditorWindow, AWidthChangeAloneResizesTheWindow)
{
    qvtest::EditorHarness window (false);
    show (window, { false, false, 0, false });

    // 222 × 1.002 still rounds to 222, while the width becomes 1335.
    window.setValue (scaleFactor, 1.002);

    // The unchanged height is the point of the test: an update that compared heights alone would
    // see nothing to do and leave the width at 1332.
    EXPECT_EQ (window.editor().getHeight(), 222);
    EXPECT_EQ (window.editor().getWidth(), 1335);
}

TEST (EditorWindow, AnalyserHeightOutOfRangeSizesAndLaysOutAlike)
{
    qvtest::EditorHarness window (false);
    auto& editor = window.editor();

    // 7 is treated as 2 and -2 as 0, giving 222 + 394 = 616 and 222 + 197 = 419. The last pair
    // sets a valid 2 after the low value, to show that the step still works normally.
    for (auto [value, height] : { std::pair { 7, 616 }, { -2, 419 }, { 2, 616 } })
    {
        show (window, { false, true, value, false });

        EXPECT_EQ (editor.getHeight(), height) << value;
        // The window's height and the chart's bounds must limit the step in the same way; if just
        // one of them did, the chart would end short of the window's edge or run past it.
        EXPECT_EQ (editor.chartView.getBottom(), editor.getHeight()) << value;    // no gap under the chart
    }
}

TEST (EditorWindow, ComponentsSitWhereTheDesignPutsThemAtEveryScale)
{
    qvtest::EditorHarness window (false);
    auto& editor = window.editor();
    auto& panel = editor.mainView;
    show (window, { true, true, 1, true });
    const auto height = 222.0f + 90.0f + 295.5f + 40.0f;

    // Design bounds at scale 1; the front panel lies under the menu bar and the open snapshot strip.
    struct Row { const char* name; juce::Component& component; juce::Rectangle<float> design; };
    // Converts front-panel coordinates to window coordinates. The 115 is the menu bar's 25 plus
    // the strip's 90, so it holds only while the strip is open, as it is throughout this test.
    const auto onPanel = [] (float x, float y, float w, float h) { return juce::Rectangle<float> (x, y + 115.0f, w, h); };
    // Each row keeps a reference to its component, so the same table can be measured again after
    // the scale changes. Stacked parts meet edge to edge: the front panel ends at 115 + 197 = 312,
    // where the chart begins, and the chart ends at 607.5, where the hint bar begins.
    const Row rows[] = {
        { "menu bar", editor.menuBar, { 0, 0, 1332, 25 } },
        { "snapshot strip", editor.snapshotsPanel, { 0, 25, 1332, 90 } },
        { "front panel", panel, { 0, 115, 1332, 197 } },
        { "chart view", editor.chartView, { 0, 312, 1332, 295.5f } },
        { "hint bar", editor.hintBar, { 0, height - 40.0f, 1332, 40 } },
        { "resize corner", editor.resizeCorner, { 1332 - 18, height - 18.0f, 18, 18 } },
        { "input meter", panel.inputMeter, onPanel (10, 10, 35, 177) },
        { "output meter", panel.outputMeter, onPanel (1287, 10, 35, 177) },
        { "ENGAGE", panel.engageButton, onPanel (135, 133, 20, 37.5f) },
        { "LO Hz", panel.loHzSwitch, onPanel (250, 133, 85.5f, 37.5f) },
        { "HI BOOST KHz", panel.hiBoostKhzSwitch, onPanel (544, 133, 220.5f, 37.5f) },
        { "HI CUT KHz", panel.hiCutKhzSwitch, onPanel (772, 133, 63, 37.5f) },
        { "LO BOOST", panel.loBoostKnob, onPanel (85, 8.5f, 117, 117) },
        { "LO CUT", panel.loCutKnob, onPanel (235, 8.5f, 117, 117) },
        { "HI BOOST CURVE", panel.hiBoostCurveKnob, onPanel (415, 63.5f, 117, 117) },
        { "HI BOOST", panel.hiBoostKnob, onPanel (595, 8.5f, 117, 117) },
        { "HI CUT", panel.hiCutKnob, onPanel (745, 8.5f, 117, 117) },
        { "GAIN", panel.gainKnob, onPanel (885, 60, 117, 117) },
        { "THD", panel.thdFader, onPanel (1016, 58, 75, 65) },
        { "MAKEUP", panel.makeupFader, onPanel (1016, 128, 75, 65) },
        { "digital filter", panel.digitalFilterPanel, onPanel (1097, 10, 180, 177) },
        { "maker logo", panel.makerLogo, onPanel (378, 15, 194, 194 * QvLogoComponent::getHeightPerWidth()) },
        { "product lettering", panel.productLogo, onPanel (870, 20, 148, 46) },
        { "limited-edition badge", panel.limitedEditionBadge, onPanel (1003, 15, 95, 45) },
        { "LO BOOST caption", panel.loBoostKnob.caption, onPanel (45.5f, 59.5f, 47.5f, 20) },
        { "GAIN value", panel.gainKnob.valueLabel, onPanel (914, 162, 58.5f, 20) },
        { "narrow curve", *panel.hiBoostCurveKnob.narrowPictogram, onPanel (410, 63.5f + 102.5f, 30, 17) },
        { "wide curve", *panel.hiBoostCurveKnob.widePictogram, onPanel (506, 63.5f + 102.5f, 30, 17) },
        { "ENGAGE lamp", *panel.engageButton.lightDiode, onPanel (137.5f, 133, 15, 15) },
        { "ENGAGE caption", panel.engageButton.descrLabel, onPanel (123.5f, 172, 43, 11) },
        { "LO Hz label 20", *panel.loHzSwitch.diodeLabels[0], onPanel (247.5f, 133 - 12, 30, 13) },
        { "THD value", panel.thdFader.valueLabel, onPanel (1024, 106, 58.5f, 20) },
        { "HPF knob", panel.digitalFilterPanel.hpfKnob, onPanel (1097 + 11.5f, 10 + 35.5f, 80, 80) },
        { "LPF knob", panel.digitalFilterPanel.lpfKnob, onPanel (1097 + 88.5f, 10 + 35.5f, 80, 80) },
        { "HPF slope", panel.digitalFilterPanel.hpfSlope, onPanel (1097 + 20, 10 + 123, 63, 37.5f) },
        { "LPF slope", panel.digitalFilterPanel.lpfSlope, onPanel (1097 + 97, 10 + 123, 63, 37.5f) },
        { "HPF value", panel.digitalFilterPanel.hpfKnob.valueLabel, onPanel (1097 + 17.5f, 10 + 104.5f, 68, 18) },
    };

    // The second scale makes many edges fall between pixels and shows that positions scale along
    // with sizes.
    for (auto scale : { 1.0f, 1.5f })
    {
        window.setValue (scaleFactor, scale);

        // Bounds are read afresh for each scale, and the design rectangle is multiplied by the
        // scale before comparing, so the tolerance is one pixel on screen and not one design unit.
        for (auto& row : rows)
            EXPECT_TRUE (within (inWindow (editor, row.component), row.design * scale))
                << row.name << " at scale " << scale << ": " << inWindow (editor, row.component).toString();
    }
}

TEST (EditorWindow, OpeningTheSnapshotStripMovesTheFrontPanelDown)
{
    qvtest::EditorHarness window (false);
    auto& editor = window.editor();
    show (window, { false, true, 0, false });
    window.setValue (scaleFactor, 1.5);

    window.setValue (snapshotVisible, true);
    EXPECT_TRUE (editor.snapshotsPanel.isVisible());
    // 222 + 90 + 197 = 509 at scale 1. The strip's height is added to the window; it is not taken
    // from the panel or the chart.
    EXPECT_EQ (editor.getHeight(), juce::roundToInt (509.0 * 1.5));
    // The panel's top is at 172.5, halfway between two pixels, so either neighbour is accepted.
    // The chart's top at 312 × 1.5 = 468 is whole and is compared exactly.
    EXPECT_NEAR (inWindow (editor, editor.mainView).getY(), 115 * 1.5, 1.0);
    EXPECT_EQ (editor.chartView.getY(), juce::roundToInt (312 * 1.5));

    window.setValue (snapshotVisible, false);
    EXPECT_FALSE (editor.snapshotsPanel.isVisible());
    // Closing the strip must undo the whole shift, leaving just the menu bar's 25 above the panel.
    EXPECT_NEAR (inWindow (editor, editor.mainView).getY(), 25 * 1.5, 1.0);
    EXPECT_EQ (editor.chartView.getY(), juce::roundToInt (222 * 1.5));
}

TEST (EditorWindow, ChartViewAndHintBarFollowTheirSwitches)
{
    qvtest::EditorHarness window (false);
    auto& editor = window.editor();

    show (window, { false, true, 0, true });
    EXPECT_TRUE (editor.chartView.isVisible());
    EXPECT_TRUE (editor.hintBar.isVisible());

    // Switches both off after they were on, so the test covers hiding and not merely a state the
    // window started in.
    show (window, { false, false, 0, false });
    EXPECT_FALSE (editor.chartView.isVisible());
    EXPECT_FALSE (editor.hintBar.isVisible());
}

//==============================================================================
TEST (EditorWindow, MouseOverEditorStaysTrueBetweenPanelsAndFallsWhenThePointerLeaves)
{
    qvtest::EditorHarness window;
    auto& editor = window.editor();
    qvtest::UiDriver ui (editor);
    // The recorder is limited to this one id, so the log holds its changes alone. Each take()
    // below covers what happened since the one before.
    qvtest::RegistryRecorder recorder (window.registry(), {}, { mouseOverEditor });

    // Points are in the component's own units, which are twice the design's: { 20, 300 } is 10,
    // 150 on the panel at scale 1.
    ui.move (editor.mainView, { 20, 300 });
    ui.move (editor.mainView.loBoostKnob, qvtest::UiDriver::centreOf (editor.mainView.loBoostKnob));
    ui.move (editor.mainView.loBoostKnob.caption, qvtest::UiDriver::centreOf (editor.mainView.loBoostKnob.caption));
    ui.move (editor.menuBar, { 200, 20 });
    // Four moves across panel, knob, caption and menu bar leave one entry. A flag that fell and
    // rose again between components would log extra pairs here.
    EXPECT_EQ (recorder.take(), (Log { "na 8 1" }));

    // A point 20 pixels past the right edge stands for the pointer leaving the window.
    ui.move (editor, { (float) editor.getWidth() + 20.0f, 10.0f });
    EXPECT_EQ (recorder.take(), (Log { "na 8 0" }));

    ui.move (editor.mainView, { 20, 300 });
    // No leave event is played before closing, so the window itself has to reset the flag;
    // otherwise the registry would go on saying that the pointer is there.
    window.closeWindow();
    EXPECT_EQ (recorder.take(), (Log { "na 8 1", "na 8 0" }));
}

TEST (EditorWindow, APointerThatGoesOnToTheAnalyserSettingsWindowHasLeftTheEditor)
{
    qvtest::EditorHarness window;
    auto& editor = window.editor();
    window.setValue (analyserOnOff, true);
    window.registry().setParamValue (nullptr, hpfEngage, 1.0f);
    auto& chart = editor.chartView.chartPanel;
    auto& disc = *chart.getHandle (hpfHandle);
    qvtest::UiDriver ui (editor);

    // The user presses the HPF disc, then opens the analyser settings window,
    // which lies over the middle of the editor.
    ui.click (chart, disc.bounds.getCentre());
    auto& gear = editor.menuBar.analyserSettingsButton;
    ui.click (gear, qvtest::UiDriver::centreOf (gear));
    auto* settings = editor.menuBar.getAnalyserSettingsWindow();
    ASSERT_NE (settings, nullptr);
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return settings->isShowing(); }));
    // Without an overlap the pointer would have to leave the editor's area on its way, and the
    // test would no longer cover a move straight from one window into the other.
    ASSERT_TRUE (editor.getScreenBounds().intersects (settings->getScreenBounds()));

    // Attached after the clicks, when the flag is already 1, so the move back to the disc adds no
    // entry and the first one logged is the fall to 0.
    qvtest::RegistryRecorder recorder (window.registry(), {}, { mouseOverEditor });
    auto& content = *settings->getContentComponent();
    // A second driver, because the settings window is a separate desktop window and its events do
    // not pass through the editor.
    qvtest::UiDriver onSettings (content);

    ui.move (chart, disc.bounds.getCentre());
    EXPECT_EQ (disc.visualState, 2) << "pressed, engaged";

    onSettings.move (content, { 20.0f, 20.0f });
    onSettings.move (content, { -2000.0f, 20.0f });   // and on, out of both windows
    // Entering the other window counts as leaving, and going on out of that one must not log a
    // second fall.
    EXPECT_EQ (recorder.take(), (Log { "na 8 0" }));
    EXPECT_EQ (disc.visualState, 0) << "no band looks pressed with the pointer away";

    ui.move (chart, disc.bounds.getCentre());
    EXPECT_EQ (recorder.take(), (Log { "na 8 1" }));
}

TEST (EditorWindow, HostLearnsWhichParameterAComponentBelongsTo)
{
    qvtest::EditorHarness window (false);
    auto& editor = window.editor();
    auto& panel = editor.mainView;

    // Plain components with no parameter of their own. They are never made visible, and the lookup
    // still has to find the control that encloses them.
    juce::Component insideSwitch, insideStrip;
    panel.hiBoostKhzSwitch.addChildComponent (insideSwitch);
    editor.snapshotsPanel.addChildComponent (insideStrip);

    struct Row { const char* name; juce::Component& component; int index; };
    // A part inside a switch or the strip answers with the enclosing control's parameter. A knob's
    // value label and caption answer -1, as do the panels and the menu bar, which belong to no
    // single parameter.
    const Row rows[] = {
        { "snapshot strip", editor.snapshotsPanel, snapshot },
        { "inside the snapshot strip", insideStrip, snapshot },
        { "ENGAGE", panel.engageButton, engage },
        { "LO Hz", panel.loHzSwitch, loHz },
        { "inside HI BOOST KHz", insideSwitch, hiBoostKHz },
        { "HI CUT KHz", panel.hiCutKhzSwitch, hiCutKHz },
        { "LO BOOST", panel.loBoostKnob, loBoost },
        { "LO CUT", panel.loCutKnob, loCut },
        { "HI BOOST CURVE", panel.hiBoostCurveKnob, hiBoostCurve },
        { "HI BOOST", panel.hiBoostKnob, hiBoost },
        { "HI CUT", panel.hiCutKnob, hiCut },
        { "GAIN", panel.gainKnob, gain },
        { "THD", panel.thdFader, thd },
        { "MAKEUP", panel.makeupFader, makeup },
        { "HPF knob", panel.digitalFilterPanel.hpfKnob, hpfFrequency },
        { "a diode of the HPF slope switch", *panel.digitalFilterPanel.hpfSlope.diodes[2], hpfEngage },
        { "LPF knob", panel.digitalFilterPanel.lpfKnob, lpfFrequency },
        { "LPF slope switch", panel.digitalFilterPanel.lpfSlope, lpfEngage },
        { "the LPF knob's value label", panel.digitalFilterPanel.lpfKnob.valueLabel, -1 },
        { "the filter panel", panel.digitalFilterPanel, -1 },
        { "the ENGAGE diode", *panel.engageButton.diodes[0], engage },
        { "an area of the HI CUT KHz switch", *panel.hiCutKhzSwitch.toggleButtons[0], hiCutKHz },
        { "a knob's value label", panel.loBoostKnob.valueLabel, -1 },
        { "a knob's caption", panel.gainKnob.caption, -1 },
        { "the front panel", panel, -1 },
        { "the menu bar", editor.menuBar, -1 },
    };

    for (auto& row : rows)
        EXPECT_EQ (editor.getControlParameterIndex (row.component), row.index) << row.name;

    // addChildComponent takes no ownership, so both are detached here before they go out of scope.
    panel.hiBoostKhzSwitch.removeChildComponent (&insideSwitch);
    editor.snapshotsPanel.removeChildComponent (&insideStrip);
}

TEST (EditorWindow, KnobModifierKeysFollowTheHostsPluginFormat)
{
    using Keys = juce::ModifierKeys;
    using Processor = juce::AudioProcessor;

    // In JUCE commandModifier is the Ctrl key on Windows and Linux and the Command key on a Mac,
    // so one row covers every platform.
    struct Row { Processor::WrapperType format; int reset, fine; };
    const Row rows[] = {
        { Processor::wrapperType_VST3, Keys::commandModifier, Keys::shiftModifier },
        { Processor::wrapperType_VST, Keys::commandModifier, Keys::shiftModifier },
        { Processor::wrapperType_AudioUnit, Keys::altModifier, Keys::shiftModifier },
        { Processor::wrapperType_AAX, Keys::altModifier, Keys::commandModifier },
        { Processor::wrapperType_Standalone, Keys::altModifier, Keys::shiftModifier },
        { Processor::wrapperType_Undefined, Keys::altModifier, Keys::shiftModifier },
    };

    for (auto& row : rows)
    {
        // The format is handed over at construction, so each row needs its own window.
        qvtest::EditorHarness window (false, row.format);

        for (auto* knob : window.frontPanel().getKnobs())
        {
            EXPECT_EQ (knob->resetModifiers, row.reset) << (int) row.format;
            EXPECT_EQ (knob->fineModifiers, row.fine) << (int) row.format;
        }
    }
}

TEST (EditorWindow, AWindowItsHostHidesComputesNothingForTheScreenAndCatchesUpWhenShown)
{
    // The host's window holds the plug-in window, as a host on Linux holds it.
    juce::Component host;
    host.setBounds (0, 0, 1400, 900);
    host.addToDesktop (0);
    host.setVisible (true);

    qvtest::EditorHarness harness (false);
    auto& editor = harness.editor();
    auto& processor = harness.processor();
    editor.setTopLeftPosition (0, 0);
    // The host's native handle makes the editor a child of that window in the window system, while
    // JUCE sees two separate desktop components. Hiding the host therefore leaves the editor's own
    // visible flag untouched.
    editor.addToDesktop (0, host.getWindowHandle());
    editor.setVisible (true);
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return editor.isShowing(); }, 5000));

    processor.prepareToPlay (48000.0, 512);
    harness.setValue (analyserChannel, 2);
    harness.setValue (analyserSpeed, 1);
    harness.setValue (analyserOnOff, true);

    auto& view = editor.chartView.analyserView;
    auto& builder = view.chartBuilder;
    int draws = 0;
    // Counts each curve drawn and then calls the original function. The capture copies that
    // function before the assignment replaces it, so the wrapper does not call itself.
    builder.drawFunction = [&draws, draw = builder.drawFunction] (const auto& frame) { ++draws; draw (frame); };
    auto& repaints = qvtest::RepaintRecorder::attachTo (view);

    // A tone played in real time, a block every 10.7 ms, while the window's own refresh runs.
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    double toneHz = 1000.0;
    long position = 0;

    // Feeds audio and runs the message loop in turn until the condition holds. The condition is
    // tested before each block, so a caller sees the state just as it first became true; false
    // means the time ran out. The position runs on between calls, which keeps the tone continuous
    // from one call to the next.
    const auto playUntil = [&] (const std::function<bool()>& condition, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 512; ++i)
                    block.setSample (c, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * toneHz
                                                                     * (double) (position + i) / 48000.0));

            processor.processBlock (block, midi);
            position += 512;
            qvtest::pumpMessages (10);
        }

        return true;
    };

    // The input curve stands in the upper half of the chart at that frequency.
    const auto loudAt = [&] (double hz)
    {
        // Finds the drawn point closest to the frequency's column, since points need not lie
        // exactly on it. A smaller y is higher on the chart, hence louder. With no points yet, the
        // search returns end() and the answer is false.
        const auto x = view.ruler.columnOfFrequency ((float) hz);
        const auto& points = builder.columnPoints[0];
        const auto nearest = std::min_element (points.begin(), points.end(), [x] (auto a, auto b)
                                               { return std::abs (a.x - x) < std::abs (b.x - x); });
        return nearest != points.end() && nearest->y < 0.5f * (float) view.getHeight();
    };

    // Waiting for more than 20 draws as well as the tone makes sure the analyser is running
    // steadily, so the later standstill can only come from hiding.
    ASSERT_TRUE (playUntil ([&] { return draws > 20 && loudAt (1000.0); }, 20000)) << "the analyser never drew the tone";

    // The analyser settings window, which hides with the plug-in window, tells
    // when the plug-in has noticed.
    const auto settingsWindowShows = []
    {
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c->getName() == "QV HRN Analyser Settings")
                return c->isVisible();

        return false;
    };

    // The settings window has to be up before the host hides, or its absence would prove nothing.
    harness.setValue (analyserSettingsWindowOpen, true);
    ASSERT_TRUE (qvtest::pumpUntil (settingsWindowShows, 5000));

    // Hidden as a host hides it: its own window unmapped.
    host.setVisible (false);
    ASSERT_TRUE (playUntil ([&] { return ! settingsWindowShows(); }, 5000)) << "the window never noticed";
    // Counted only now, since curves drawn before the window noticed are allowed. The repaints
    // gathered up to this point are thrown away for the same reason.
    const auto drawsBeforeHiding = draws;
    repaints.take();

    // A snapshot recall sets LO BOOST: the registry takes it at once, the knob,
    // which follows values that arrive together at the display refresh, waits.
    auto& registry = harness.registry();
    auto& knob = harness.frontPanel().loBoostKnob;
    const auto knobBefore = knob.getValue();
    // The recall is bracketed by two commands: the first announces a group of values, the last
    // ends it. The knob must not have moved even after the group has ended.
    registry.setNonAutomatableParamValue (nullptr, accessibilityCommand, (int) bulkSnapshotRecall);
    registry.setParamValue (nullptr, loBoost, 7.0f);
    registry.setNonAutomatableParamValue (nullptr, accessibilityCommand, (int) bulkIdle);

    // A second of another tone: no curve is drawn, no frame taken, nothing repainted.
    toneHz = 8000.0;
    const auto hiddenUntil = juce::Time::getMillisecondCounter() + 1000;
    // The result is ignored because the condition is just the clock: one second always passes
    // before the five-second limit. Audio is processed all the while, so the analyser has new
    // input it could have drawn.
    playUntil ([&] { return juce::Time::getMillisecondCounter() > hiddenUntil; }, 5000);
    EXPECT_EQ (draws, drawsBeforeHiding);
    EXPECT_EQ (repaints.take(), 0);
    // Resting must not switch the analyser off, or nothing would start it again when the window
    // returns.
    EXPECT_TRUE (view.isPumping()) << "the analyser is still on, resting";
    EXPECT_EQ (registry.getParamValue (loBoost), 7.0f);
    EXPECT_EQ (knob.getValue(), knobBefore) << "the knob followed while its window was hidden";

    // Shown again: the first curve drawn is what plays now, not the frame that
    // waited since the window was hidden, and the new tone comes up.
    host.setVisible (true);
    ASSERT_TRUE (playUntil ([&] { return draws > drawsBeforeHiding; }, 5000)) << "the analyser did not resume";
    // Checked right after drawing resumes, before another block is played. A frame kept from
    // before hiding would still show the 1000 Hz peak here.
    EXPECT_FALSE (loudAt (1000.0)) << "the tone from before the window was hidden came back";
    EXPECT_TRUE (playUntil ([&] { return loudAt (8000.0); }, 5000));
    EXPECT_GT (repaints.take(), 0);
    EXPECT_TRUE (playUntil ([&] { return knob.getValue() == 7.0; }, 5000)) << "the knob did not catch up";

    // The draw counter is declared after the harness and would be destroyed before it, so the
    // window is closed while the counter that the draw function refers to still exists.
    harness.closeWindow();
}

TEST (EditorWindow, AWindowBufferedToAnImageStillHoldsItsRepaintsWhileItsHostHidesIt)
{
    // The host's window holds the plug-in's, and the plug-in's holds the editor,
    // as the framework's plug-in wrapper does: whatever passes the editor on its
    // way to the screen reaches the wrapper.
    juce::Component host;
    host.setBounds (0, 0, 1400, 900);
    host.addToDesktop (0);
    host.setVisible (true);

    qvtest::EditorHarness harness (false);
    auto& editor = harness.editor();
    juce::Component wrapper;
    // Sized to match the editor, so the wrapper shows the editor and nothing else, and a repaint
    // it receives comes from there.
    wrapper.setBounds (editor.getLocalBounds());
    wrapper.addAndMakeVisible (editor);
    wrapper.addToDesktop (0, host.getWindowHandle());
    wrapper.setVisible (true);
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return editor.isShowing(); }, 5000));

    // Buffering the editor, as one might for speed, keeps what it paints but
    // must not take its rest away.
    editor.setBufferedToImage (true);
    // Attached to the parent and not to the editor, because what counts is what gets past the
    // editor, whatever the editor itself still receives.
    auto& reachedTheWrapper = qvtest::RepaintRecorder::attachTo (wrapper);

    // The analyser settings window, which hides with the plug-in window, tells
    // when the plug-in has noticed.
    const auto settingsWindowShows = [&editor]
    {
        auto* window = editor.menuBar.getAnalyserSettingsWindow();
        return window != nullptr && window->isVisible();
    };

    harness.setValue (analyserSettingsWindowOpen, true);
    ASSERT_TRUE (qvtest::pumpUntil (settingsWindowShows, 5000));

    host.setVisible (false);
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return ! settingsWindowShows(); }, 5000)) << "the window never noticed";
    // Drops the repaints from opening and hiding, so the next count starts at zero.
    reachedTheWrapper.take();

    // Asks two children for a repaint, as a control that changes while hidden would. The requests
    // climb through the editor, which has to stop them.
    editor.menuBar.repaint();
    editor.mainView.repaint();
    // Repaints that are posted instead of passed on directly must have arrived before the count is
    // read, or a late one would go unseen.
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    EXPECT_EQ (reachedTheWrapper.take(), 0) << "a repaint left the hidden window";

    // Shown again, it is painted once as it is now.
    host.setVisible (true);
    ASSERT_TRUE (qvtest::pumpUntil (settingsWindowShows, 5000));
    // Requests held back while hidden are not replayed one by one, so the window has to ask for a
    // repaint itself on its return; otherwise it would keep showing its old picture.
    EXPECT_GT (reachedTheWrapper.take(), 0) << "the window was not painted again";

    // The wrapper is declared after the harness and is destroyed first, so the editor is closed
    // while its parent still exists.
    harness.closeWindow();
}
