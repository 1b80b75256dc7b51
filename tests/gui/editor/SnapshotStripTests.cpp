/*
 * Checks the strip of 32 snapshot keys at two levels. ScriptedPanel replaces the sliding panel's
 * timer and animator with a log and manual triggers, so the order of pauses, slides and window
 * notices can be compared exactly, without waiting. The remaining tests use a bare strip for
 * layout and painting, or a full editor window for clicks, registry changes and the real slide. In
 * those, a click must reach the registry as a complete gesture, and a registry change must light
 * exactly one key.
 */
#include <gtest/gtest.h>

#include "EditorHarness.h"
#include "MessageLoop.h"
#include "RegistryRecorder.h"
#include "UiDriver.h"

using namespace ParamData;
using Log = std::vector<std::string>;

namespace
{
/**
    The sliding panel on a clock of the test's own: pauses and slides are written
    down instead of run, and the test ends them when it chooses, moving the strip
    as the animator would.
*/
class ScriptedPanel : public juce::QvSnapshotsAnimated
{
public:
    // The strip's height of 180 is the full length of a slide: y = -180 is hidden just above the
    // panel and y = 0 is fully open. The expected positions and times all build on it.
    ScriptedPanel()
    {
        setBounds (0, 0, 2664, 180);
        onStateChanged = [this] { events.push_back (state == closed ? "told closed" : "told showing"); };
    }

    /** The pause ran out. */
    void endPause()
    {
        ASSERT_TRUE (pauseRunning);
        // Cleared before the panel is told, so it sees the pause as over and a new pause begun
        // from inside delayFinished() would not be wiped out.
        pauseRunning = false;
        delayFinished();
    }

    /** The slide ran to its end. */
    void endSlide()
    {
        ASSERT_TRUE (sliding);
        snapshots.setBounds (slideTarget);
        // The strip must already be at its target and the slide marked as over when
        // animatorChanged() runs, because that is how the panel can tell an ended slide from one
        // still moving.
        sliding = false;
        animatorChanged();
    }

    /** The slide has gone this share of its way; a cancel from here stops it there. */
    void slideTo (float share)
    {
        // The share is taken of the distance from the present position. Closing from 0 with 0.5
        // gives -90; opening from -180 with 0.25 gives -180 + 45 = -135. Nothing is logged and the
        // slide still counts as running.
        const auto from = snapshots.getY();
        snapshots.setTopLeftPosition (0, from + juce::roundToInt ((float) (slideTarget.getY() - from) * share));
    }

    std::vector<std::string> take()
    {
        // A moved-from vector has no guaranteed contents, so it is cleared explicitly; the next
        // take() then returns only what happened since this one.
        auto result = std::move (events);
        events.clear();
        return result;
    }

    std::vector<std::string> events;

protected:
    // Starting a pause is logged but stopping one is not, so an abandoned pause shows in a log
    // only by the absence of what would have followed it.
    void startDelay (int ms) override       { pauseRunning = true; events.push_back ("pause " + std::to_string (ms)); }
    void stopDelay() override               { pauseRunning = false; }
    bool isDelayRunning() const override    { return pauseRunning; }

    void slideStrip (juce::Rectangle<int> target, int ms, double startSpeed, double endSpeed) override
    {
        sliding = true;
        slideTarget = target;
        events.push_back ("slide to " + std::to_string (target.getY()) + " in " + std::to_string (ms)
                          + " speeds " + juce::String (startSpeed).toStdString() + " " + juce::String (endSpeed).toStdString());
    }

    bool isSliding() const override         { return sliding; }

    void cancelSlide() override
    {
        // As the animator does: it stops where it is and reports the change.
        sliding = false;
        // Logged before animatorChanged(), so whatever the panel does in answer appears after it.
        // The call arrives while the panel is still inside setShouldBeOpened(), and it must not be
        // taken for a slide that reached its end.
        events.push_back ("cancel at " + std::to_string (snapshots.getY()));
        animatorChanged();
    }

private:
    bool pauseRunning = false, sliding = false;
    juce::Rectangle<int> slideTarget;
};

using Events = std::vector<std::string>;
} // namespace

//==============================================================================
TEST (SnapshotStrip, OpensAfterAPauseAndTellsTheWindowFirst)
{
    ScriptedPanel panel;
    // With false as the second argument the change happens at once, without a pause or a slide.
    panel.setShouldBeOpened (false, false);
    EXPECT_EQ (panel.take(), (Events { "told closed" }));
    EXPECT_FALSE (panel.snapshots.isVisible());
    EXPECT_EQ (panel.snapshots.getY(), -180);

    panel.setShouldBeOpened (true, true);
    // The notice comes before the pause, which gives the window time to make room before the strip
    // starts to move.
    EXPECT_EQ (panel.take(), (Events { "told showing", "pause 200" }));
    EXPECT_EQ (panel.state, ScriptedPanel::opening);
    EXPECT_TRUE (panel.snapshots.isVisible());

    panel.endPause();
    EXPECT_EQ (panel.take(), (Events { "slide to 0 in 350 speeds 10 0" }));

    panel.endSlide();
    EXPECT_EQ (panel.state, ScriptedPanel::open);
    EXPECT_EQ (panel.snapshots.getBounds(), juce::Rectangle<int> (0, 0, 2664, 180));
    // Reaching the open state sends no second notice, as the window was already told when opening
    // began.
    EXPECT_TRUE (panel.take().empty());
}

TEST (SnapshotStrip, ClosesAfterTheSlideAndAPauseSoTheWindowShrinksLast)
{
    ScriptedPanel panel;
    panel.setShouldBeOpened (true, false);
    panel.take();

    panel.setShouldBeOpened (false, true);
    // Closing has no pause in front of the slide, unlike opening. The pause comes after it, and
    // only then is the window told that it may shrink.
    EXPECT_EQ (panel.take(), (Events { "slide to -180 in 350 speeds 2 1" }));
    EXPECT_EQ (panel.state, ScriptedPanel::closing);

    panel.endSlide();
    EXPECT_EQ (panel.take(), (Events { "pause 100" }));

    panel.endPause();
    EXPECT_EQ (panel.take(), (Events { "told closed" }));
    EXPECT_EQ (panel.state, ScriptedPanel::closed);
    EXPECT_FALSE (panel.snapshots.isVisible());
}

TEST (SnapshotStrip, RequestsDuringAPauseOrASlide)
{
    // Each row scripts requests and triggers on a fresh panel that is already open. Rows about
    // opening therefore close it first without animation, which puts "told closed" at the head of
    // their log.
    struct Row
    {
        const char* what;
        std::function<void (ScriptedPanel&)> play;
        Events events;
        int state;
    };

    const Row rows[] = {
        { "reopened in the pause after the slide: a fresh pause, and the window never shrinks",
          [] (ScriptedPanel& p) { p.setShouldBeOpened (false, true); p.endSlide(); p.setShouldBeOpened (true, true); p.endPause(); p.endSlide(); },
          { "slide to -180 in 350 speeds 2 1", "pause 100", "pause 200", "slide to 0 in 350 speeds 10 0" }, ScriptedPanel::open },
        { "closed in the pause before the opening slide: closed at once",
          [] (ScriptedPanel& p) { p.setShouldBeOpened (false, false); p.setShouldBeOpened (true, true); p.setShouldBeOpened (false, true); },
          { "told closed", "told showing", "pause 200", "told closed" }, ScriptedPanel::closed },
        { "closing reversed halfway: back in half the time",
          [] (ScriptedPanel& p) { p.setShouldBeOpened (false, true); p.slideTo (0.5f); p.setShouldBeOpened (true, true); p.endSlide(); },
          { "slide to -180 in 350 speeds 2 1", "cancel at -90", "slide to 0 in 175 speeds 2 0" }, ScriptedPanel::open },
        { "opening reversed a quarter of the way: the time is the share still above, 135 of 180",
          [] (ScriptedPanel& p) { p.setShouldBeOpened (false, false); p.setShouldBeOpened (true, true); p.endPause();
                                  // The strip is reversed at -135, with 45 units left to travel,
                                  // yet the time follows the 135 units still hidden: 350 × 135 /
                                  // 180 = 262.5, expected as 262. The end speed is 0 here, where
                                  // an uninterrupted closing slide has 1.
                                  p.slideTo (0.25f); p.setShouldBeOpened (false, true); p.endSlide(); p.endPause(); },
          { "told closed", "told showing", "pause 200", "slide to 0 in 350 speeds 10 0", "cancel at -135",
            "slide to -180 in 262 speeds 2 0", "pause 100", "told closed" }, ScriptedPanel::closed },
        { "the same request again during a slide changes nothing",
          [] (ScriptedPanel& p) { p.setShouldBeOpened (false, true); p.setShouldBeOpened (false, true); p.endSlide(); p.endPause(); },
          { "slide to -180 in 350 speeds 2 1", "pause 100", "told closed" }, ScriptedPanel::closed },
    };

    for (auto& row : rows)
    {
        ScriptedPanel panel;
        panel.setShouldBeOpened (true, false);
        // Drops the notice from the opening above, so that a row's events start with its own first
        // request.
        panel.take();

        row.play (panel);
        EXPECT_EQ (panel.take(), row.events) << row.what;
        EXPECT_EQ (panel.state, row.state) << row.what;
    }
}

TEST (SnapshotStrip, KeysSitOnTheirGrid)
{
    juce::QvSnapshots strip;

    // Sixteen keys of 5u, fifteen gaps of u and a margin of u at each side make 97u across; two
    // rows of 3u, one gap and two margins make 9u down. At 2664 × 180, u is 20 and the block is
    // 1940 wide, so it starts at 362, and the first button at 362 + 10 = 372.
    struct Row { int width, height; juce::Rectangle<int> firstButton; juce::Rectangle<float> firstFace, lastFaceInWindow; };
    const Row rows[] = {
        // The window's strip, wider than 97:9: the height sets u = 20, keys of
        // 100 × 60 with gaps of 20, the block centred across.
        { 2664, 180, { 372, 10, 120, 80 }, { 10.0f, 10.0f, 100.0f, 60.0f }, { 2182.0f, 100.0f, 100.0f, 60.0f } },
        // Narrower: the width sets u = 10 and the block is centred down.
        { 970, 180, { 5, 50, 60, 40 }, { 5.0f, 5.0f, 50.0f, 30.0f }, { 910.0f, 95.0f, 50.0f, 30.0f } },
    };

    for (auto& row : rows)
    {
        strip.setBounds (0, 0, row.width, row.height);
        auto& first = *strip.buttons[0];
        auto& last = *strip.buttons[31];

        EXPECT_EQ (first.getBounds(), row.firstButton) << row.width;
        EXPECT_EQ (first.faceArea, row.firstFace) << row.width;
        EXPECT_EQ (last.faceArea + last.getPosition().toFloat(), row.lastFaceInWindow) << row.width;
        // Each button includes half a gap on every side of its face, so neighbours touch without
        // overlapping. Key 16 starts the second row, directly under key 0.
        EXPECT_EQ (strip.buttons[16]->getY(), first.getBottom());
        EXPECT_EQ (strip.buttons[1]->getX(), first.getRight());
    }
}

TEST (SnapshotStrip, ButtonsLightTheirNumber)
{
    juce::QvSnapshots strip;
    strip.setBounds (0, 0, 2664, 180);

    // Two digits on every key, so "01" lights the left cell too; lit segments
    // outnumber the unlit ones for 08, and a button on draws them in full red.
    auto litShare = [&strip] (int number, bool on)
    {
        // Numbers count from 1 and the array from 0. The state is set without notification, since
        // only the painting is of interest here.
        auto& button = *strip.buttons[(size_t) number - 1];
        button.setToggleState (on, juce::dontSendNotification);
        juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g (image);
        button.paintButton (g, false, false);

        int red = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getRed() > 200)
                    ++red;
        return red;
    };

    EXPECT_EQ (litShare (8, false), 0);
    EXPECT_GT (litShare (8, true), litShare (1, true));
    // Both numbers share the left digit 2, so the difference must come from the right cell; the
    // pair above would not show that the two cells are lit separately.
    EXPECT_GT (litShare (28, true), litShare (21, true));
    EXPECT_EQ (strip.buttons[0]->getName(), "SnapButton_1");
}

TEST (SnapshotStrip, ClicksSelectTheSnapshotAndTheRegistrySelectsTheButton)
{
    qvtest::EditorHarness window;
    auto& editor = window.editor();
    // The strip has to be showing before it can be clicked, and this is done before the recorder
    // is attached, so its log starts with the first click.
    window.setValue (snapshotVisible, true);
    auto& strip = editor.snapshotsPanel.snapshots;

    qvtest::UiDriver ui (editor);
    qvtest::RegistryRecorder recorder (window.registry(), { snapshot });

    // The value written is the button's index counted from 0, and it is wrapped in a begin and an
    // end so that a host sees one complete gesture per click.
    struct Row { int button; Log log; };
    const Row rows[] = {
        { 4, { "begin 12", "set 12 4", "end 12" } },
        { 4, { "begin 12", "set 12 4", "end 12" } },    // the selected one again reports again
        { 31, { "begin 12", "set 12 31", "end 12" } },
        { 16, { "begin 12", "set 12 16", "end 12" } },
    };

    for (auto& row : rows)
    {
        auto& button = *strip.buttons[(size_t) row.button];
        ui.click (button, qvtest::UiDriver::centreOf (button));
        EXPECT_EQ (recorder.take(), row.log) << row.button;
        EXPECT_TRUE (button.getToggleState());
    }

    // Fractions are cut off, so 3.9 selects 3, and values outside 0 to 31 go to the nearer end: 40
    // selects 31 and -2 selects 0. The count shows that the previous button was switched off too.
    for (auto [value, selected] : { std::pair { 7.0f, 7 }, { 3.9f, 3 }, { 40.0f, 31 }, { -2.0f, 0 } })
    {
        window.registry().setParamValue (nullptr, snapshot, value);
        EXPECT_TRUE (strip.buttons[(size_t) selected]->getToggleState()) << value;
        EXPECT_EQ (std::count_if (strip.buttons.begin(), strip.buttons.end(), [] (auto& b) { return b->getToggleState(); }), 1);
    }

    // Hosts use this JUCE call to learn which parameter a control belongs to, so a key has to
    // answer with the snapshot parameter.
    EXPECT_EQ (editor.getControlParameterIndex (*strip.buttons[5]), snapshot);
}

TEST (SnapshotStrip, KeepsFollowingTheSnapshotAfterThePointerLeftTheWindow)
{
    qvtest::EditorHarness window;
    auto& editor = window.editor();
    window.setValue (snapshotVisible, true);
    auto& strip = editor.snapshotsPanel.snapshots;
    qvtest::UiDriver ui (editor);

    // The second round shows that following still works after the pointer has entered and left
    // once already.
    for (auto selected : { 9, 22 })
    {
        ui.move (strip, qvtest::UiDriver::centreOf (strip));
        // A point 20 units beyond the editor's right edge, so the pointer leaves the whole window
        // and not just the strip.
        ui.move (editor, { (float) editor.getWidth() + 20.0f, 10.0f });

        // The host, undo or a preset selects another snapshot while the pointer is away.
        window.registry().setParamValue (nullptr, snapshot, (float) selected);

        EXPECT_TRUE (strip.buttons[(size_t) selected]->getToggleState()) << selected;
        EXPECT_EQ (editor.menuBar.getSnapNo(), selected);
    }
}

TEST (SnapshotStrip, TheSnapshotLabelSlidesTheStripInAndOutOfTheWindow)
{
    qvtest::EditorHarness window;
    auto& editor = window.editor();
    window.setValue (hintsVisible, false);
    window.setValue (snapshotVisible, false);
    // Later heights are compared with this one, so the test stops here if the window does not
    // start at 222 with both panels hidden.
    ASSERT_EQ (editor.getHeight(), 222);

    qvtest::UiDriver ui (editor);
    auto& label = editor.menuBar.snapshotLabel;

    ui.click (label, qvtest::UiDriver::centreOf (label));
    EXPECT_TRUE ((bool) window.registry().getNonAutomatableParamValue (snapshotVisible));
    EXPECT_EQ (editor.getHeight(), 312);     // room first, then the slide
    // The real timer and animator run here, and they advance only while messages are pumped.
    EXPECT_TRUE (qvtest::pumpUntil ([&] { return editor.snapshotsPanel.state == juce::QvSnapshotsAnimated::open; }, 3000));
    EXPECT_EQ (editor.snapshotsPanel.snapshots.getY(), 0);
    // The main view moves down by 180, from 50 to 230, while the window grows by 90, from 222 to
    // 312: positions inside the editor are in units half the size of the window's.
    EXPECT_EQ (editor.mainView.getY(), 230);

    ui.click (label, qvtest::UiDriver::centreOf (label));
    EXPECT_FALSE ((bool) window.registry().getNonAutomatableParamValue (snapshotVisible));
    EXPECT_EQ (editor.getHeight(), 312);     // shrinks only once the strip is gone
    EXPECT_TRUE (qvtest::pumpUntil ([&] { return editor.snapshotsPanel.state == juce::QvSnapshotsAnimated::closed; }, 3000));
    // Checked only after the closed state is reached, because the window gives the room back with
    // that last notice.
    EXPECT_EQ (editor.getHeight(), 222);
    EXPECT_EQ (editor.mainView.getY(), 50);
}
