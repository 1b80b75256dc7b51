/*
 * Checks which text the editor's hint bar holds after the mouse moves over controls, after a
 * control's id is written to the registry, and after a saved state is loaded. Every test opens an
 * EditorHarness window and reads the bar's text back, with UiDriver supplying the mouse moves. The
 * text is kept in the registry value hintDescription, which outlasts a window. That is why two
 * tests close the window, build another editor on the same processor and look at the bar again.
 */
#include <gtest/gtest.h>

#include "EditorHarness.h"
#include "MessageLoop.h"
#include "UiDriver.h"
#include "core/HRNqHostState.h"

using namespace ParamData;

namespace
{
// The returned string still carries its markup, so the expected texts include the bold tags.
juce::String shownBy (qvtest::EditorHarness& window)
{
    return window.editor().hintBar.formattedText.editor.getText();
}
} // namespace

//==============================================================================
TEST (HintBar, ShowsTheHintOfTheControlUnderTheMouse)
{
    qvtest::EditorHarness window;
    window.setValue (hintsVisible, true);
    auto& editor = window.editor();
    auto& panel = window.frontPanel();
    qvtest::UiDriver ui (editor);

    const auto loBoost = "<b>LO BOOST:</b> Simultaneously boost (LO BOOST) and attenuate (LO CUT) low band within "
                         "the same shelving band to create a complex curve. 14dB of Boost";

    ui.move (panel.loBoostKnob, qvtest::UiDriver::centreOf (panel.loBoostKnob));
    EXPECT_EQ (shownBy (window), loBoost);
    EXPECT_EQ (window.registry().getNonAutomatableParamValue (hintDescription).toString(), loBoost);

    // Straight to the next control: its hint stays after the first one's leaving.
    ui.move (panel.gainKnob, qvtest::UiDriver::centreOf (panel.gainKnob));
    // The literal is split after \xb1 because a hex escape takes in every hex digit that follows,
    // and 8, d and B are all hex digits. The two bytes c2 b1 are the UTF-8 form of the plus-minus
    // sign.
    EXPECT_EQ (shownBy (window), juce::String::fromUTF8 ("<b>GAIN:</b> \xc2\xb1" "8dB output gain"));

    ui.move (editor.menuBar.analyserButton, qvtest::UiDriver::centreOf (editor.menuBar.analyserButton));
    EXPECT_EQ (shownBy (window), "<b>ANALYSER:</b> Press to open/close frequency analyser and EQ chart.");

    ui.move (editor.menuBar.auditionButton, qvtest::UiDriver::centreOf (editor.menuBar.auditionButton));
    EXPECT_TRUE (shownBy (window).startsWith ("<b>AUDITION:</b> "));

    // Leaving for a place without a hint clears the text.
    ui.move (editor.menuBar, { 1200.0f, 25.0f });
    EXPECT_EQ (shownBy (window), "");
}

TEST (HintBar, IdsWithoutAHintClearTheText)
{
    qvtest::EditorHarness window (false);

    struct Row { int valueId, id; bool hasHint; const char* startsWith; };
    const Row rows[] = {
        { automatableParamId, engage, true, "<b>ENGAGE:</b>" },
        { automatableParamId, hpfEngage, true, "<b>DSP HPF ENGAGE:</b>" },
        { automatableParamId, snapshot, true, "<b>SNAPSHOTS:</b>" },
        { automatableParamId, lpfFrequency, false, "" },
        { automatableParamId, makeup, false, "" },
        { automatableParamId, -1, false, "" },
        { nonAutomatableParamId, analyserSettingsWindowOpen, true, "<b>ANALYSER SETTINGS:</b>" },
        { nonAutomatableParamId, hardwareOutLevelR, true, "<b>LEVEL METERS:</b>" },
        { nonAutomatableParamId, snapshotVisible, true, "<b>OPEN SNAPSHOTS PANEL:</b>" },
        { nonAutomatableParamId, canUndo, false, "" },
        { nonAutomatableParamId, -1, false, "" },
    };

    for (auto& row : rows)
    {
        // Puts a text there before each id is written. Without it the makeup row would start from
        // the empty text that the lpfFrequency row left, and would pass even if the write did
        // nothing.
        window.setValue (hintDescription, "something else");
        window.setValue (row.valueId, row.id);
        const auto text = shownBy (window);
        EXPECT_EQ (text.isNotEmpty(), row.hasHint) << row.valueId << " " << row.id;
        // Every string starts with the empty string, so for rows without a hint the check above is
        // the one that decides.
        EXPECT_TRUE (text.startsWith (row.startsWith)) << text;
    }
}

TEST (HintBar, TextScalesWithTheWindowAndAStoredHintShowsAtOnce)
{
    qvtest::EditorHarness window (false);
    window.setValue (hintsVisible, true);
    auto& bar = window.editor().hintBar;

    // The font is 14 high and the bar 40 at scale 1, so 1.5 gives 21 and 60, and 0.5 gives 7 and
    // 20.
    for (auto [scale, height] : { std::pair { 1.0, 14.0f }, { 1.5, 21.0f }, { 0.5, 7.0f }, { 2.0, 28.0f } })
    {
        window.setValue (scaleFactor, scale);
        EXPECT_FLOAT_EQ (bar.formattedText.defaultFont.getHeight(), height) << scale;
        EXPECT_EQ (bar.getHeight(), juce::roundToInt (40.0 * scale));
    }

    bool clicks = true, childClicks = true;
    bar.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks);

    window.setValue (automatableParamId, hiCut);
    window.closeWindow();

    // A window opened later shows the stored text at once.
    std::unique_ptr<juce::AudioProcessorEditor> reopened (window.processor().createEditor());
    auto& again = dynamic_cast<HRNqAudioProcessorEditor&> (*reopened);
    EXPECT_EQ (again.hintBar.formattedText.editor.getText(), "<b>HI CUT:</b> Attenuate on selected frequency");
}

TEST (HintBar, ANumberInTheHintValueShowsAsNoText)
{
    // A new window: the hint value holds its default, a number.
    qvtest::EditorHarness window;
    window.setValue (hintsVisible, true);
    auto& registry = window.registry();
    auto& panel = window.frontPanel();
    qvtest::UiDriver ui (window.editor());
    // The test rests on the default being a number; if it became a text, the empty bar below would
    // no longer show how a number is handled.
    ASSERT_FALSE (registry.getNonAutomatableParamValue (hintDescription).isString());
    EXPECT_EQ (shownBy (window), "");

    // Builds a state from the current one with a single setting replaced, and loads it the way a
    // host does, as bytes through setStateInformation. Posted messages run before the values are
    // read, so that a load which finishes through the message loop is complete by then.
    auto loadStateWithHint = [&] (double number)
    {
        auto content = registry.getSavedState();
        content.settings[hintDescription] = number;
        const auto bytes = HRNqHostState::toBytes (content);
        window.processor().setStateInformation (bytes.getData(), (int) bytes.getSize());
        ASSERT_TRUE (qvtest::deliverPostedMessages());

        // What the state stored stays as it is.
        const auto held = registry.getNonAutomatableParamValue (hintDescription);
        EXPECT_FALSE (held.isString()) << number;
        EXPECT_EQ ((double) held, number);
        EXPECT_EQ ((double) registry.getSavedState().settings[hintDescription], number);
    };

    // A state that stored a number there replaces the hint shown with no text;
    // the next control under the mouse shows its hint again.
    for (auto number : { -1.0, 7.0, 2.5 })
    {
        // Each pass starts with a hint on screen, so the empty text after the load is a real
        // change.
        ui.move (panel.hiCutKnob, qvtest::UiDriver::centreOf (panel.hiCutKnob));
        ASSERT_EQ (shownBy (window), "<b>HI CUT:</b> Attenuate on selected frequency") << number;

        loadStateWithHint (number);
        EXPECT_EQ (shownBy (window), "") << number;

        ui.move (panel.gainKnob, qvtest::UiDriver::centreOf (panel.gainKnob));
        EXPECT_TRUE (shownBy (window).startsWith ("<b>GAIN:</b> ")) << number;
    }

    // A window opened on such a state shows no text either.
    window.closeWindow();
    // No window is open during this load, so the next editor meets the number while it is being
    // built.
    loadStateWithHint (7.0);
    std::unique_ptr<juce::AudioProcessorEditor> reopened (window.processor().createEditor());
    EXPECT_EQ (dynamic_cast<HRNqAudioProcessorEditor&> (*reopened).hintBar.formattedText.editor.getText(), "");
}
