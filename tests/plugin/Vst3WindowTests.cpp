#include "HostState.h"
#include "HostTorture.h"
#include "HostedPlugin.h"
#include "SessionHost.h"
#include "XDrawingRecorder.h"
#include "XScreen.h"

// Plug-in windows as a user meets them in a host: on screen, answering the
// mouse through the X server, several at once.
namespace
{
enum ParamId { loBoost = 1, hiCut = 7, gain = 9 };

// Window settings the plug-in keeps in its state: the knob under the pointer (as
// a bit per parameter; its value shows while it is set) and the parameter the
// hint bar explains (-1 for none).
enum SettingId { mouseOverParam = 12, automatableParamId = 42 };

// Centres of three knobs and of the analyser settings button in the window at scale 1.
const juce::Point<int> loBoostKnob { 143, 92 }, hiCutKnob { 803, 92 }, gainKnob { 943, 143 },
                       analyserSettingsButton { 1278, 12 };

// A point of the front panel where a click changes nothing.
const juce::Point<int> emptyPanelSpot { 70, 190 };
constexpr int designWidth = 1332;

/** A top-level window of the host's holding one plug-in window, where the test puts it. */
struct HostPluginWindow : juce::Component
{
    static constexpr const char* title = "Host plug-in window";

    HostPluginWindow (juce::AudioProcessorEditor& e, juce::Point<int> topLeft) : editor (e)
    {
        setName (title);
        addAndMakeVisible (editor);
        setBounds (topLeft.x, topLeft.y, editor.getWidth(), editor.getHeight());
        addToDesktop (0);
        setVisible (true);
    }

    ~HostPluginWindow() override
    {
        removeChildComponent (&editor);
        removeFromDesktop();
    }

    void childBoundsChanged (juce::Component*) override { setSize (editor.getWidth(), editor.getHeight()); }

    juce::AudioProcessorEditor& editor;
};

void runHostMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Runs the host's message loop until the condition holds; false when it never did. */
bool waitFor (const std::function<bool()>& condition, double seconds = 20.0)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;

        runHostMessages (10);
    }

    return true;
}

/** A point of the plug-in window, given at scale 1, on the screen. */
juce::Point<int> onScreen (juce::Component& editor, juce::Point<int> designPoint)
{
    const auto scale = (float) editor.getWidth() / (float) designWidth;
    return editor.localPointToGlobal ((designPoint.toFloat() * scale).roundToInt());
}

/** The area around a knob on the screen. */
juce::Rectangle<int> knobArea (juce::Component& editor, juce::Point<int> centre)
{
    return juce::Rectangle<int> (60, 60).withCentre (onScreen (editor, centre));
}

/** Waits until an area has been drawn and stays the same over two looks. */
bool waitUntilDrawnAndStill (const qvtest::XScreen& screen, juce::Rectangle<int> area)
{
    auto last = screen.grab (area);

    return waitFor ([&]
    {
        runHostMessages (150);
        auto now = screen.grab (area);
        const auto drawn = std::any_of (now.begin(), now.end(), [&] (auto p) { return p != now.front(); });
        const auto still = now == last;
        last = std::move (now);
        return drawn && still;
    });
}

/** Presses the left button on a knob, moves up in small steps and lets go, with
    the host's loop running between the steps as it does while a user drags. */
void dragUp (const qvtest::XScreen& screen, juce::Component& editor, juce::Point<int> knob, int pixels)
{
    const auto start = onScreen (editor, knob);
    screen.moveTo (start);
    runHostMessages (30);
    screen.setButton (true);
    runHostMessages (30);

    for (int moved = 2; moved <= pixels; moved += 2)
    {
        screen.moveTo (start.translated (0, -moved));
        runHostMessages (10);
    }

    screen.setButton (false);
    runHostMessages (30);
}

/** The value the plug-in holds for an id in the snapshot in use, as its state says. */
float heldValue (juce::AudioPluginInstance& instance, int id)
{
    const auto chunk = qvtest::componentChunk (instance);
    const auto state = juce::ValueTree::readFromData (chunk.getData(), chunk.getSize());
    const auto row = (int) (double) state.getChild (0).getChild (12)["VALUE"];
    return (float) (double) state.getChild (row).getChild (id)["VALUE"];
}

/** A window setting as the instance's state holds it; void when it holds none. */
juce::var heldSetting (juce::AudioPluginInstance& instance, int id)
{
    const auto chunk = qvtest::componentChunk (instance);
    const auto state = juce::ValueTree::readFromData (chunk.getData(), chunk.getSize());
    return state.getChildWithName ("SETTINGS").getChildWithProperty ("PARAM_ID", id)["VALUE"];
}

struct HostedWindows : ::testing::Test
{
    void SetUp() override
    {
        if (! screen.isAvailable())
            GTEST_SKIP() << "no X display with the XTest extension";

        screen.moveTo ({ 1900, 1070 });   // out of every window
    }

    std::unique_ptr<juce::AudioPluginInstance> createInstance()
    {
        juce::String error;
        auto instance = host.createInstance (error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    qvtest::XScreen screen;   // before the host and the plug-in open any window
    qvtest::SessionHost host { HostedPlugin::bundle() };
};

TEST_F (HostedWindows, ClosingOneInstancesWindowLeavesTheOtherFollowingTheHostAndTheMouse)
{
    // The host gives both views one run loop, as hosts on Linux do.
    auto first = createInstance(), second = createInstance();
    ASSERT_TRUE (first != nullptr && second != nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> firstEditor (first->createEditorIfNeeded());
    std::unique_ptr<juce::AudioProcessorEditor> secondEditor (second->createEditorIfNeeded());
    ASSERT_TRUE (firstEditor != nullptr && secondEditor != nullptr);

    auto firstWindow = std::make_unique<HostPluginWindow> (*firstEditor, juce::Point<int> { 0, 0 });
    auto secondWindow = std::make_unique<HostPluginWindow> (*secondEditor, juce::Point<int> { 0, 420 });
    ASSERT_TRUE (waitUntilDrawnAndStill (screen, knobArea (*firstEditor, gainKnob)));
    ASSERT_TRUE (waitUntilDrawnAndStill (screen, knobArea (*secondEditor, gainKnob)));

    // The first instance's editor goes, as when a host deletes the plug-in or
    // switches it to its generic controls.
    firstWindow.reset();
    firstEditor.reset();
    runHostMessages (50);

    // The host turns GAIN on the second instance: its window shows it.
    const auto gainArea = knobArea (*secondEditor, gainKnob);
    ASSERT_TRUE (waitUntilDrawnAndStill (screen, gainArea));
    const auto before = screen.grab (gainArea);
    second->getParameters()[gain]->setValue (1.0f);
    EXPECT_TRUE (waitFor ([&] { return screen.grab (gainArea) != before; })) << "the window no longer follows the host";

    // A drag on its LO BOOST knob reaches the host.
    auto& hostLoBoost = *second->getParameters()[loBoost];
    const auto hostBefore = hostLoBoost.getValue();
    dragUp (screen, *secondEditor, loBoostKnob, 40);
    EXPECT_TRUE (waitFor ([&] { return hostLoBoost.getValue() > hostBefore; })) << "the window no longer answers the mouse";

    secondWindow.reset();
    secondEditor.reset();
    runHostMessages (50);
}

TEST_F (HostedWindows, TheAnalyserSettingsWindowFollowsThePluginWindow)
{
    // Some hosts hide the plug-in window rather than delete it when the user closes it.
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    auto window = std::make_unique<HostPluginWindow> (*editor, juce::Point<int> { 0, 0 });
    ASSERT_TRUE (waitUntilDrawnAndStill (screen, knobArea (*editor, loBoostKnob)));

    const juce::String title ("QV HRN Analyser Settings");
    using State = qvtest::XScreen::WindowState;
    auto settingsWindowIs = [&] (State s) { return waitFor ([&] { return screen.getWindowState (title) == s; }); };

    screen.moveTo (onScreen (*editor, analyserSettingsButton));
    runHostMessages (30);
    screen.setButton (true);
    runHostMessages (30);
    screen.setButton (false);
    screen.moveTo ({ 1900, 1070 });
    ASSERT_TRUE (settingsWindowIs (State::showing)) << "the gear button opened no settings window";

    window->setVisible (false);
    EXPECT_TRUE (settingsWindowIs (State::hidden)) << "hidden with the plug-in window";

    window->setVisible (true);
    EXPECT_TRUE (settingsWindowIs (State::showing)) << "back with the plug-in window, as the user left it";

    window.reset();
    editor.reset();
    EXPECT_TRUE (settingsWindowIs (State::absent)) << "gone with the plug-in window";
    runHostMessages (50);
}

TEST_F (HostedWindows, AWindowTheHostHidesDrawsNothingUntilItIsShownAgain)
{
    // The analyser on and audio playing: its curves move at every refresh.
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    qvtest::setComponentChunk (*instance, qvtest::settingsChunk ({ { 30, true }, { 32, 2 } }));
    instance->prepareToPlay (48000.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    auto window = std::make_unique<HostPluginWindow> (*editor, juce::Point<int> { 0, 0 });
    ASSERT_TRUE (waitUntilDrawnAndStill (screen, knobArea (*editor, loBoostKnob)));

    qvtest::HostAudioThread audio (*instance, 512, false);
    qvtest::XDrawingRecorder drawing ((juce::uint64) (juce::pointer_sized_uint) window->getWindowHandle());

    if (! drawing.isAvailable())
        GTEST_SKIP() << "the display records no requests (no RECORD extension)";

    const auto drawsMore = [&] (int than) { return waitFor ([&] { return drawing.count() > than; }); };
    ASSERT_TRUE (drawsMore (0)) << "the analyser never drew: nothing to tell a hidden window by";

    const auto gainArea = knobArea (*editor, gainKnob);
    const auto gainShown = screen.grab (gainArea);

    // Hidden as a host hides it: its own window unmapped, the plug-in's left in
    // it. Once the plug-in has noticed (a fraction of a second), it draws nothing.
    window->setVisible (false);
    auto last = drawing.count();
    int quietTurns = 0;

    ASSERT_TRUE (waitFor ([&]
    {
        runHostMessages (100);
        const auto now = drawing.count();
        quietTurns = now == last ? quietTurns + 1 : 0;
        last = now;
        return quietTurns >= 10;
    })) << "the hidden window kept drawing";

    // The plug-in's other work goes on: the host turns GAIN, and the plug-in holds it.
    const auto heldGain = heldValue (*instance, gain);
    instance->getParameters()[gain]->setValue (1.0f);
    EXPECT_TRUE (waitFor ([&] { return heldValue (*instance, gain) != heldGain; })) << "the plug-in stopped while hidden";

    ASSERT_TRUE (audio.waitForBlocks (200)) << "the host's audio stopped";
    EXPECT_EQ (drawing.count(), last) << "drew while hidden";

    // Shown again: it draws at once, the GAIN knob shows what the host set
    // meanwhile, and the analyser's curves go on moving.
    window->setVisible (true);
    EXPECT_TRUE (drawsMore (last)) << "drew nothing once shown again";
    EXPECT_TRUE (waitFor ([&] { return screen.grab (gainArea) != gainShown; })) << "the window did not catch up";

    const auto chart = juce::Rectangle<int> (200, 80).withCentre (onScreen (*editor, { 666, 380 }));
    const auto before = screen.grab (chart);
    EXPECT_TRUE (waitFor ([&] { return screen.grab (chart) != before; })) << "the analyser stood still once shown again";

    audio.stop();
    window.reset();
    editor.reset();
    runHostMessages (50);
}

TEST_F (HostedWindows, TheAnalyserSettingsWindowStaysAboveThePluginWindowThroughEveryHideAndShow)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    auto window = std::make_unique<HostPluginWindow> (*editor, juce::Point<int> { 0, 0 });
    ASSERT_TRUE (waitUntilDrawnAndStill (screen, knobArea (*editor, loBoostKnob)));

    const juce::String settingsTitle ("QV HRN Analyser Settings"), pluginTitle (HostPluginWindow::title);
    using State = qvtest::XScreen::WindowState;
    auto settingsWindowIs = [&] (State s) { return waitFor ([&] { return screen.getWindowState (settingsTitle) == s; }); };

    auto clickAt = [&] (juce::Point<int> designPoint)
    {
        screen.moveTo (onScreen (*editor, designPoint));
        runHostMessages (30);
        screen.setButton (true);
        runHostMessages (30);
        screen.setButton (false);
        screen.moveTo ({ 1900, 1070 });
        runHostMessages (30);
    };

    // The user clicks the plug-in window, and the window manager raises it.
    auto clickThePluginWindow = [&]
    {
        clickAt (emptyPanelSpot);
        screen.raiseAsClicked (pluginTitle);
    };

    clickAt (analyserSettingsButton);
    ASSERT_TRUE (settingsWindowIs (State::showing)) << "the gear button opened no settings window";
    clickThePluginWindow();
    EXPECT_TRUE (screen.isAbove (settingsTitle, pluginTitle)) << "above the plug-in window when opened";

    for (int round = 0; round < 2; ++round)
    {
        // The host hides the plug-in window; the window manager forgets the state
        // of the settings window that goes with it.
        window->setVisible (false);
        ASSERT_TRUE (settingsWindowIs (State::hidden)) << round;
        screen.forgetStateOf (settingsTitle);

        window->setVisible (true);
        ASSERT_TRUE (settingsWindowIs (State::showing)) << round;
        clickThePluginWindow();
        EXPECT_TRUE (screen.isAbove (settingsTitle, pluginTitle)) << "behind the plug-in window after hide and show " << round;
    }

    window.reset();
    editor.reset();
    EXPECT_TRUE (settingsWindowIs (State::absent)) << "gone with the plug-in window";
    runHostMessages (50);
}

TEST_F (HostedWindows, AValueSetInTheWindowReachesTheHostAsTheWindowShowsIt)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    auto window = std::make_unique<HostPluginWindow> (*editor, juce::Point<int> { 0, 0 });
    ASSERT_TRUE (waitUntilDrawnAndStill (screen, knobArea (*editor, loBoostKnob)));

    // The knob moves in steps of 0.1 ("QUANTIZE KNOBS" is off): drag until it
    // holds a value between two of the quantised detents (0, 0.8, 1.4, 2.0 ...).
    const int detents[] = { 0, 8, 14, 20, 26, 32, 38, 44, 50, 56, 62, 68, 74, 80, 86, 92, 100 };
    auto& hostLoBoost = *instance->getParameters()[loBoost];
    float held = 0.0f;

    for (int drag = 0; drag < 20; ++drag)
    {
        const auto hostBefore = hostLoBoost.getValue();
        dragUp (screen, *editor, loBoostKnob, 6);
        ASSERT_TRUE (waitFor ([&] { return hostLoBoost.getValue() != hostBefore; })) << "drag " << drag;

        held = heldValue (*instance, loBoost);

        if (std::find (std::begin (detents), std::end (detents), juce::roundToInt (held * 10.0f)) == std::end (detents))
            break;
    }

    SCOPED_TRACE (testing::Message() << "LO BOOST held at " << held);
    EXPECT_NEAR (hostLoBoost.getValue() * 10.0f, held, 1.0e-4f);
    EXPECT_EQ (hostLoBoost.getText (hostLoBoost.getValue(), 100), juce::String (held, 2));

    window.reset();
    editor.reset();
    runHostMessages (50);
}

TEST_F (HostedWindows, ThePointerAndTheWheelActOnTheWindowUnderThePointerWhicheverWasClickedLast)
{
    // Two instances in one host, each window in a top-level window of its own.
    std::unique_ptr<juce::AudioPluginInstance> instances[] { createInstance(), createInstance() };
    ASSERT_TRUE (instances[0] != nullptr && instances[1] != nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> editors[] { std::unique_ptr<juce::AudioProcessorEditor> (instances[0]->createEditorIfNeeded()),
                                                            std::unique_ptr<juce::AudioProcessorEditor> (instances[1]->createEditorIfNeeded()) };
    ASSERT_TRUE (editors[0] != nullptr && editors[1] != nullptr);

    const auto height = editors[0]->getHeight();
    ASSERT_LE (2 * height + 100, 1080) << "two windows do not fit the screen one above the other";

    std::unique_ptr<HostPluginWindow> windows[] { std::make_unique<HostPluginWindow> (*editors[0], juce::Point<int>()),
                                                  std::make_unique<HostPluginWindow> (*editors[1], juce::Point<int> (0, height)) };

    // Where the host puts the two windows: touching, apart, and apart trading
    // places after every click, so that the window clicked last has moved since
    // the pointer was in it and the other lies where it was.
    struct Placement { const char* name; juce::Point<int> topLefts[2]; bool tradeAfterTheClick; };
    const Placement placements[] {
        { "side by side", { { 0, 0 }, { 0, height } }, false },
        { "moved apart", { { 560, 10 }, { 20, height + 90 } }, false },
        { "trading places after the click", { { 20, 10 }, { 560, height + 90 } }, true },
    };

    // A click somewhere harmless in one window, then the pointer over a knob of
    // the other, without clicking, and one wheel notch there.
    struct Turn { int clicked; juce::Point<int> knob; int id; };
    const Turn turns[] { { 0, hiCutKnob, hiCut }, { 1, loBoostKnob, loBoost } };

    const juce::Point<int> outside { 1900, 1070 };

    auto moveWindows = [&] (juce::Point<int> first, juce::Point<int> second)
    {
        windows[0]->setTopLeftPosition (first);
        windows[1]->setTopLeftPosition (second);

        return waitUntilDrawnAndStill (screen, knobArea (*editors[0], gainKnob))
            && waitUntilDrawnAndStill (screen, knobArea (*editors[1], gainKnob));
    };

    for (const auto& placement : placements)
    {
        ASSERT_TRUE (moveWindows (placement.topLefts[0], placement.topLefts[1])) << placement.name;

        for (const auto& turn : turns)
        {
            const auto clicked = turn.clicked, hovered = 1 - clicked;
            SCOPED_TRACE (testing::Message() << placement.name << ", window " << clicked << " clicked, window " << hovered << " under the pointer");

            screen.moveTo (outside);
            runHostMessages (50);
            screen.moveTo (onScreen (*editors[clicked], emptyPanelSpot));
            runHostMessages (30);
            screen.setButton (true);
            runHostMessages (30);
            screen.setButton (false);
            runHostMessages (30);
            screen.moveTo (outside);

            if (placement.tradeAfterTheClick)
                ASSERT_TRUE (moveWindows (windows[1]->getPosition(), windows[0]->getPosition()));

            // Hovered: the knob's value shows and the hint bar explains it, in that window only.
            screen.moveTo (onScreen (*editors[hovered], turn.knob));
            EXPECT_TRUE (waitFor ([&] { return (int) heldSetting (*instances[hovered], automatableParamId) == turn.id; }, 10.0))
                << "the hint is not that of the knob under the pointer";
            EXPECT_EQ ((int) heldSetting (*instances[hovered], mouseOverParam), 1 << turn.id) << "its value does not show";
            EXPECT_EQ ((int) heldSetting (*instances[clicked], automatableParamId), -1) << "the clicked window gives a hint";
            EXPECT_NE ((int) heldSetting (*instances[clicked], mouseOverParam), 1 << turn.id) << "the clicked window shows the value";

            // One wheel notch turns the knob under the pointer, as the host sees it.
            auto& turned = *instances[hovered]->getParameters()[turn.id];
            auto& other = *instances[clicked]->getParameters()[turn.id];
            const auto turnedBefore = turned.getValue(), otherBefore = other.getValue();
            screen.turnWheel (1);
            EXPECT_TRUE (waitFor ([&] { return turned.getValue() > turnedBefore; }, 10.0)) << "the wheel did not turn the knob under the pointer";
            runHostMessages (100);
            EXPECT_EQ (other.getValue(), otherBefore) << "the wheel turned the clicked window's knob";
        }
    }

    screen.moveTo (outside);

    for (int i = 0; i < 2; ++i)
    {
        windows[i].reset();
        editors[i].reset();
    }

    runHostMessages (50);
}
} // namespace
