/*
 * Checks the helper that turns text into glyph outlines by looking at the bounds of the resulting
 * path. The tests cover empty text, justification, text too long for its area, and appending to a
 * path that already has content.
 */
#include <gtest/gtest.h>

#include <qv_gui/qv_gui.h>

#include "gui/theme/GuiTheme.h"

namespace
{
// Spans x from 10 to 130 and y from 20 to 50.
const juce::Rectangle<float> box { 10.0f, 20.0f, 120.0f, 30.0f };

juce::Path textPath (const juce::String& text, juce::Justification justification = juce::Justification::centred)
{
    juce::Path path;
    juce::qv_path_helpers::addTextToPath (path, GuiTheme::calibriFont().withHeight (20.0f), text, box, justification);
    return path;
}
} // namespace

TEST (TextAsPath, EmptyTextAddsNothingAndKeepsWhatWasThere)
{
    juce::Path path;
    path.addRectangle (0.0f, 0.0f, 5.0f, 5.0f);
    const auto before = path.getBounds();

    juce::qv_path_helpers::addTextToPath (path, GuiTheme::calibriFont(), {}, box, juce::Justification::centred);

    EXPECT_EQ (path.getBounds(), before);
}

TEST (TextAsPath, GlyphsLieInsideTheirAreaAndFollowTheJustification)
{
    const auto left = textPath ("20k", juce::Justification::centredLeft).getBounds();
    const auto right = textPath ("20k", juce::Justification::centredRight).getBounds();

    EXPECT_FALSE (left.isEmpty());
    // The extra pixel on each side allows for outlines that reach slightly past the area.
    EXPECT_TRUE (box.expanded (1.0f).contains (left));
    EXPECT_TRUE (box.expanded (1.0f).contains (right));
    EXPECT_LT (left.getX(), box.getX() + 3.0f);
    EXPECT_GT (right.getRight(), box.getRight() - 3.0f);
    // Justification may move the text but must not stretch it.
    EXPECT_NEAR (left.getWidth(), right.getWidth(), 0.01f);
}

TEST (TextAsPath, LongTextStaysOnOneLine)
{
    const auto bounds = textPath ("a text far too long to fit into a box of this width").getBounds();

    // The font is 20 high, so a second line would make the outline taller than this limit.
    EXPECT_LE (bounds.getHeight(), 20.0f);
    EXPECT_TRUE (box.expanded (1.0f).contains (bounds));
}

TEST (TextAsPath, SecondTextIsAppended)
{
    juce::Path path;
    const auto font = GuiTheme::calibriFont().withHeight (20.0f);
    juce::qv_path_helpers::addTextToPath (path, font, "50", { 0.0f, 0.0f, 40.0f, 30.0f }, juce::Justification::centred);
    juce::qv_path_helpers::addTextToPath (path, font, "100", { 200.0f, 0.0f, 40.0f, 30.0f }, juce::Justification::centred);

    // The two areas are 160 apart. The bounds can begin before 40 and end after 200 only if both
    // texts are in the path.
    const auto bounds = path.getBounds();
    EXPECT_LT (bounds.getX(), 40.0f);
    EXPECT_GT (bounds.getRight(), 200.0f);
}
