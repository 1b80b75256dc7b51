/*
 * Opens the analyser settings window on a real plug-in instance and checks both directions between
 * its controls and the parameter registry, along with layout, closing and tooltips. Tests store
 * values with set(), call open(), then act through the driver or through set() again. A
 * RegistryRecorder logs writes as text: "na 26 0.5" is parameter 26 set to 0.5. Some controls
 * report asynchronously, so posted messages are delivered before a log is compared. The window is
 * held by a SafePointer, which turns null on deletion, so a test can watch it go.
 */
#include <gtest/gtest.h>

#include "MessageLoop.h"
#include "RegistryRecorder.h"
#include "UiDriver.h"
#include "core/HRNqPluginInstance.h"
#include "gui/analyser/HRN_FFT_SettingsWindow.h"

using namespace ParamData;
using Log = std::vector<std::string>;

namespace
{
const juce::ModifierKeys command (juce::ModifierKeys::commandModifier);
const std::vector<int> analyserIds { analyserResolution, analyserSpeed, analyserSlope, analyserZoom,
                                     analyserFreeze, analyserOnOff, analyserChannel, analyserHeight };

/** The settings window opened directly, as the menu will open it, on a real processor. */
struct SettingsWindow : ::testing::Test
{
    // This body runs before the members are destroyed, so the window goes and its leftover
    // messages are delivered while the processor and registry still exist. If a test has already
    // closed the window, the pointer is null and the delete does nothing.
    ~SettingsWindow() override
    {
        delete window.getComponent();
        qvtest::deliverPostedMessages();
    }

    // Call this with no window open: the pointer is simply overwritten, and an earlier window
    // would never be deleted. Values the window should show from the start have to be set
    // beforehand. The driver is bound to one window, so each opening makes a new one.
    void open()
    {
        window = new HRN_FFT_SettingsWindow (registry);
        window->setVisible (true);
        qvtest::pumpUntil ([this] { return window != nullptr && window->isShowing(); }, 5000);
        qvtest::deliverPostedMessages();
        ui = std::make_unique<qvtest::UiDriver> (*window);
    }

    HRN_FFT_SettingsComponent& settings() { return window->settingsComponent; }

    void set (int id, juce::var value) { registry.setNonAutomatableParamValue (nullptr, id, std::move (value)); }

    std::unique_ptr<HRNqPluginInstance> processor = std::make_unique<HRNqPluginInstance>();
    // A reference into the processor, which must therefore be declared first and live longer.
    HRNqParamsManager& registry = processor->getParamsManager();
    juce::Component::SafePointer<HRN_FFT_SettingsWindow> window;
    std::unique_ptr<qvtest::UiDriver> ui;
};

using Action = std::function<void (qvtest::UiDriver&, HRN_FFT_SettingsComponent&)>;

// The knob is named by a pointer to member, so the action is tied to no particular window and
// finds its knob in the component it is given when it runs. The double click opens the read-out
// for editing.
Action typeInto (HRN_FFT_RotarySlider HRN_FFT_SettingsComponent::* knob, juce::String text)
{
    return [knob, text] (qvtest::UiDriver& ui, HRN_FFT_SettingsComponent& c)
    {
        ui.doubleClick (c.*knob, qvtest::UiDriver::centreOf (c.*knob));
        ui.typeAndReturn (text);
    };
}
} // namespace

//==============================================================================
TEST_F (SettingsWindow, EveryControlWritesItsAnalyserValue)
{
    open();

    struct Row
    {
        const char* name;
        std::vector<std::pair<int, juce::var>> start;
        Action action;
        Log expected;
    };

    // The full travel is 250 px, as for a knob on its own: 70 px on RESOLUTION are 70 / 250 × 4 =
    // 1.12 steps, which lands one step up, on 9.
    const auto drag = [] (HRN_FFT_RotarySlider HRN_FFT_SettingsComponent::* knob, float distance) -> Action
    {
        return [knob, distance] (qvtest::UiDriver& ui, HRN_FFT_SettingsComponent& c)
        {
            const auto centre = qvtest::UiDriver::centreOf (c.*knob);
            ui.press (c.*knob, centre);
            ui.drag (c.*knob, centre.translated (0.0f, -distance));
            ui.release (c.*knob, centre.translated (0.0f, -distance));
        };
    };

    const auto dot = [] (HRN_FFT_RotarySlider HRN_FFT_SettingsComponent::* knob, int i) -> Action
    {
        return [knob, i] (qvtest::UiDriver& ui, HRN_FFT_SettingsComponent& c)
        {
            ui.click (c.*knob, (c.*knob).lookAndFeel.labelHitPaths[(size_t) i].getBounds().getCentre());
        };
    };

    using C = HRN_FFT_SettingsComponent;
    // The parameter is auto so that pointers to members of different button types fit the same
    // helper.
    const auto button = [] (auto member) -> Action
    {
        return [member] (qvtest::UiDriver& ui, HRN_FFT_SettingsComponent& c)
        {
            auto& b = c.*member;
            ui.click (b, qvtest::UiDriver::centreOf (b));
        };
    };

    // The channel value codes two buttons: 0 is input only, 1 output only, 2 both and 3 neither.
    // Switching input off from 2 thus leaves 1, and switching output off from 1 leaves 3. Typed
    // text may carry a unit: "75%" becomes 0.75, and "-2.5 dB" becomes -2.5. A slope of 9 is
    // limited to 6, and zoom is stored negative whichever sign is typed. An empty log means that
    // the action must write nothing.
    const std::vector<Row> rows = {
        { "power on", { { analyserOnOff, false } }, button (&C::powerButton), { "na 30 1" } },
        { "power off", { { analyserOnOff, true } }, button (&C::powerButton), { "na 30 0" } },
        { "resolution: the max dot", { { analyserResolution, 8 } }, dot (&C::resolutionKnob, 4), { "na 25 10" } },
        { "resolution: drag one step", { { analyserResolution, 8 } }, drag (&C::resolutionKnob, 70.0f), { "na 25 9" } },
        { "speed: drag 125 px from slow", { { analyserSpeed, 0.0 } }, drag (&C::speedKnob, 125.0f), { "na 26 0.5" } },
        { "speed: reset click", { { analyserSpeed, 0.2 } },
          [] (auto& ui, auto& c) { ui.click (c.speedKnob, qvtest::UiDriver::centreOf (c.speedKnob), command); }, { "na 26 0.75" } },
        { "speed: typed with percent", { { analyserSpeed, 0.2 } }, typeInto (&C::speedKnob, "75%"), { "na 26 0.75" } },
        { "slope: typed", { { analyserSlope, 0.0 } }, typeInto (&C::slopeKnob, "-2.5 dB"), { "na 27 -2.5" } },
        { "slope: typed beyond the range", { { analyserSlope, 0.0 } }, typeInto (&C::slopeKnob, "9"), { "na 27 6" } },
        { "slope: typed text", { { analyserSlope, 1.0 } }, typeInto (&C::slopeKnob, "steep"), {} },
        { "zoom: typed negative", { { analyserZoom, -90.0 } }, typeInto (&C::zoomKnob, "-45"), { "na 28 -45" } },
        { "zoom: typed positive", { { analyserZoom, -90.0 } }, typeInto (&C::zoomKnob, "45"), { "na 28 -45" } },
        { "zoom: the 30 dB dot", { { analyserZoom, -90.0 } }, dot (&C::zoomKnob, 3), { "na 28 -30" } },
        { "freeze", { { analyserFreeze, false } }, button (&C::freezeButton), { "na 29 1" } },
        { "input off from both", { { analyserChannel, 2 } }, button (&C::inputButton), { "na 31 1" } },
        { "input on from none", { { analyserChannel, 3 } }, button (&C::inputButton), { "na 31 0" } },
        { "output on from none", { { analyserChannel, 3 } }, button (&C::outputButton), { "na 31 1" } },
        { "output off from output only", { { analyserChannel, 1 } }, button (&C::outputButton), { "na 31 3" } },
        { "input with a channel outside the table", { { analyserChannel, 7 } }, button (&C::inputButton), {} },
        { "height x2", { { analyserHeight, 0 } }, button (&C::heightX2Button), { "na 32 1" } },
        { "height x3", { { analyserHeight, 1 } }, button (&C::heightX3Button), { "na 32 2" } },
        { "height x1 when already x1", { { analyserHeight, 0 } }, button (&C::heightX1Button), {} },
    };

    for (auto& row : rows)
    {
        for (auto& [id, value] : row.start)
            set (id, value);

        // The panel-height buttons only follow the registry when the window opens.
        const auto h = (int) registry.getNonAutomatableParamValue (analyserHeight);
        (h == 1 ? settings().heightX2Button : h == 2 ? settings().heightX3Button : settings().heightX1Button)
            .setToggleState (true, juce::dontSendNotification);

        // Created after the start values are in place, so those writes stay out of the log, and
        // anew for each row, so entries do not carry over.
        qvtest::RegistryRecorder recorder (registry, {}, analyserIds);
        row.action (*ui, settings());
        ASSERT_TRUE (qvtest::deliverPostedMessages());     // dots, reset clicks and typed values report asynchronously

        EXPECT_EQ (recorder.log, row.expected) << row.name;
    }

    // This relies on the row order: the row with channel 7 writes nothing, and the rows after it
    // touch only the height, so 7 is still stored here. A later row that sets the channel would
    // break the check.
    EXPECT_FALSE (settings().inputButton.getToggleState()) << "a channel outside the table shows neither";
    EXPECT_FALSE (settings().outputButton.getToggleState());
}

TEST_F (SettingsWindow, OpeningShowsTheStoredValuesWithoutWritingThemBack)
{
    // Several values are chosen to differ from what the controls can show: 0.755 lies between two
    // speed steps, 1.26 has more decimals than the slope text, and a zoom of 0 is outside the
    // knob's range. A control that wrote its adjusted value back would be caught.
    const std::vector<std::pair<int, juce::var>> stored = {
        { analyserResolution, 9 }, { analyserSpeed, 0.755 }, { analyserSlope, 1.26 }, { analyserZoom, 0.0 },
        { analyserFreeze, true }, { analyserOnOff, true }, { analyserChannel, 3 }, { analyserHeight, 2 },
    };

    for (auto& [id, value] : stored)
        set (id, value);

    qvtest::RegistryRecorder recorder (registry, {}, analyserIds);
    open();
    ASSERT_TRUE (qvtest::deliverPostedMessages());

    EXPECT_EQ (recorder.log, Log {});

    for (auto& [id, value] : stored)
        EXPECT_EQ (registry.getNonAutomatableParamValue (id), value) << naParamName[id];

    auto& c = settings();
    EXPECT_EQ (c.resolutionKnob.getValue(), 9.0);
    EXPECT_EQ (c.speedKnob.valueLabel.getText(), "75%");       // the knob's own step; 0.755 stays stored
    EXPECT_EQ (c.slopeKnob.valueLabel.getText(), "1.3 dB/oct.");
    EXPECT_EQ (c.zoomKnob.valueLabel.getText(), "30.0 dB");     // a zoom of 0 shows as the knob's smallest range
    EXPECT_TRUE (c.freezeButton.getToggleState());
    EXPECT_TRUE (c.powerButton.getToggleState());
    EXPECT_FALSE (c.inputButton.getToggleState());
    EXPECT_FALSE (c.outputButton.getToggleState());
    EXPECT_TRUE (c.heightX3Button.getToggleState());

    // Changes made elsewhere (host state, presets) are followed, still without an echo.
    set (analyserSpeed, 0.3);
    // Channel 3 showed neither button before, so the lit input button proves that the change has
    // arrived.
    set (analyserChannel, 0);
    set (analyserSlope, std::numeric_limits<double>::quiet_NaN());
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    // These three entries are the test's own writes; a control that echoed a change would add a
    // fourth.
    EXPECT_EQ (recorder.log, (Log { "na 26 0.3", "na 31 0", "na 27 nan" }));
    EXPECT_EQ (c.speedKnob.valueLabel.getText(), "30%");
    EXPECT_TRUE (c.inputButton.getToggleState());
    EXPECT_EQ (c.slopeKnob.valueLabel.getText(), "1.3 dB/oct.") << "not a number: the knob keeps its value";
}

TEST_F (SettingsWindow, LayoutFollowsTheWindowScale)
{
    struct Row { float scale; std::vector<std::pair<const char*, juce::Rectangle<int>>> places; };

    // At 1.5 the scaled numbers are cut, not rounded: a knob width of 75 becomes 112.5 and then
    // 112, and a button's y of 165 becomes 247.5 and then 247.
    const Row rows[] = {
        { 1.0f, { { "component", { 0, 0, 720, 200 } }, { "caption", { 40, 15, 75, 20 } }, { "power", { 44, 54, 70, 70 } },
                  { "resolution", { 180, 50, 75, 75 } }, { "speed", { 320, 50, 75, 75 } }, { "slope", { 460, 50, 75, 75 } },
                  { "zoom", { 600, 50, 75, 75 } }, { "input", { 31, 165, 46, 20 } }, { "output", { 81, 165, 46, 20 } },
                  { "freeze", { 143, 165, 40, 20 } }, { "x1", { 572, 165, 40, 20 } }, { "x2", { 616, 165, 40, 20 } },
                  { "x3", { 660, 165, 40, 20 } } } },
        { 1.5f, { { "component", { 0, 0, 1080, 300 } }, { "caption", { 60, 22, 112, 30 } }, { "power", { 66, 81, 105, 105 } },
                  { "resolution", { 270, 75, 112, 112 } }, { "speed", { 480, 75, 112, 112 } }, { "slope", { 690, 75, 112, 112 } },
                  { "zoom", { 900, 75, 112, 112 } }, { "input", { 46, 247, 69, 30 } }, { "output", { 121, 247, 69, 30 } },
                  { "freeze", { 214, 247, 60, 30 } }, { "x1", { 858, 247, 60, 30 } }, { "x2", { 924, 247, 60, 30 } },
                  { "x3", { 990, 247, 60, 30 } } } },
    };

    for (auto& row : rows)
    {
        // Set before open(), so that the window is built at the row's scale.
        set (scaleFactor, (double) row.scale);
        open();
        auto& c = settings();

        // Rebuilt for each row, because the pointers belong to the window just opened. The names
        // tie the expected bounds to controls and show up in failure messages; at() throws on a
        // name that is not listed.
        const std::map<std::string, juce::Component*> controls = {
            { "component", &c }, { "caption", &c.captionLabel }, { "power", &c.powerButton },
            { "resolution", &c.resolutionKnob }, { "speed", &c.speedKnob }, { "slope", &c.slopeKnob },
            { "zoom", &c.zoomKnob }, { "input", &c.inputButton }, { "output", &c.outputButton },
            { "freeze", &c.freezeButton }, { "x1", &c.heightX1Button }, { "x2", &c.heightX2Button },
            { "x3", &c.heightX3Button },
        };

        for (auto& [name, bounds] : row.places)
            EXPECT_EQ (controls.at (name)->getBounds(), bounds) << name << " at scale " << row.scale;

        EXPECT_EQ (window->getContentComponent(), &c);
        EXPECT_TRUE (window->isAlwaysOnTop());
        // Clears the way for the next open(), which would otherwise lose the only pointer to this
        // window.
        delete window.getComponent();
    }
}

TEST_F (SettingsWindow, EscapeClosesTheWindowAfterItsCallbackHasReturned)
{
    open();
    int calls = 0;
    bool aliveDuringCallback = false;
    // The callback reads the SafePointer while it runs, which records whether the window still
    // existed at that moment.
    window->onCloseButtonClick = [&] { ++calls; aliveDuringCallback = window != nullptr; };

    // Escape with a modifier has to be reported as not handled and must leave the window open.
    for (auto keys : { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier })
        EXPECT_FALSE (ui->key (*window, juce::KeyPress (juce::KeyPress::escapeKey, keys, 0)));

    EXPECT_EQ (calls, 0);
    EXPECT_TRUE (window->isVisible());

    // Closing happens in two stages. The callback and the hiding are done before key() returns,
    // while the deletion waits for the message loop, because the window's own key handler is still
    // running at this point.
    EXPECT_TRUE (ui->key (*window, juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (calls, 1);
    EXPECT_TRUE (aliveDuringCallback);
    ASSERT_NE (window, nullptr) << "still there while the key press is being handled";
    EXPECT_FALSE (window->isVisible());

    window->closeButtonPressed();      // a second close before it has gone counts once
    EXPECT_TRUE (qvtest::pumpUntil ([this] { return window == nullptr; }, 5000));
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    EXPECT_EQ (calls, 1);
}

TEST_F (SettingsWindow, ACallbackThatDeletesTheWindowItselfIsSafe)
{
    // The menu answers "ANALYSER SETTINGS WINDOW OPEN" false by deleting its window,
    // which happens inside this callback.
    open();
    int calls = 0;
    // The count goes up before the delete because the callback is held by the window and may be
    // destroyed along with it; nothing captured should be used afterwards.
    window->onCloseButtonClick = [&] { ++calls; delete window.getComponent(); };

    window->closeButtonPressed();
    ASSERT_TRUE (qvtest::deliverPostedMessages());     // the window's own deferred delete finds it gone

    EXPECT_EQ (window, nullptr);
    EXPECT_EQ (calls, 1);
}

TEST_F (SettingsWindow, TooltipsExistOnlyWhileHintsAreVisible)
{
    set (hintsVisible, false);
    open();
    EXPECT_EQ (settings().tooltipWindow, nullptr);

    // The open window follows the hint setting at once, so no messages have to be delivered
    // between the change and the check.
    set (hintsVisible, true);
    ASSERT_NE (settings().tooltipWindow, nullptr);
    EXPECT_EQ (&settings().tooltipWindow->getLookAndFeel(), settings().tooltipLookAndFeel.get());

    // Both objects have to go. In JUCE a look-and-feel must outlive the components that use it, so
    // the tooltip window has to be deleted first.
    set (hintsVisible, false);
    EXPECT_EQ (settings().tooltipWindow, nullptr);
    EXPECT_EQ (settings().tooltipLookAndFeel, nullptr);
}
