/*
 * Tests the editor's menu bar and the two settings windows it opens. Menu choices are made by
 * giving menuClosed an item number, and their effect is read from recorders that log registry
 * writes and commands. The settings windows are opened, used and closed, with a SafePointer
 * telling when the window is deleted. Since windows and menu results can come and go through the
 * message loop, the tests pump messages between such an action and its check. Two further tests
 * paint SettingsComponent into images at several scales and examine the glyphs and pixels.
 */
#include <gtest/gtest.h>

#include "CommandRecorder.h"
#include "EditorHarness.h"
#include "MessageLoop.h"
#include "RegistryRecorder.h"
#include "UiDriver.h"
#include "gui/analyser/HRN_FFT_SettingsWindow.h"
#include "gui/editor/SettingsComponent.h"

using namespace ParamData;
using Log = std::vector<std::string>;
using Lines = std::vector<std::string>;

namespace
{
/** The main menu as a user reads it: one line per entry. */
Lines readMenu (MenuBar& bar)
{
    bar.openMenu();
    Lines lines;

    for (juce::PopupMenu::MenuItemIterator it (*bar.mainMenu); it.next();)
    {
        auto& item = it.getItem();

        if (item.isSeparator)
            lines.push_back ("---");
        else if (item.isSectionHeader)
            lines.push_back ("[" + item.text.toStdString() + "]");
        else
            lines.push_back (std::to_string (item.itemID) + " " + item.text.toStdString()
                             + (item.isTicked ? " ticked" : "") + (item.isEnabled ? "" : " disabled"));
    }

    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (qvtest::deliverPostedMessages());
    return lines;
}
/** What a component's text looks like once drawn: the glyphs in drawing order,
    where each sits, the font and the box around them. */
struct DrawnText
{
    std::vector<int> glyphs;
    std::vector<juce::Point<float>> origins;
    juce::Font font;
    // Grows by a union with each glyph's box. It starts empty, and JUCE's union with an empty
    // rectangle is the other rectangle, so the point 0, 0 is not drawn into it.
    juce::Rectangle<float> bounds;

    /** True when the glyphs of every word of text share one baseline. */
    bool wordsStayOnOneLine (const juce::String& text) const
    {
        // Index of the current word's first glyph. The glyph list has no spaces in it, so the
        // index moves on by the word's length alone: for "HI BOOST CURVE" the words start at 0, 2
        // and 7. This needs one glyph per character.
        size_t next = 0;

        for (const auto& word : juce::StringArray::fromTokens (text, " ", {}))
        {
            // Compares the further letters with the first one of their word, so different words
            // may sit on different lines. When fewer glyphs were drawn than the word has letters,
            // the result is false and nothing is read past the end.
            for (int i = 1; i < word.length(); ++i)
                if (next + (size_t) i >= origins.size() || origins[next + (size_t) i].y != origins[next].y)
                    return false;

            next += (size_t) word.length();
        }

        return true;
    }
};

/** A software renderer that also writes down every glyph drawn through it. */
class GlyphRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    using LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    // Records the glyph and then passes it to the base class, so the image is drawn as usual. From
    // the transform just the translation is used, as the left end of the glyph's baseline.
    void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
    {
        const auto& font = getFont();
        const juce::Point<float> origin (t.getTranslationX(), t.getTranslationY());
        const auto width = glyphWidth (font, glyphNumber);

        text.glyphs.push_back (glyphNumber);
        text.origins.push_back (origin);
        text.font = font;
        // The box runs from the ascent above the baseline down through the font's height and is as
        // wide as the advance. It is the room the glyph takes in a line, not the outline of its
        // ink.
        text.bounds = text.bounds.getUnion ({ origin.x, origin.y - font.getAscent(), width, font.getHeight() });
        LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, t);
    }

    DrawnText text;

private:
    static float glyphWidth (const juce::Font& font, int glyphNumber)
    {
        // The advance of the glyph, found from the characters that map to it.
        for (juce::juce_wchar c = 32; c < 127; ++c)
        {
            juce::Array<int> numbers;
            juce::Array<float> offsets;
            // For a single character the offsets hold two entries, the start and the end, so their
            // difference is the advance.
            font.getGlyphPositions (juce::String::charToString (c), numbers, offsets);

            if (! numbers.isEmpty() && numbers[0] == glyphNumber)
                return offsets[1] - offsets[0];
        }

        return font.getHeight();
    }
};

/** Paints c alone, as its peer would, and returns the text it drew. */
DrawnText drawnText (juce::Component& c)
{
    // An image needs at least one pixel each way, hence the lower limit of 1 for an empty
    // component. Its corner is the component's own corner, so the recorded positions can be
    // compared with getLocalBounds.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
    GlyphRecorder recorder (image);
    juce::Graphics g (recorder);
    c.paintEntireComponent (g, false);
    return recorder.text;
}

/** The glyphs of text in font, spaces left out, as drawing them whole gives. */
std::vector<int> expectedGlyphs (const juce::String& text, const juce::Font& font)
{
    juce::Array<int> numbers;
    juce::Array<float> offsets;
    font.getGlyphPositions (text, numbers, offsets);

    std::vector<int> glyphs;

    // Text and glyphs share one index, which holds while each character yields one glyph. The
    // second limit stops the loop if the font returns fewer.
    for (int i = 0; i < text.length() && i < numbers.size(); ++i)
        if (! juce::CharacterFunctions::isWhitespace (text[i]))
            glyphs.push_back (numbers[i]);

    return glyphs;
}
} // namespace

//==============================================================================
TEST (MainMenu, ItemsShowTheCurrentSettings)
{
    qvtest::EditorHarness window;
    auto& bar = window.editor().menuBar;

    window.setValue (hintsVisible, true);
    window.setValue (quantizeKnobs, false);
    window.setValue (auditingOption, true);
    window.setValue (analyserOnOff, false);
    // Close to 1.25 but not equal, yet 125% has to be ticked, so the menu must match a size with
    // some tolerance. The 1.13 further down is 0.12 away from 1.25 and 0.13 from 1, and must tick
    // nothing.
    window.setValue (scaleFactor, 1.249);

    // The hints and analyser labels name what a click will do, while the tick shows the present
    // setting; so "Analyser On" stands without a tick while the analyser is off. The parentheses
    // around Lines keep the commas in its braces from splitting the macro's arguments.
    EXPECT_EQ (readMenu (bar), (Lines { "105 Hide hints ticked", "---", "101 Snapshot settings", "---",
                                        "16 Quantize knobs", "17 Auto audition ticked", "15 Recall hardware settings", "---",
                                        "103 Analyser On", "102 Analyser settings", "---", "[GUI SIZE]",
                                        "9 75%", "10 100%", "11 125% ticked", "12 150%", "---",
                                        "100 Plugin version: 1.0.6 build-08-26 disabled" }));

    window.setValue (hintsVisible, false);
    window.setValue (quantizeKnobs, true);
    window.setValue (analyserOnOff, true);
    window.setValue (scaleFactor, 1.13);     // a corner-dragged scale ticks no size

    qvtest::UiDriver ui (window.editor());
    // Shift has to be down while openMenu runs for the two preset file entries to be in the menu;
    // it is released after the entries have been read.
    ui.setKeyModifiers (juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    const auto withShift = readMenu (bar);
    ui.setKeyModifiers ({});

    EXPECT_EQ (withShift, (Lines { "105 Show hints", "---", "101 Snapshot settings", "---",
                                   "16 Quantize knobs ticked", "17 Auto audition ticked", "15 Recall hardware settings", "---",
                                   "103 Analyser Off ticked", "102 Analyser settings", "---", "[GUI SIZE]",
                                   "9 75%", "10 100%", "11 125%", "12 150%", "---",
                                   "300 Save preset to file...", "301 Load preset from file...", "---",
                                   "100 Plugin version: 1.0.6 build-08-26 disabled" }));
}

TEST (MainMenu, EachItemWritesItsValue)
{
    qvtest::EditorHarness window;
    auto& bar = window.editor().menuBar;

    // A log line gives the kind of value, its id and the value written: "na 3 0.75" is scaleFactor
    // set to 0.75.
    struct Row { int item; Log log; std::vector<std::string> commands; };
    // The rows run in this order on one window and build on each other. Hints start visible, so
    // the first row writes 0 and the second writes 1; the last size chosen is 100%, which the
    // width check at the end depends on.
    const Row rows[] = {
        { MenuBar::hintsItem, { "na 40 0" }, {} },
        { MenuBar::hintsItem, { "na 40 1" }, {} },
        { MenuBar::quantizeKnobsItem, { "na 39 1" }, {} },
        { MenuBar::autoAuditionItem, { "na 47 1" }, {} },
        { MenuBar::recallHardwareItem, {}, { "revertHardwareSettings" } },
        { MenuBar::analyserItem, { "na 30 1" }, {} },
        { MenuBar::analyserItem, { "na 30 0" }, {} },
        { MenuBar::size75Item, { "na 3 0.75" }, {} },
        { MenuBar::size150Item, { "na 3 1.5" }, {} },
        { MenuBar::size125Item, { "na 3 1.25" }, {} },
        { MenuBar::size100Item, { "na 3 1" }, {} },
        { MenuBar::snapshotSettingsItem, { "na 45 1" }, {} },
        { MenuBar::snapshotSettingsItem, {}, {} },      // its window is on screen already
        { MenuBar::versionItem, {}, {} },
        { MenuBar::savePresetFileItem, {}, { "Save preset" } },
        { MenuBar::loadPresetFileItem, {}, { "Load preset" } },
        { 0, {}, {} },
    };

    window.setValue (hintsVisible, true);
    window.setValue (quantizeKnobs, false);
    window.setValue (auditingOption, false);
    window.setValue (analyserOnOff, false);
    window.setValue (snapshotsSettingsWindowOpen, false);

    // Attached after the starting values are set, so the first log holds just what the first row
    // causes.
    qvtest::RegistryRecorder recorder (window.registry(), {}, { scaleFactor, analyserOnOff, quantizeKnobs, hintsVisible,
                                                                auditingOption, snapshotsSettingsWindowOpen, analyserSettingsWindowOpen });
    qvtest::CommandRecorder commands (window.processor());

    for (auto& row : rows)
    {
        // Takes the place of a choice in the popup: the item number goes straight to the handler.
        // JUCE reports 0 when a menu is dismissed without a choice, and the last row checks that
        // nothing comes of it.
        bar.menuClosed (row.item);
        ASSERT_TRUE (qvtest::deliverPostedMessages()) << row.item;

        // A whole number may print with or without ".0", depending on how the var holds it.
        auto log = recorder.take();
        for (auto& line : log)
            if (juce::String (line).endsWith (".0"))
                line.resize (line.size() - 2);

        EXPECT_EQ (log, row.log) << row.item;
        EXPECT_EQ (commands.take(), row.commands) << row.item;
    }

    // The switches follow what the menu wrote.
    EXPECT_TRUE (bar.auditionButton.getToggleState());
    EXPECT_FALSE (bar.analyserButton.getToggleState());
    EXPECT_EQ (window.editor().getWidth(), 1332);
}

TEST (MainMenu, AResultAfterTheWindowClosedIsIgnored)
{
    qvtest::EditorHarness window;
    auto& bar = window.editor().menuBar;
    bar.openMenu();
    ASSERT_TRUE (qvtest::deliverPostedMessages());

    // The registry outlives the window, so the recorder would still log a write made by a late
    // menu result.
    qvtest::RegistryRecorder recorder (window.registry(), {}, { hintsVisible });
    window.closeWindow();
    ASSERT_TRUE (qvtest::deliverPostedMessages());   // where the menu's result would arrive
    EXPECT_TRUE (recorder.take().empty());
}

//==============================================================================
TEST (SnapshotSettingsWindow, AcceptWritesTheFlagsAndEveryOtherWayOutDiscards)
{
    qvtest::EditorHarness window;
    auto& bar = window.editor().menuBar;

    using Close = std::function<void (SettingsWindow&)>;
    // The table of rows is built before there is a settings window, so a row gives a function that
    // finds its button in the window handed over later. Those functions capture nothing, which
    // lets them convert to the plain function pointer taken here.
    const auto clickOn = [] (juce::Button& (*which) (SettingsWindow&))
    {
        return Close ([which] (SettingsWindow& w)
        {
            qvtest::UiDriver ui (w.content);
            auto& button = which (w);
            ui.click (button, qvtest::UiDriver::centreOf (button));
        });
    };

    struct Row { const char* how; Close close; bool written; };
    const Row rows[] = {
        { "Accept", clickOn ([] (SettingsWindow& w) -> juce::Button& { return w.content.acceptButton; }), true },
        { "Cancel", clickOn ([] (SettingsWindow& w) -> juce::Button& { return w.content.cancelButton; }), false },
        { "Escape", [] (SettingsWindow& w) { qvtest::UiDriver (w.content).key (w.content, juce::KeyPress (juce::KeyPress::escapeKey)); }, false },
        { "close button", [] (SettingsWindow& w) { w.closeButtonPressed(); }, false },
    };

    for (auto& row : rows)
    {
        // Set afresh on every pass, because the Accept row leaves LO BOOST and HI CUT on. The
        // twelve flags have consecutive ids from snapshotEngage, in the order of the toggles, and
        // the even positions start on.
        for (int i = 0; i < 12; ++i)
            window.setValue (snapshotEngage + i, i % 2 == 0);

        bar.menuClosed (MenuBar::snapshotSettingsItem);
        juce::Component::SafePointer<SettingsWindow> settings (bar.getSnapshotSettingsWindow());
        ASSERT_NE (settings, nullptr) << row.how;
        ASSERT_TRUE (qvtest::pumpUntil ([&] { return settings->isShowing(); }, 2000));

        for (int i = 0; i < 12; ++i)
            EXPECT_EQ (settings->content.toggles[(size_t) i].getToggleState(), i % 2 == 0);

        // The user turns the flags of LO BOOST and HI CUT on.
        qvtest::UiDriver ui (settings->content);
        // Positions 1 and 7 are odd, so both toggles start off and one click turns each on.
        for (auto i : { 1, 7 })
            ui.click (settings->content.toggles[(size_t) i], qvtest::UiDriver::centreOf (settings->content.toggles[(size_t) i]));

        qvtest::RegistryRecorder recorder (window.registry(), {}, { snapshotEngage, snapshotLoBoost, snapshotHiCut, snapshotHpfEngage, snapshotsSettingsWindowOpen });
        row.close (*settings);

        // Gone from the screen at once, deleted once the closing call has returned.
        EXPECT_NE (settings, nullptr) << row.how;
        EXPECT_TRUE (qvtest::pumpUntil ([&] { return settings == nullptr; }, 2000)) << row.how;
        EXPECT_EQ (bar.getSnapshotSettingsWindow(), nullptr);

        // Of the twelve flags the recorder watches ids 13, 14, 20 and 24, at positions 0, 1, 7 and
        // 11. Accept also writes those that did not change, 13 and 24 here, and the window's own
        // flag, 45, is cleared last. The other ways out clear 45 and write none of the flags.
        const auto expected = row.written ? Log { "na 13 1", "na 14 1", "na 20 1", "na 24 0", "na 45 0" } : Log { "na 45 0" };
        EXPECT_EQ (recorder.take(), expected) << row.how;
        EXPECT_EQ ((bool) window.registry().getNonAutomatableParamValue (snapshotLoBoost), row.written) << row.how;
    }
}

TEST (SnapshotSettingsWindow, OpensWheneverNoneIsOnScreenAndItsFlagGoesWithIt)
{
    qvtest::EditorHarness window;
    auto& bar = window.editor().menuBar;

    // A flag left true (saved with a project while the window was open) locks nothing out.
    window.setValue (snapshotsSettingsWindowOpen, true);
    bar.menuClosed (MenuBar::snapshotSettingsItem);
    ASSERT_NE (bar.getSnapshotSettingsWindow(), nullptr);
    EXPECT_TRUE ((bool) window.registry().getNonAutomatableParamValue (snapshotsSettingsWindowOpen));

    // Closing the plug-in window takes the settings window and its flag with it.
    juce::Component::SafePointer<SettingsWindow> settings (bar.getSnapshotSettingsWindow());
    window.closeWindow();
    // Here the window must be gone when closeWindow returns, without the wait that follows its own
    // ways of closing.
    EXPECT_EQ (settings, nullptr);
    EXPECT_FALSE ((bool) window.registry().getNonAutomatableParamValue (snapshotsSettingsWindowOpen));
}

TEST (SnapshotSettingsWindow, SizeAndLayoutFollowTheScale)
{
    qvtest::EditorHarness window;
    auto& bar = window.editor().menuBar;

    // Both rows come from one layout: 300 by 600 times 1.5 is 450 by 900, and the toggle width 93
    // becomes 139.5, rounded to 140.
    struct Row { double scale; int width, height; float promptFont; juce::Rectangle<int> firstToggle, accept; };
    const Row rows[] = {
        { 1.0, 300, 600, 10.0f, { 10, 120, 93, 60 }, { 160, 530, 80, 60 } },
        { 1.5, 450, 900, 15.0f, { 15, 180, 140, 90 }, { 240, 795, 120, 90 } },
    };

    for (auto& row : rows)
    {
        window.setValue (scaleFactor, row.scale);
        bar.openSnapshotsSettingsWindow (true);
        auto* settings = bar.getSnapshotSettingsWindow();
        ASSERT_NE (settings, nullptr);
        auto& content = settings->content;

        EXPECT_EQ (content.getWidth(), row.width);
        EXPECT_EQ (content.getHeight(), row.height);
        EXPECT_FLOAT_EQ (content.promptLabel.getFont().getHeight(), row.promptFont);
        EXPECT_EQ (content.toggles[0].getBounds(), row.firstToggle);
        EXPECT_EQ (content.toggles[11].getY(), 5 * row.firstToggle.getHeight());
        EXPECT_EQ (content.acceptButton.getBounds(), row.accept);
        EXPECT_EQ (content.toggles[4].getButtonText(), "HI BOOST CURVE");
        EXPECT_EQ (settings->getName(), "QV HRN Snapshot Settings");
        EXPECT_TRUE (settings->isAlwaysOnTop());
    }
}

TEST (SnapshotSettingsWindow, EveryNameShowsWholeAtEveryScaleTheWindowTakes)
{
    qvtest::EditorHarness window;

    // The menu's four scales, the corner's ends and a few between.
    for (auto scale : { 0.5f, 0.6f, 0.75f, 0.9f, 1.0f, 1.1f, 1.25f, 1.5f, 1.75f, 2.0f })
    {
        SettingsComponent settings (window.registry());
        settings.setSize (juce::roundToInt (300.0f * scale), juce::roundToInt (600.0f * scale));

        std::vector<juce::Component*> labelled { &settings.promptLabel, &settings.cancelButton, &settings.acceptButton };

        for (auto& toggle : settings.toggles)
            labelled.push_back (&toggle);

        for (auto* c : labelled)
        {
            const auto text = c == &settings.promptLabel ? settings.promptLabel.getText()
                                                         : dynamic_cast<juce::Button&> (*c).getButtonText();
            const auto drawn = drawnText (*c);
            const auto context = text + " at " + juce::String (scale);

            EXPECT_EQ (drawn.glyphs, expectedGlyphs (text, drawn.font)) << context << ": every letter, no ellipsis";
            // Squeezing leaves the glyph numbers alone, so the comparison above would not notice
            // it.
            EXPECT_FLOAT_EQ (drawn.font.getHorizontalScale(), 1.0f) << context << ": not squeezed";
            EXPECT_TRUE (drawn.wordsStayOnOneLine (text)) << context << ": no word broken";
            EXPECT_TRUE (c->getLocalBounds().toFloat().contains (drawn.bounds)) << context << ": inside its own bounds";
        }
    }
}

TEST (SnapshotSettingsWindow, EveryToggleShowsWhetherItIsOnAtEveryScaleTheWindowTakes)
{
    qvtest::EditorHarness window;

    // The menu's four scales, the corner's ends and a few between.
    for (auto scale : { 0.5f, 0.6f, 0.75f, 0.9f, 1.0f, 1.25f, 1.5f, 2.0f })
    {
        SettingsComponent settings (window.registry());
        settings.setSize (juce::roundToInt (300.0f * scale), juce::roundToInt (600.0f * scale));

        // Puts every toggle into one state and renders the component. No notification is sent, so
        // no listener acts on the change. At scale factor 1 an image pixel has the same
        // coordinates as the component, which the pixel loop below relies on.
        const auto picture = [&settings] (bool on)
        {
            for (auto& toggle : settings.toggles)
                toggle.setToggleState (on, juce::dontSendNotification);

            return settings.createComponentSnapshot (settings.getLocalBounds(), true, 1.0f);
        };

        const auto on = picture (true), off = picture (false);

        for (auto& toggle : settings.toggles)
        {
            // The toggle's box lies left of its name; count the pixels there that an
            // eye tells apart between on and off (a quarter of the full brightness).
            const auto boxSide = toggle.getBounds().withWidth (settings.look.getToggleTextArea (toggle.getBounds()).getX());
            int distinct = 0;

            for (int y = boxSide.getY(); y < boxSide.getBottom(); ++y)
            {
                for (int x = boxSide.getX(); x < boxSide.getRight(); ++x)
                {
                    const auto a = on.getPixelAt (x, y), b = off.getPixelAt (x, y);
                    // The largest difference of the three channels counts: going from 40 to 100 in
                    // one channel gives 60 and is passed over, 40 to 110 gives 70 and is counted.
                    const auto difference = juce::jmax (std::abs (a.getRed() - b.getRed()),
                                                        std::abs (a.getGreen() - b.getGreen()),
                                                        std::abs (a.getBlue() - b.getBlue()));
                    distinct += difference >= 64 ? 1 : 0;
                }
            }

            // The limit is a number of pixels, not a share of the box, so it is the same for the
            // small boxes at scale 0.5 and the large ones at 2.0.
            EXPECT_GE (distinct, 4) << toggle.getButtonText() << " at " << scale << ": on looks like off";
        }
    }
}

TEST (AnalyserSettingsWindow, TheMenuBarSwitchOpensItAtTheWindowScaleAndClosingItClearsItsFlag)
{
    qvtest::EditorHarness window;
    auto& bar = window.editor().menuBar;
    qvtest::UiDriver ui (window.editor());

    struct Row { double scale; int width, height; };

    for (auto row : { Row { 1.0, 720, 200 }, Row { 1.5, 1080, 300 } })
    {
        window.setValue (scaleFactor, row.scale);
        ui.click (bar.analyserSettingsButton, qvtest::UiDriver::centreOf (bar.analyserSettingsButton));
        ASSERT_TRUE (qvtest::pumpUntil ([&] { return bar.getAnalyserSettingsWindow() != nullptr; })) << row.scale;
        ASSERT_TRUE (qvtest::deliverPostedMessages());

        auto* settings = dynamic_cast<HRN_FFT_SettingsWindow*> (bar.getAnalyserSettingsWindow());
        ASSERT_NE (settings, nullptr) << row.scale;
        EXPECT_TRUE ((bool) window.registry().getNonAutomatableParamValue (analyserSettingsWindowOpen));
        EXPECT_TRUE (bar.analyserSettingsButton.getToggleState());
        EXPECT_EQ (settings->settingsComponent.getWidth(), row.width);
        EXPECT_EQ (settings->settingsComponent.getHeight(), row.height);
        EXPECT_TRUE (settings->isAlwaysOnTop());

        // The knobs take the host's modifier keys; the resolution's fine drag is always Shift.
        auto& content = settings->settingsComponent;
        EXPECT_EQ (content.zoomKnob.resetModifiers, bar.resetModifiers);
        EXPECT_EQ (content.speedKnob.fineModifiers, bar.fineModifiers);
        EXPECT_EQ (content.resolutionKnob.fineModifiers, (int) juce::ModifierKeys::shiftModifier);

        // The raw pointer settings is dead once the window is deleted; after the close the test
        // asks just this SafePointer, which turns null by itself.
        juce::Component::SafePointer<juce::Component> open (settings);
        settings->closeButtonPressed();
        ASSERT_TRUE (qvtest::pumpUntil ([&] { return open == nullptr; })) << row.scale;
        ASSERT_TRUE (qvtest::deliverPostedMessages());

        EXPECT_EQ (open, nullptr);
        EXPECT_EQ (bar.getAnalyserSettingsWindow(), nullptr);
        EXPECT_FALSE ((bool) window.registry().getNonAutomatableParamValue (analyserSettingsWindowOpen));
        // The switch has to be off again, as the next pass opens the window with another click on
        // it.
        EXPECT_FALSE (bar.analyserSettingsButton.getToggleState());
    }
}

