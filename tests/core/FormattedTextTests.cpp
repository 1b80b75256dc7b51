#include <gtest/gtest.h>

#include <qv_core/qv_core.h>

#include <vector>

namespace
{
enum class Look { plain, bold, underlined, italic, hidden };

std::ostream& operator<< (std::ostream& out, Look look)
{
    const char* names[] = { "plain", "bold", "underlined", "italic", "hidden" };
    return out << names[(int) look];
}

/** One run of characters and how it should look. */
struct Run
{
    juce::String text;
    Look look;
};

struct Styled
{
    const char* markup;
    std::vector<Run> runs;   // together they spell the markup
};

/** A formatted text on one long line, in a face with real bold and italic cuts, so
    every style shows in the advance widths of its characters. */
struct FormattedText : ::testing::Test
{
    void SetUp() override
    {
        text.setBounds (0, 0, 3000, 80);
        text.defaultFont = juce::Font ("Carlito", 40.0f, juce::Font::plain);
        text.defineTokens();
    }

    void show (const juce::String& markup)
    {
        text.editor.setText (markup, false);
        text.renderText();
    }

    juce::Font fontFor (Look look) const
    {
        auto f = juce::Font ("Carlito", 40.0f, juce::Font::plain);

        switch (look)
        {
            case Look::bold:        return f.boldened();
            case Look::italic:      return f.italicised();
            case Look::underlined:  f.setUnderline (true); return f;
            default:                return f;
        }
    }

    /** The horizontal extent the editor gives a range of its text. */
    juce::Rectangle<int> boundsOf (juce::Range<int> range) const
    {
        return text.editor.getTextBounds (range).getBounds();
    }

    /** How much ink an area holds and how its ink leans: the slope of a line fitted
        through the inked pixels' x against y. An italic run leans further than the
        same letters upright; a bold one holds more ink. */
    struct Ink
    {
        double amount = 0, lean = 0;
    };

    static Ink inkIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        double n = 0, sx = 0, sy = 0, sxy = 0, syy = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto a = image.getPixelAt (x, y).getFloatAlpha();
                n += a;
                sx += a * x;
                sy += a * y;
                sxy += a * x * y;
                syy += a * y * y;
            }
        }

        if (n == 0)
            return {};

        const auto covariance = sxy / n - (sx / n) * (sy / n);
        const auto variance = syy / n - (sy / n) * (sy / n);
        return { n, variance > 0 ? covariance / variance : 0 };
    }

    /** The look whose font, drawing the run's letters on their own, inks them most alike. */
    Look closestLook (const juce::Image& snapshot, juce::Rectangle<int> area, const juce::String& letters) const
    {
        const auto seen = inkIn (snapshot, area);
        auto closest = Look::hidden;
        auto smallest = std::numeric_limits<double>::max();

        for (auto look : { Look::plain, Look::bold, Look::underlined, Look::italic })
        {
            juce::GlyphArrangement glyphs;
            glyphs.addLineOfText (fontFor (look), letters, 10.0f, 50.0f);
            juce::Image alone (juce::Image::ARGB, juce::roundToInt (glyphs.getBoundingBox (0, -1, true).getRight()) + 20, 80, true);

            {
                juce::Graphics g (alone);
                g.setColour (juce::Colours::white);
                glyphs.draw (g);
            }

            const auto reference = inkIn (alone, alone.getBounds());
            const auto distance = std::abs (seen.amount / reference.amount - 1.0) + std::abs (seen.lean - reference.lean);

            if (distance < smallest)
            {
                smallest = distance;
                closest = look;
            }
        }

        return closest;
    }

    /** Whether some pixel row across the area is inked almost end to end, as an
        underline is and no run of letters is. */
    static bool hasUnderline (const juce::Image& image, juce::Rectangle<int> area)
    {
        const auto inner = area.reduced (2, 0);

        for (int y = inner.getY(); y < inner.getBottom(); ++y)
        {
            int inked = 0;

            for (int x = inner.getX(); x < inner.getRight(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 100)
                    ++inked;

            if (inked >= inner.getWidth() * 9 / 10)
                return true;
        }

        return false;
    }

    void expectRuns (const Styled& c)
    {
        const auto snapshot = text.editor.createComponentSnapshot (text.editor.getLocalBounds(), true, 1.0f);
        int start = 0;

        for (const auto& run : c.runs)
        {
            const juce::Range<int> range (start, start + run.text.length());
            const auto area = boundsOf (range);
            start = range.getEnd();
            const auto where = juce::String (c.markup) + " at \"" + run.text + "\"";

            if (run.look == Look::hidden)
            {
                EXPECT_LE (area.getWidth(), 2) << where;
                continue;
            }

            EXPECT_NEAR ((float) area.getWidth(), fontFor (run.look).getStringWidthFloat (run.text), 2.0f) << where;
            EXPECT_EQ (closestLook (snapshot, area, run.text), run.look) << where;
            EXPECT_EQ (hasUnderline (snapshot, area), run.look == Look::underlined) << where;
        }

        EXPECT_EQ (start, text.editor.getTotalNumChars()) << c.markup;
    }

    juce::QvFormattedText text;
};

const Styled styledCases[] = {
    { "<b>LO BOOST</b> raises the lows",
      { { "<b>", Look::hidden }, { "LO BOOST", Look::bold }, { "</b>", Look::hidden }, { " raises the lows", Look::plain } } },
    { "<b>Mirror</b><b>Window</b> end",
      { { "<b>", Look::hidden }, { "Mirror", Look::bold }, { "</b><b>", Look::hidden }, { "Window", Look::bold },
        { "</b>", Look::hidden }, { " end", Look::plain } } },
    { "Level <u>meters</u> and <i>Window</i> now",
      { { "Level ", Look::plain }, { "<u>", Look::hidden }, { "meters", Look::underlined }, { "</u>", Look::hidden },
        { " and ", Look::plain }, { "<i>", Look::hidden }, { "Window", Look::italic }, { "</i>", Look::hidden },
        { " now", Look::plain } } },

    // styles do not combine: the last pass that marks a passage gives it its font
    { "<b>Mirror <i>Window</i> Mirror</b>",
      { { "<b>", Look::hidden }, { "Mirror ", Look::bold }, { "<i>", Look::hidden }, { "Window", Look::italic },
        { "</i>", Look::hidden }, { " Mirror", Look::bold }, { "</b>", Look::hidden } } },
    { "<b><u>Window</u></b>",
      { { "<b><u>", Look::hidden }, { "Window", Look::underlined }, { "</u></b>", Look::hidden } } },

    // unbalanced or foreign markers stay visible in the base font
    { "</b>Mirror<b> Window", { { "</b>Mirror<b> Window", Look::plain } } },
    { "<b>Mirror Window", { { "<b>Mirror Window", Look::plain } } },
    { "Mirror</i> Window", { { "Mirror</i> Window", Look::plain } } },
    { "<x>Mirror</x> Window", { { "<x>Mirror</x> Window", Look::plain } } },

    // a style inside itself ends at the first closing marker
    { "<b>Mirror<b>Window</b> Mirror</b>",
      { { "<b>", Look::hidden }, { "Mirror<b>Window", Look::bold }, { "</b>", Look::hidden },
        { " Mirror</b>", Look::plain } } },
};

TEST_F (FormattedText, MarkedPassagesTakeTheirStyleAndMarkersVanish)
{
    for (const auto& c : styledCases)
    {
        show (c.markup);
        EXPECT_EQ (text.editor.getText(), c.markup);
        expectRuns (c);
    }
}

TEST_F (FormattedText, RenderingAgainChangesNothing)
{
    const auto& c = styledCases[3];
    show (c.markup);
    text.renderText();
    text.renderText();

    EXPECT_EQ (text.editor.getText(), c.markup);
    expectRuns (c);
}

TEST_F (FormattedText, CaretStaysAndNothingIsSelected)
{
    text.editor.setText ("<b>LO BOOST</b> raises the lows", false);
    text.editor.setCaretPosition (20);
    text.renderText();

    EXPECT_EQ (text.editor.getCaretPosition(), 20);
    EXPECT_TRUE (text.editor.getHighlightedRegion().isEmpty());
}

TEST_F (FormattedText, NewFontRestylesEverything)
{
    text.defaultFont = juce::Font ("Carlito", 20.0f, juce::Font::plain);
    text.defineTokens();
    show ("<b>Mirror</b> Window");

    EXPECT_NEAR ((float) boundsOf ({ 3, 9 }).getWidth(),
                 juce::Font ("Carlito", 20.0f, juce::Font::bold).getStringWidthFloat ("Mirror"), 2.0f);
    EXPECT_NEAR ((float) boundsOf ({ 13, 20 }).getWidth(),
                 juce::Font ("Carlito", 20.0f, juce::Font::plain).getStringWidthFloat (" Window"), 2.0f);
}

} // namespace
