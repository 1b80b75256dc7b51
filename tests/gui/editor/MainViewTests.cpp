/*
 * Checks the front panel by what it puts on screen: the tests read pixels and cached images, walk
 * the keyboard focus and count repaints. The artwork tests depend on JUCE's ImageCache, which the
 * whole process shares, so the fixture clears unused images out of it around each test. The later
 * tests are about when drawing happens: a value set again draws nothing, values from a host or a
 * batch wait for the next display refresh, and a window at rest stays still.
 */
#include <gtest/gtest.h>

#include "EditorHarness.h"
#include "MessageLoop.h"
#include "gui/chart/ChartTextBox.h"
#include "RepaintRecorder.h"

using namespace ParamData;

namespace
{
// Gives an invalid image when the cache holds nothing under the id. The returned image shares the
// cached pixels and counts as a user of them, so one that is kept would stop releaseUnusedImages
// from dropping the entry.
juce::Image cached (juce::int64 id)  { return juce::ImageCache::getFromHashCode (id); }

// Equal channels from 26 to 37, a dark neutral grey. The limited finish needs red from 190 to 206,
// so no colour can pass both tests.
bool isNormalTexture (juce::Colour c)
{
    return c.getRed() == c.getGreen() && c.getGreen() == c.getBlue() && c.getRed() >= 26 && c.getRed() <= 37;
}

bool isLimitedTexture (juce::Colour c)
{
    return c.getRed() >= 190 && c.getRed() <= 206 && c.getGreen() >= 26 && c.getGreen() <= 42 && c.getBlue() >= 26 && c.getBlue() <= 42;
}

/** A pixel of the front panel as the window shows it, in design units from the panel's corner. */
juce::Colour panelPixel (qvtest::EditorHarness& window, int x, int y)
{
    auto& editor = window.editor();
    const auto shot = editor.createComponentSnapshot (editor.getLocalBounds());
    // The panel works at twice the design size, so the design point 215, 150 is 430, 300 in the
    // panel; getLocalPoint then takes it into the editor's coordinates, which are those of the
    // picture.
    const auto at = editor.getLocalPoint (&window.frontPanel(), juce::Point<int> (x * 2, y * 2));
    return shot.getPixelAt (at.x, at.y);
}

struct FrontPanel : ::testing::Test
{
    // Clearing on both sides keeps a test from finding unused images that an earlier one rendered.
    // The destructor runs after the test's own windows are gone, when they no longer hold their
    // artwork.
    FrontPanel()  { juce::ImageCache::releaseUnusedImages(); }
    ~FrontPanel() override { juce::ImageCache::releaseUnusedImages(); }
};
} // namespace

TEST_F (FrontPanel, TexturesOfBothFinishes)
{
    qvtest::EditorHarness window (false);

    for (auto [id, isTexture] : { std::pair { MainView::normalBackgroundId, isNormalTexture },
                                  { MainView::limitedBackgroundId, isLimitedTexture } })
    {
        const auto texture = cached (id);
        ASSERT_EQ (texture.getBounds(), juce::Rectangle<int> (0, 0, 5328, 788)) << id;

        for (auto [x, y] : { std::pair { 0, 394 }, { 2664, 400 }, { 5327, 390 }, { 100, 500 } })
            EXPECT_TRUE (isTexture (texture.getPixelAt (x, y))) << id << " at " << x << ", " << y << ": "
                                                                << texture.getPixelAt (x, y).toDisplayString (true);

        // The sheen lifts both edges a little above the middle.
        const auto edge = texture.getPixelAt (10, 0).getBrightness() + texture.getPixelAt (11, 787).getBrightness();
        // The variable edge adds two pixels, one from the top row and one from the bottom row, so
        // it is held against twice the middle. The allowance is 0.05: with a middle of 0.12 the
        // sum has to exceed 0.19.
        EXPECT_GT (edge, 2.0f * texture.getPixelAt (10, 394).getBrightness() - 0.05f) << id;
    }

    // The picture of the current finish that other windows show, at the panel's doubled size.
    const auto current = cached (MainView::currentBackgroundId);
    EXPECT_EQ (current.getBounds(), juce::Rectangle<int> (0, 0, 2664, 394));
    EXPECT_TRUE (isNormalTexture (current.getPixelAt (1000, 200)));
    EXPECT_TRUE (isNormalTexture (panelPixel (window, 215, 150)));
}

TEST_F (FrontPanel, LimitedEditionSwitchesTextureKnobsAndBadgeAndBack)
{
    qvtest::EditorHarness window (false);
    auto& panel = window.frontPanel();
    auto& look = window.editor().lookAndFeel;
    EXPECT_FALSE (panel.limitedEditionBadge.isVisible());

    window.setValue (limitedEdition, true);

    EXPECT_TRUE (panel.limitedEditionBadge.isVisible());
    EXPECT_TRUE (look.isLimitedEdition);
    // Compares the address of the pixel data, so it shows that the look uses the cached image
    // itself and not a copy with the same content.
    EXPECT_EQ (look.faceImage.getPixelData(), cached (260).getPixelData());
    EXPECT_TRUE (isLimitedTexture (cached (MainView::currentBackgroundId).getPixelAt (1000, 200)));
    EXPECT_TRUE (isLimitedTexture (panelPixel (window, 215, 150)));
    EXPECT_LT (panelPixel (window, 943, 118).getBrightness(), 0.3f);    // the GAIN knob's face is dark now

    window.setValue (limitedEdition, false);

    EXPECT_FALSE (panel.limitedEditionBadge.isVisible());
    EXPECT_EQ (look.faceImage.getPixelData(), cached (6).getPixelData());
    EXPECT_TRUE (isNormalTexture (cached (MainView::currentBackgroundId).getPixelAt (1000, 200)));
    EXPECT_TRUE (isNormalTexture (panelPixel (window, 215, 150)));
    EXPECT_GT (panelPixel (window, 943, 118).getBrightness(), 0.5f);
}

TEST_F (FrontPanel, ASecondWindowReusesTheCachedArtwork)
{
    qvtest::EditorHarness first (false);
    // Plain pointers, kept for comparison and not followed. They do not count as users of the
    // images; the first window, open throughout, keeps the artwork in use.
    const auto* texture = cached (MainView::normalBackgroundId).getPixelData();
    const auto* face = cached (6).getPixelData();

    qvtest::EditorHarness second (false);

    EXPECT_EQ (cached (MainView::normalBackgroundId).getPixelData(), texture);
    EXPECT_EQ (second.editor().lookAndFeel.faceImage.getPixelData(), face);
}

TEST_F (FrontPanel, ATextureTheCacheDroppedIsRenderedAgainWhenShown)
{
    qvtest::EditorHarness window (false);

    // Nothing but the cache held the limited finish's texture.
    juce::ImageCache::releaseUnusedImages();
    ASSERT_FALSE (cached (MainView::limitedBackgroundId).isValid());

    window.setValue (limitedEdition, true);

    EXPECT_TRUE (window.frontPanel().backgroundImage.isValid());
    EXPECT_TRUE (cached (MainView::limitedBackgroundId).isValid());
    EXPECT_TRUE (isLimitedTexture (panelPixel (window, 215, 150)));

    // With every window closed the cache may drop both; the next window renders them again.
    window.closeWindow();
    juce::ImageCache::releaseUnusedImages();
    qvtest::EditorHarness next (false);
    // Opening a window renders both finishes, including the one that it does not show.
    EXPECT_TRUE (cached (MainView::normalBackgroundId).isValid());
    EXPECT_TRUE (cached (MainView::limitedBackgroundId).isValid());
}

TEST_F (FrontPanel, KeyboardFocusStartsInTheFilterPanelAndFollowsThePanelOrder)
{
    qvtest::EditorHarness window (false);
    auto& panel = window.frontPanel();
    const auto traverser = panel.createKeyboardFocusTraverser();

    // Collects the stops by asking for the next one until the traverser gives null or comes back
    // to the first.
    std::vector<juce::Component*> order { traverser->getDefaultComponent (&panel) };

    while (auto* next = traverser->getNextComponent (order.back()))
    {
        if (next == order.front())
            break;

        order.push_back (next);
    }

    // The switches take the keys on their diodes, one stop per position.
    auto& filters = panel.digitalFilterPanel;
    std::vector<juce::Component*> expected { &filters.hpfKnob, &filters.lpfKnob };
    const auto addDiodes = [&expected] (HRNq_Button& control)
    {
        for (auto* diode : control.diodes)
            expected.push_back (diode);
    };

    addDiodes (filters.hpfSlope);
    addDiodes (filters.lpfSlope);
    addDiodes (panel.engageButton);
    expected.insert (expected.end(), { &panel.loBoostKnob, &panel.loCutKnob });
    addDiodes (panel.loHzSwitch);
    expected.insert (expected.end(), { &panel.hiBoostCurveKnob, &panel.hiBoostKnob });
    addDiodes (panel.hiBoostKhzSwitch);
    expected.push_back (&panel.hiCutKnob);
    addDiodes (panel.hiCutKhzSwitch);
    expected.push_back (&panel.gainKnob);

    // Compares the pointers in order, so an extra stop, a lost one or a swapped pair fails.
    EXPECT_EQ (order, expected);
}

TEST_F (FrontPanel, EncodersCarryTheirTitlesNamesAndCaptions)
{
    qvtest::EditorHarness window (false);
    auto& panel = window.frontPanel();

    // The title is the text JUCE hands to accessibility clients, the name is the component's own,
    // and the caption holds one string per word. They need not agree: the GAIN knob has the title
    // GAIN SLIDER.
    struct Row { HRNq_Encoder& knob; const char* title; const char* name; juce::StringArray caption; };
    const Row rows[] = {
        { panel.loBoostKnob, "LO BOOST", "Lo Boost", { "LO", "BOOST" } },
        { panel.loCutKnob, "LO CUT", "Lo Cut", { "LO", "CUT" } },
        { panel.hiBoostCurveKnob, "HI BOOST CURVE", "Hi Boost Curve", { "HI", "BOOST", "CURVE" } },
        { panel.hiBoostKnob, "HI BOOST", "Hi Boost", { "HI", "BOOST" } },
        { panel.hiCutKnob, "HI CUT", "Hi Cut", { "HI", "CUT" } },
        { panel.gainKnob, "GAIN SLIDER", "Gain", { "GAIN" } },
    };

    for (auto& row : rows)
    {
        EXPECT_EQ (row.knob.getTitle(), row.title);
        EXPECT_EQ (row.knob.getName(), row.name);
        EXPECT_EQ (row.knob.caption.captions, row.caption) << row.title;
    }
}

TEST_F (FrontPanel, AValueSetAgainToWhatAControlShowsRepaintsNothing)
{
    // A snapshot recall or a host sets every parameter again, mostly to the value
    // it already has: only a control whose look changes is drawn again.
    qvtest::EditorHarness window;
    auto& panel = window.frontPanel();
    auto& registry = window.registry();

    struct Row { const char* name; int id; float value, newValue; juce::Component& control; };
    const Row rows[] = {
        { "THD", thd, 40.0f, 41.0f, panel.thdFader },
        { "MAKEUP", makeup, -3.0f, -2.0f, panel.makeupFader },
        { "HPF ENGAGE (the HPF knob's arc)", hpfEngage, 1.0f, 0.0f, panel.digitalFilterPanel.hpfKnob },
        { "LPF ENGAGE (the LPF knob's arc)", lpfEngage, 0.0f, 1.0f, panel.digitalFilterPanel.lpfKnob },
        { "LO BOOST", loBoost, 6.0f, 7.0f, panel.loBoostKnob },
        { "HI CUT KHz", hiCutKHz, 1.0f, 2.0f, panel.hiCutKhzSwitch },
        { "ENGAGE", engage, 0.0f, 1.0f, panel.engageButton },
        { "SNAPSHOT (the menu bar's number)", snapshot, 4.0f, 5.0f, window.editor().menuBar },
    };

    for (auto& row : rows)
    {
        registry.setParamValue (nullptr, row.id, row.value);
        auto& repaints = qvtest::RepaintRecorder::attachTo (row.control);
        repaints.take();

        registry.setParamValue (nullptr, row.id, row.value);
        EXPECT_EQ (repaints.take(), 0) << row.name << ": the same value again";

        registry.setParamValue (nullptr, row.id, row.newValue);
        // Shows that the recorder does hear this control; without it the 0 above could also mean
        // that nothing was being counted. No messages are pumped, so a value set here has to reach
        // its control before the call returns.
        EXPECT_GT (repaints.take(), 0) << row.name << ": a new value";
    }
}

TEST_F (FrontPanel, AWindowThatWentThroughChangesShowsWhatAWindowOpenedInItsStateShows)
{
    // The panel keeps pictures of its parts for the screen (knob bodies, meters,
    // captions, labels). After finishes, scales, values and texts have changed,
    // what it shows must be what a window opened in the final state shows.
    const auto finalValues = [] (qvtest::EditorHarness& window)
    {
        auto& registry = window.registry();

        for (auto [id, value] : { std::pair { loBoost, 7.0f }, { loCut, 3.0f }, { loHz, 2.0f }, { hiBoostCurve, 6.0f },
                                  { hiBoost, 4.0f }, { hiBoostKHz, 5.0f }, { hiCut, 8.0f }, { hiCutKHz, 0.0f }, { gain, -3.5f },
                                  { hpfEngage, 0.0f }, { hpfFrequency, 90.0f }, { lpfFrequency, 3000.0f }, { lpfSlope, 0.0f },
                                  { thd, 70.0f }, { makeup, 4.0f }, { engage, 0.0f } })
            registry.setParamValue (nullptr, id, value);

        window.setValue (hardwareInLevelL, 15.0);
        window.setValue (hardwareOutLevelR, 3.0);
        window.setValue (limitedEdition, true);
        window.frontPanel().loHzSwitch.diodeLabels[1]->setText ("35", juce::dontSendNotification);
    };

    qvtest::EditorHarness changed (false);
    const auto shot = [] (qvtest::EditorHarness& window)
    {
        auto& editor = window.editor();
        return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    };

    // A tour of other states, each painted, ending at the final scale, before
    // the final values.
    for (auto scale : { 1.25, 2.0, 0.75, 1.0 })
    {
        // Scale 1.25 sets THD to 12.5, HI CUT to 1.25 and the input meter to 10. The limited
        // finish is on at 2.0 alone, so the tour goes into it and out again before the final
        // values turn it on once more.
        changed.setValue (scaleFactor, scale);
        changed.registry().setParamValue (nullptr, thd, (float) scale * 10.0f);
        changed.registry().setParamValue (nullptr, hiCut, (float) scale);
        changed.setValue (hardwareInLevelL, scale * 8.0);
        changed.setValue (limitedEdition, scale > 1.5);
        changed.frontPanel().loHzSwitch.diodeLabels[1]->setText (juce::String (scale), juce::dontSendNotification);
        // The picture is dropped; what counts is the painting, which makes the panel keep pictures
        // that could be out of date later.
        shot (changed);
    }

    finalValues (changed);
    const auto shown = shot (changed);

    qvtest::EditorHarness fresh (false);
    finalValues (fresh);
    const auto expected = shot (fresh);

    ASSERT_EQ (shown.getBounds(), expected.getBounds());
    int differing = 0;

    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
            differing += shown.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (differing, 0);
}

TEST_F (FrontPanel, ValuesThatArriveTogetherMoveEachControlOnceAtTheNextDisplayRefresh)
{
    // Three values in a row for each parameter, as a host delivers them between two
    // refreshes, then as a batch of the registry sets them: the controls show
    // nothing of them until the next display refresh, which shows the last one.
    qvtest::EditorHarness window;
    auto& panel = window.frontPanel();
    auto& registry = window.registry();
    auto& hpfBox = *window.editor().chartView.chartPanel.getHandle (hpfHandle)->valueBox;

    struct Row
    {
        const char* name;
        int id;
        std::vector<float> fromTheHost, fromABatch;
        std::function<juce::String()> shows;
    };

    const std::vector<Row> rows {
        { "LO BOOST knob", loBoost, { 2, 5, 8 }, { 9, 1, 3 }, [&] { return juce::String (panel.loBoostKnob.getValue()); } },
        { "THD fader", thd, { 10, 30, 60 }, { 5, 70, 20 }, [&] { return juce::String (panel.thdFader.getValue()); } },
        { "LO Hz switch", loHz, { 1, 3, 2 }, { 2, 0, 3 }, [&] { return juce::String (panel.loHzSwitch.getCurrentPosition()); } },
        { "ENGAGE button", engage, { 0, 1, 0 }, { 0, 0, 1 }, [&] { return juce::String ((int) panel.engageButton.isLit); } },
        { "the HPF value box", hpfFrequency, { 60, 90, 150 }, { 200, 40, 110 }, [&] { return hpfBox.lines[0]->getText(); } },
    };

    using Burst = std::function<void (int, const std::vector<float>&)>;

    // Sends each value in the normalised 0 to 1 form a host uses, and runs the hand-off after each
    // one, so the values arrive one by one and not merged.
    const Burst fromTheHost = [&] (int id, const std::vector<float>& values)
    {
        auto& parameter = dynamic_cast<juce::QvDawParameter&> (*window.processor().getParameters()[id]);

        for (auto value : values)
        {
            parameter.setValue ((float) parameter.getRange().convertTo0to1 (value));
            juce::SharedResourcePointer<juce::QvMessageThreadHandOff>()->deliverAll();
        }
    };

    const Burst fromABatch = [&] (int id, const std::vector<float>& values)
    {
        // Opens the batch; the controls must show nothing of the writes made up to bulkIdle until
        // the next refresh. Outside a batch the same setParamValue moves a control at once, which
        // the end of this test makes use of.
        registry.setNonAutomatableParamValue (nullptr, accessibilityCommand, (int) bulkSnapshotRecall);

        for (auto value : values)
            registry.setParamValue (nullptr, id, value);

        registry.setNonAutomatableParamValue (nullptr, accessibilityCommand, (int) bulkIdle);
    };

    for (auto& row : rows)
    {
        for (auto [burst, values] : { std::pair { &fromTheHost, &row.fromTheHost }, { &fromABatch, &row.fromABatch } })
        {
            const auto before = row.shows();
            (*burst) (row.id, *values);
            EXPECT_EQ (row.shows(), before) << row.name << ": nothing moves before the refresh";

            // This wait can succeed only if the last value differs from what was shown before.
            // ENGAGE therefore ends on 0 in the first burst and on 1 in the second.
            EXPECT_TRUE (qvtest::pumpUntil ([&] { return row.shows() != before; })) << row.name;
            // Read once a change is seen, so a control caught at the 2 or 5 of LO BOOST's first
            // burst would give a different text here than the last value does.
            const auto shown = row.shows();

            // What the last value shows when it is set alone.
            const auto last = registry.getParamValue (row.id);
            // The registry supplies the last value, because the trip through the 0 to 1 form may
            // round it. The first value of the burst goes in before it, so that setting the last
            // one is a real change.
            registry.setParamValue (nullptr, row.id, values->front());
            registry.setParamValue (nullptr, row.id, last);
            EXPECT_EQ (shown, row.shows()) << row.name << ": the refresh shows the last value";
        }
    }
}

TEST_F (FrontPanel, AnOpenWindowAtRestDrawsNothingAgain)
{
    // No unit, no host changes, no mouse, the analyser off: once the window has
    // shown its first frames, display refreshes pass with nothing asking to be
    // drawn again (no meter, lamp, caption, strip or chart fade).
    qvtest::EditorHarness window;
    auto& editor = window.editor();
    // Declared before the attachment, whose callback refers to it, and so destroyed after it.
    int refreshes = 0;
    juce::VBlankAttachment counter (&editor, [&refreshes] { ++refreshes; });

    // Twenty refreshes give the first frames time to finish. Posted messages then run, so that
    // repaints they ask for are thrown away by the take below.
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return refreshes >= 20; }, 10000));
    qvtest::deliverPostedMessages();

    auto& repaints = qvtest::RepaintRecorder::attachTo (editor);
    repaints.take();

    // The grace period is counted in display refreshes, so a loaded machine only
    // stretches it.
    const auto start = refreshes;
    // Sixty refreshes are about a second on a 60 Hz display. The messages are run once more before
    // the count is read, so that a repaint asked for by a message still in the queue is included.
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return refreshes >= start + 60; }, 20000));
    qvtest::deliverPostedMessages();
    EXPECT_EQ (repaints.take(), 0);
}
