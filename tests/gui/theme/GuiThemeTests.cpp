/*
 * Checks the fonts embedded in the binary and the two fonts GuiTheme hands out, by what they draw
 * as well as by name. Text is rendered in white on a clear image, then compared pixel by pixel
 * with another rendering or reduced to a count of inked pixels. Letter spacing is checked
 * separately, from the left edges of laid-out glyphs. The last test destroys JUCE's
 * DeletedAtShutdown objects in mid-process, so code that runs after it must be able to build such
 * objects again.
 */
#include <gtest/gtest.h>

#include <BinaryData.h>
#include <FontBinaryData.h>

#include "gui/theme/GuiTheme.h"
#include "SamePixels.h"

namespace
{
/** The text drawn in white on a transparent image, for comparing faces pixel by pixel. */
juce::Image render (const juce::Font& font, const juce::String& text)
{
    juce::Image image (juce::Image::ARGB, 400, 60, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    // The height is forced here, whatever the font came with, so that two renderings differ only
    // by face and spacing. The baseline at 44 leaves 16 rows for descenders.
    g.setFont (font.withHeight (40.0f));
    g.drawSingleLineText (text, 4, 44);
    return image;
}

// Counts the pixels with an alpha above 100 of 255, which leaves out the faint antialiased rims of
// the glyphs.
int inkedPixels (const juce::Image& image)
{
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 100)
                ++count;

    return count;
}

using qvtest::samePixels;

juce::Font fromData (const char* data, int size)
{
    return juce::Font (juce::Typeface::createSystemTypefaceFor (data, (size_t) size));
}

TEST (EmbeddedFonts, EachResourceIsItsFamilyAndDrawsItsOwnGlyphs)
{
    struct Resource
    {
        const char* data;
        int size;
        const char* family;
        const char* style;
    };

    const Resource resources[] = {
        { BinaryData::CarlitoRegular_ttf, BinaryData::CarlitoRegular_ttfSize, "Carlito", "Regular" },
        { BinaryData::CarlitoBold_ttf, BinaryData::CarlitoBold_ttfSize, "Carlito", "Bold" },
        { BinaryData::DancingScriptRegular_otf, BinaryData::DancingScriptRegular_otfSize, "Dancing Script", "Regular" },
        { FontBinaryData::LatoBold_ttf, FontBinaryData::LatoBold_ttfSize, "Lato", "Bold" },
    };

    const juce::String sample ("Hamburg 250 Hz");
    // The system's default sans serif serves as the counterexample: an embedded face that drew the
    // same pixels could be a substitute.
    const auto fallback = render (juce::Font (juce::Font::getDefaultSansSerifFontName(), 40.0f, juce::Font::plain), sample);

    for (const auto& r : resources)
    {
        const auto embedded = fromData (r.data, r.size);
        EXPECT_EQ (embedded.getTypefaceName(), r.family);
        EXPECT_EQ (embedded.getTypefaceStyle(), r.style) << r.family;

        // The same face installed by its package draws the same pixels, and no other
        // face does: the glyphs are the family's, not a stand-in's.
        const auto drawn = render (embedded, sample);
        // Two blank images would compare equal, so the face must first be shown to draw something.
        EXPECT_GT (inkedPixels (drawn), 1000) << r.family;
        EXPECT_TRUE (samePixels (drawn, render (juce::Font (r.family, r.style, 40.0f), sample))) << r.family;
        EXPECT_FALSE (samePixels (drawn, fallback)) << r.family;
    }
}

TEST (ThemeFonts, RegularAndBoldCarlitoAtTheDefaultHeight)
{
    const auto regular = GuiTheme::calibriFont();
    const auto bold = GuiTheme::calibriFontBold();

    EXPECT_EQ (regular.getTypefaceName(), "Carlito");
    EXPECT_EQ (regular.getTypefaceStyle(), "Regular");
    EXPECT_EQ (bold.getTypefaceName(), "Carlito");
    EXPECT_EQ (bold.getTypefaceStyle(), "Bold");
    EXPECT_FLOAT_EQ (regular.getHeight(), juce::Font().getHeight());
    EXPECT_FLOAT_EQ (bold.getHeight(), juce::Font().getHeight());

    // Evaluated left to right in integers: 1000 regular pixels demand more than 1250 bold ones.
    // Written as 5 / 4 first, the factor would shrink to 1.
    EXPECT_GT (inkedPixels (render (bold, "LO BOOST")), inkedPixels (render (regular, "LO BOOST")) * 5 / 4);
}

TEST (ThemeFonts, BoldSpacesEachCharacterAFractionOfItsHeightFurther)
{
    const juce::String caption ("HI CUT KHz");
    const float height = 30.0f;

    const auto glyphStarts = [&] (const juce::Font& font)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font.withHeight (height), caption, 0.0f, 0.0f);
        std::vector<float> xs;

        for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
            xs.push_back (glyphs.getGlyph (i).getLeft());

        return xs;
    };

    const auto boldPlain = glyphStarts (fromData (BinaryData::CarlitoBold_ttf, BinaryData::CarlitoBold_ttfSize));
    const auto boldTheme = glyphStarts (GuiTheme::calibriFontBold());
    const auto regularPlain = glyphStarts (fromData (BinaryData::CarlitoRegular_ttf, BinaryData::CarlitoRegular_ttfSize));
    const auto regularTheme = glyphStarts (GuiTheme::calibriFont());

    // The loop below compares by index, so a merged or dropped glyph would pair up different
    // characters. Spaces count as glyphs too.
    ASSERT_EQ (boldTheme.size(), (size_t) caption.length());
    ASSERT_EQ (regularTheme.size(), (size_t) caption.length());

    for (size_t i = 0; i < boldTheme.size(); ++i)
    {
        // Glyph i has i widened gaps before it. At height 30 a gap grows by 0.06 * 30 = 1.8, so
        // the first glyph stays put and the tenth (i = 9) moves by 16.2.
        EXPECT_NEAR (boldTheme[i] - boldPlain[i], 0.06f * height * (float) i, 1.0e-3f) << i;
        EXPECT_NEAR (regularTheme[i], regularPlain[i], 1.0e-3f) << i;
    }
}

TEST (ThemeFonts, BuiltOnceAndReleasedWithTheFramework)
{
    auto kept = GuiTheme::calibriFontBold().withHeight (40.0f);
    const auto face = kept.getTypefacePtr();
    EXPECT_EQ (GuiTheme::calibriFontBold().getTypefacePtr(), face);
    EXPECT_EQ (GuiTheme::calibriFont().getTypefacePtr(), GuiTheme::calibriFont().getTypefacePtr());

    const auto before = render (kept, "GAIN");
    // Both kept and face hold their references before and after the teardown, so a lower count
    // afterwards means that another holder let go.
    const auto referencesWhileHeld = face->getReferenceCount();

    // What the framework does when the plug-in's last instance goes: the theme lets go
    // of its typefaces then, not at unload after the framework is gone.
    juce::DeletedAtShutdown::deleteAll();

    EXPECT_LT (face->getReferenceCount(), referencesWhileHeld);
    EXPECT_TRUE (samePixels (render (kept, "GAIN"), before));   // a copy keeps its typeface

    // A later instance gets the theme again.
    const auto again = GuiTheme::calibriFontBold();
    // The old typeface is still held by face, so its address cannot have been reused: a different
    // pointer means a newly built typeface.
    EXPECT_NE (again.getTypefacePtr(), face);
    EXPECT_EQ (again.getTypefaceName(), "Carlito");
    EXPECT_TRUE (samePixels (render (again, "GAIN"), before));
}

} // namespace
