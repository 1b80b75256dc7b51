/*
 * Draws popup menu items and a menu background with the look-and-feel into transparent images,
 * then judges the result from single pixels. No menu is opened. Since the images start empty, the
 * alpha of a pixel tells what was painted there and how strongly.
 */
#include <gtest/gtest.h>

#include "gui/controls/HRNq_LAF.h"
#include "gui/theme/GuiTheme.h"

namespace
{
struct Drawn
{
    juce::Image image;

    /** The most opaque pixel of the text colour's hue in a column range. */
    int strongestTextAlpha() const
    {
        int best = 0;

        // Leaves out 20 columns on the left and 10 on the right, so the edges of the item do not
        // count as text.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 20; x < image.getWidth() - 10; ++x)
            {
                const auto p = image.getPixelAt (x, y);
                // The colour read back is not premultiplied, so half-transparent text keeps its
                // full red value and still passes, while darker pixels are left out.
                if (p.getRed() > 120)
                    best = std::max (best, (int) p.getAlpha());
            }

        return best;
    }
};

Drawn drawItem (HRNq_LAF& laf, bool separator, bool active, bool highlighted, bool ticked = false)
{
    Drawn d { juce::Image (juce::Image::ARGB, 200, 30, true) };
    juce::Graphics g (d.image);
    // The item has no submenu, shortcut text, icon or text colour of its own, so the state flags
    // alone make the difference between two drawings.
    laf.drawPopupMenuItem (g, { 0, 0, 200, 30 }, separator, active, highlighted, ticked, false, "Quantize knobs", {}, nullptr, nullptr);
    return d;
}
} // namespace

TEST (PopupMenuDrawing, ItemsByState)
{
    HRNq_LAF laf;
    const auto textAlpha = (int) GuiTheme::menuBarFontColour.getAlpha();

    struct Row { bool active, highlighted; bool gradient; int alpha; };
    const Row rows[] = {
        { true, false, false, textAlpha },
        { true, true, true, textAlpha },
        { false, false, false, textAlpha / 2 },
        { false, true, false, textAlpha / 2 },     // highlighted but inactive: no highlight
    };

    for (auto& row : rows)
    {
        const auto d = drawItem (laf, false, row.active, row.highlighted);
        // The pixel lies near the corner, away from the text, so it is opaque only when a
        // highlight was painted.
        EXPECT_EQ (d.image.getPixelAt (3, 2).getAlpha() == 255, row.gradient) << row.active << row.highlighted;
        // The tolerance of 2 absorbs rounding when the colour's alpha is halved and blended.
        EXPECT_NEAR (d.strongestTextAlpha(), row.alpha, 2) << row.active << row.highlighted;
    }

    // The highlight darkens from top to bottom.
    const auto lit = drawItem (laf, false, true, true);
    EXPECT_GT (lit.image.getPixelAt (3, 1).getBrightness(), lit.image.getPixelAt (3, 28).getBrightness());

    // A separator: one faint row across, 5 pixels in from each side.
    const auto separator = drawItem (laf, true, true, false);
    // Counts the painted rows in the middle column; 0x4c is 76 of 255, about 30 percent opacity.
    int rows_ = 0;
    for (int y = 0; y < 30; ++y)
        if (separator.image.getPixelAt (100, y).getAlpha() > 0)
        {
            ++rows_;
            EXPECT_EQ (separator.image.getPixelAt (100, y).getAlpha(), 0x4c);
        }
    EXPECT_EQ (rows_, 1);
    EXPECT_EQ (separator.image.getPixelAt (3, 15).getAlpha(), 0);

    // Ticked items carry a tick in the icon column.
    const auto ticked = drawItem (laf, false, true, false, true);
    const auto plain = drawItem (laf, false, true, false, false);
    // Text may begin inside these 28 columns, so the ticked item is compared with a plain one and
    // must cover more than 10 extra pixels.
    int tickInk = 0, plainInk = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 28; ++x)
        {
            tickInk += ticked.image.getPixelAt (x, y).getAlpha() > 0;
            plainInk += plain.image.getPixelAt (x, y).getAlpha() > 0;
        }
    EXPECT_GT (tickInk, plainInk + 10);
}

TEST (PopupMenuDrawing, BackgroundAndFontScaleWithTheKnobs)
{
    HRNq_LAF laf;
    juce::Image image (juce::Image::ARGB, 100, 100, true);
    juce::Graphics g (image);
    laf.drawPopupMenuBackground (g, 100, 100);

    EXPECT_GT (image.getPixelAt (50, 5).getBrightness(), image.getPixelAt (50, 95).getBrightness());
    EXPECT_LT (image.getPixelAt (0, 50).getBrightness(), image.getPixelAt (50, 50).getBrightness());   // the dark frame

    EXPECT_FLOAT_EQ (laf.getPopupMenuFont().getHeight(), 15.0f);
    // The font follows knobScale at the next call, on the same object: 15 × 2 = 30.
    laf.knobScale = 2.0f;
    EXPECT_FLOAT_EQ (laf.getPopupMenuFont().getHeight(), 30.0f);
}
