/*
 * Checks the menu bar's buttons one at a time: how icons and words scale, which colour they paint
 * in, the held-down look and the blinking of the connection indicator. The painting tests give a
 * button its bounds, content, colours and content height, then call paintButton on an off-screen
 * image and read pixels back. The indicator test reads the button's fields instead and runs the
 * message loop to let the blink advance. Only the right-click test opens an editor, because it
 * sends mouse clicks.
 */
#include <gtest/gtest.h>

#include "EditorHarness.h"
#include "MessageLoop.h"
#include "UiDriver.h"

namespace
{
// All six values differ and are opaque, so a single pixel tells which one was used.
const juce::MainMenuColours colours { 0xff000001, 0xff000002, 0xffff0000, 0xff00ff00, 0xff0000ff, 0xffffff00 };

juce::Path square (float x, float y, float side)
{
    juce::Path p;
    p.addRectangle (x, y, side, side);
    return p;
}

/** What the button's content looks like at one point, painted up or held down. */
template <class ButtonType>
juce::Colour pixelOf (ButtonType& button, juce::Point<int> at, bool down = false)
{
    // The image starts out transparent, so an alpha of 0 means that nothing was painted there.
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    button.paintButton (g, false, down);
    return image.getPixelAt (at.x, at.y);
}
} // namespace

//==============================================================================
TEST (MenuBarButtons, ARightClickFiresLikeALeftOneAndSaysSoOnlyWhileItRuns)
{
    qvtest::EditorHarness window;
    auto& button = *window.editor().menuBar.items[MenuBar::resetItem];

    std::vector<bool> seen;
    // The flag is copied inside the callback, because it reads false again once the click is over.
    button.onClick = [&] { seen.push_back (button.rightClicked); };

    qvtest::UiDriver ui (window.editor());
    ui.click (button, qvtest::UiDriver::centreOf (button), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_FALSE (button.rightClicked);
    ui.click (button, qvtest::UiDriver::centreOf (button), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));

    EXPECT_EQ (seen, (std::vector<bool> { true, false }));
    EXPECT_FALSE (button.rightClicked);
}

TEST (MenuBarButtons, IconsScaleToTheirContentHeightAndKeepItWhenReplaced)
{
    juce::MenuBarShapeButton empty;
    empty.setBounds (0, 0, 50, 50);
    empty.setContentHeight (20.0f);
    EXPECT_TRUE (empty.shape.isEmpty());
    // Without a shape there are no proportions to scale by, and the width comes out as 0.
    EXPECT_EQ (empty.getContentWidthForHeight (20.0f), 0);

    juce::MenuBarShapeButton icon;
    icon.setBounds (0, 0, 50, 50);
    juce::Path wide;
    wide.addRectangle (0.0f, 0.0f, 4.0f, 2.0f);
    icon.setShape (wide);
    // A 4 × 2 shape is twice as wide as it is high, so a height of 25 needs a width of 50.
    EXPECT_EQ (icon.getContentWidthForHeight (25.0f), 50);

    icon.setContentHeight (20.0f);
    // The scale is 5, the smaller of 20 / 4 and 20 / 2, which makes the shape 20 × 10 and puts its
    // top at 15 + (20 - 10) / 2 = 20.
    EXPECT_EQ (icon.shape.getBounds(), juce::Rectangle<float> (15.0f, 20.0f, 20.0f, 10.0f));   // centred in 15, 15, 20 × 20

    icon.setContentHeight (10.0f);
    EXPECT_FLOAT_EQ (icon.shape.getBounds().getHeight(), 5.0f);
    EXPECT_EQ (icon.shape.getBounds().getCentre(), juce::Point<float> (25.0f, 25.0f));

    // The replacement is expected at the 5 px height the old shape was drawn at, although a square
    // fitted afresh would fill the whole content height of 10.
    icon.setShape (square (100.0f, 100.0f, 3.0f));
    EXPECT_FLOAT_EQ (icon.shape.getBounds().getHeight(), 5.0f);
}

TEST (MenuBarButtons, ContentColourFollowsToggleEnablementAndTheParents)
{
    juce::Component parent;
    juce::MenuBarShapeButton icon;
    parent.addAndMakeVisible (icon);
    parent.setBounds (0, 0, 40, 40);
    icon.setBounds (0, 0, 40, 40);
    icon.setShape (square (0.0f, 0.0f, 40.0f));
    icon.setColours (colours);

    const juce::Point<int> centre (20, 20);
    EXPECT_EQ (pixelOf (icon, centre), juce::Colour (colours.normal));

    icon.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (pixelOf (icon, centre), juce::Colour (colours.on));

    // The icon itself stays enabled and toggled on; disabling its parent is enough, and the
    // disabled colour wins over the toggled one.
    parent.setEnabled (false);
    EXPECT_EQ (pixelOf (icon, centre), juce::Colour (colours.disabled));

    // Held: drawn 8 % smaller about its centre, so its edge is bare.
    parent.setEnabled (true);
    // At 30 high the square covers 5 to 35. Held, it shrinks to 27.6 and starts at about 6.2,
    // which leaves the pixel at x = 5 bare.
    icon.setContentHeight (30.0f);
    EXPECT_EQ (pixelOf (icon, { 5, 20 }).getAlpha(), 255);
    EXPECT_EQ (pixelOf (icon, { 5, 20 }, true).getAlpha(), 0);
    EXPECT_EQ (pixelOf (icon, centre, true), juce::Colour (colours.on));
}

TEST (MenuBarButtons, AHeldWordIsDrawnSmaller)
{
    juce::MenuBarTextButton word;
    word.setBounds (0, 0, 200, 50);
    word.setText ("Paste");
    word.setColours (colours);
    word.setContentHeight (30.0f);

    const auto width = word.getContentWidthForHeight (30.0f);
    EXPECT_GT (width, 40);
    // Asking for the width at another height only measures: the font keeps the 30 set above.
    EXPECT_EQ (word.getContentWidthForHeight (60.0f), (int) std::ceil (word.font.withHeight (60.0f).getStringWidthFloat ("Paste")));
    EXPECT_FLOAT_EQ (word.font.getHeight(), 30.0f);

    auto inkWidth = [&word] (bool down)
    {
        juce::Image image (juce::Image::ARGB, 200, 50, true);
        juce::Graphics g (image);
        word.paintButton (g, false, down);
        int left = 200, right = -1;

        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 200; ++x)
                if (image.getPixelAt (x, y).getAlpha() > 128)
                {
                    // Only pixels more than half opaque count, so faint smoothed edges don't blur
                    // the comparison.
                    left = std::min (left, x);
                    right = std::max (right, x);
                }

        return right - left;
    };

    EXPECT_LT (inkWidth (true), inkWidth (false));
    // Shrinking the held word must not leave the smaller height behind in the font.
    EXPECT_FLOAT_EQ (word.font.getHeight(), 30.0f);
}

TEST (MenuBarButtons, ConnectionIndicatorLitBlinkingOrDark)
{
    juce::MenuBarUsbButton indicator;
    indicator.setColours (colours);
    EXPECT_EQ (indicator.normalColour, colours.normal);

    struct Row { bool connected, available, blinking; juce::uint32 colour; };
    const Row rows[] = {
        { false, false, false, colours.normal },
        { false, true,  true,  colours.normal },    // units attached, none held: blinks from dark
        { true,  true,  false, colours.blink },     // held: lit at once
        { false, true,  true,  colours.normal },    // lost while units remain: blinks again
        { false, false, false, colours.normal },
        { true,  false, false, colours.blink },
    };

    // One indicator goes through all rows, so each row starts from the state the last one left. No
    // messages are run in between, so a blinking row is still in its first, dark phase when its
    // colour is read.
    for (auto& row : rows)
    {
        indicator.setConnected (row.connected);
        indicator.setDevicesAvailable (row.available);
        EXPECT_EQ (indicator.isBlinking(), row.blinking) << row.connected << row.available;
        EXPECT_EQ (indicator.normalColour, row.colour) << row.connected << row.available;
    }

    // Being told the same thing again changes nothing, not even the blink's phase.
    indicator.setConnected (false);
    indicator.setDevicesAvailable (true);
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return indicator.blinkPhase; }, 2000));
    EXPECT_EQ (indicator.normalColour, colours.blink);
    // If this repeated call restarted the blink, the phase would fall back to dark here.
    indicator.setDevicesAvailable (true);
    EXPECT_TRUE (indicator.blinkPhase);
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return ! indicator.blinkPhase; }, 2000));
    EXPECT_EQ (indicator.normalColour, colours.normal);
}
