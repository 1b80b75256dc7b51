/*
 * Draws with the GUI's drawing helpers into small in-memory images and checks chosen pixels, or
 * compares whole pictures with a reference. It covers conical gradients and the lamp, the stack
 * blur, drop and inner shadows, and the pictures and layers that are kept for redrawing at a given
 * pixel density. References are worked out by hand, drawn with plain JUCE calls or made by the
 * same helper with other arguments. A juce::Image shares its pixels when copied, so a test that
 * draws on after keeping a result has to take a real copy.
 */
#include <gtest/gtest.h>

#include <qv_gui/qv_gui.h>

#include "gui/theme/GuiTheme.h"
#include "SamePixels.h"

namespace
{
// The two stops lie length pixels apart on a horizontal line. 64 is ample; the test for points
// closer than a pixel passes 0.5.
juce::ColourGradient twoStops (juce::Colour from, juce::Colour to, float length = 64.0f)
{
    return juce::ColourGradient (from, length, 0.0f, to, 0.0f, 0.0f, false);
}

juce::Image sweep (const juce::ColourGradient& gradient, int size, float offsetX, float offsetY, float ring = 0.0f)
{
    // Starts transparent, so alpha 0 afterwards marks pixels the sweep did not touch. A ring of 0
    // asks for a filled disc.
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    juce::fillConicalGradient (g, gradient, (float) size, (float) size, offsetX, offsetY, ring);
    return image;
}

using qvtest::samePixels;

juce::Image singleChannel (int w, int h, juce::uint8 level)
{
    // Created without clearing, as the next line writes all of it. A single-channel image keeps
    // only the colour's alpha, which is what levelAt() reads back.
    juce::Image image (juce::Image::SingleChannel, w, h, false);
    image.clear (image.getBounds(), juce::Colour (level, level, level, level));
    return image;
}

juce::uint8 levelAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getAlpha();
}
} // namespace

//==============================================================================
TEST (ConicalGradient, SweepsTheStopsAroundTheCentre)
{
    // With black at position 0 and white at 1, a pixel's brightness is its position on the sweep.
    // (1, 31) and (1, 33) lie just on either side of the seam, so they must hold the two ends.
    const auto image = sweep (twoStops (juce::Colours::black, juce::Colours::white), 64, 0.0f, 0.0f);

    // Positions 0 and 1 meet on the left; 0.25 lies above, 0.5 to the right, 0.75 below.
    EXPECT_LT (image.getPixelAt (1, 31).getBrightness(), 0.05f);
    EXPECT_GT (image.getPixelAt (1, 33).getBrightness(), 0.95f);
    EXPECT_NEAR (image.getPixelAt (62, 32).getBrightness(), 0.5f, 0.05f);
    EXPECT_NEAR (image.getPixelAt (32, 1).getBrightness(), 0.25f, 0.05f);
    EXPECT_NEAR (image.getPixelAt (32, 62).getBrightness(), 0.75f, 0.05f);
}

TEST (ConicalGradient, OffsetsWrapAroundWhateverTheirSize)
{
    const auto gradient = twoStops (juce::Colours::red, juce::Colours::blue);
    // With a size of 40 the offsets tried below all reduce to this (3, 7): for example 43 − 40 =
    // 3, −117 + 3 × 40 = 3 and −393 + 10 × 40 = 7.
    const auto reference = sweep (gradient, 40, 3.0f, 7.0f);

    // Offsets of a whole size or more (either sign) land where their remainder does
    // and never write outside the picture.
    for (auto [dx, dy] : { std::pair { 43.0f, 7.0f }, { 3.0f + 80.0f, 47.0f }, { -37.0f, -33.0f }, { -117.0f, 7.0f - 400.0f } })
        EXPECT_TRUE (samePixels (sweep (gradient, 40, dx, dy), reference)) << dx << ", " << dy;
}

TEST (ConicalGradient, TranslucentStopsKeepTheirAlphaOnce)
{
    const auto halfRed = juce::Colour (0x80ff0000);
    const auto image = sweep (twoStops (halfRed, halfRed), 32, 0.0f, 0.0f);
    const auto centre = image.getPixelAt (16, 16);

    // 0x80 is 128; applying the stop's alpha twice would leave about 64. The red is read back
    // un-premultiplied, and the rounding in that division is why it may be a few levels off.
    EXPECT_NEAR (centre.getAlpha(), 0x80, 2);
    EXPECT_NEAR (centre.getRed(), 0xff, 3);
}

TEST (ConicalGradient, RingLeavesTheMiddleAndTheClipAloneWhileADiscReducesTheClip)
{
    const auto gradient = twoStops (juce::Colours::white, juce::Colours::white);

    // After the sweep the canvas is painted blue: where the clip still allows it.
    const auto sweepThenPaint = [&gradient] (float ring)
    {
        juce::Image image (juce::Image::ARGB, 64, 64, true);
        juce::Graphics g (image);
        juce::fillConicalGradient (g, gradient, 40.0f, 64.0f, 0.0f, 0.0f, ring);
        // A real copy: swept would otherwise share its pixels with image and turn blue in the next
        // step.
        const auto swept = image.createCopy();
        g.fillAll (juce::Colours::blue);
        return std::pair { swept, image };
    };

    // The disc is 40 wide on a canvas of 64, so it spans x 12 to 52, and a ring 6 thick covers 12
    // to 18 on the left. Blue at (2, 2) shows that a ring leaves the clip as it was.
    const auto [ring, ringThenBlue] = sweepThenPaint (6.0f);
    EXPECT_EQ (ring.getPixelAt (32, 32).getAlpha(), 0);         // inside the ring
    EXPECT_EQ (ring.getPixelAt (15, 32).getAlpha(), 255);       // on it: 40 wide, centred, 6 thick
    EXPECT_EQ (ring.getPixelAt (5, 32).getAlpha(), 0);          // outside
    EXPECT_EQ (ringThenBlue.getPixelAt (2, 2), juce::Colours::blue);

    // Widths that leave no hole: 0 asks for a disc, and 20 or more reaches the middle of a disc 40
    // wide. All three leave the context clipped to the disc, so a caller that wants to draw
    // outside it afterwards has to save and restore the graphics state.
    for (auto width : { 0.0f, 20.0f, 30.0f })
    {
        const auto [disc, discThenBlue] = sweepThenPaint (width);
        EXPECT_EQ (disc.getPixelAt (32, 32).getAlpha(), 255) << width;
        EXPECT_EQ (discThenBlue.getPixelAt (2, 2).getAlpha(), 0) << width;    // outside the disc: clipped away
        EXPECT_EQ (discThenBlue.getPixelAt (32, 32), juce::Colours::blue) << width;
    }
}

TEST (ConicalGradient, PointsCloserThanAPixelGiveOneColour)
{
    // The stops are half a pixel apart, so there is no run of colours to spread around. The result
    // must still be opaque and even, in the middle as well as near the edges.
    const auto image = sweep (twoStops (juce::Colours::green, juce::Colours::white, 0.5f), 32, 0.0f, 0.0f);
    const auto colour = image.getPixelAt (16, 16);

    EXPECT_EQ (colour.getAlpha(), 255);

    for (auto p : { juce::Point<int> (1, 15), juce::Point<int> (1, 17), juce::Point<int> (30, 16), juce::Point<int> (16, 1),
                    juce::Point<int> (16, 30) })
        EXPECT_EQ (image.getPixelAt (p.x, p.y), colour) << p.toString();
}

//==============================================================================
TEST (LightDiode, GlowingLampWithAHighlightedCore)
{
    juce::Image lamp;
    juce::prepareLightDiodeImage (lamp, 15.0f, GuiTheme::realDiodeLightColour);

    // The picture's sides are twice the size passed in: 15 gives 30.
    ASSERT_EQ (lamp.getBounds(), juce::Rectangle<int> (0, 0, 30, 30));
    EXPECT_EQ (juce::getLightDiodeHighlight (GuiTheme::realDiodeLightColour), juce::Colour (0xffe0c096));

    const auto centre = lamp.getPixelAt (15, 15);
    EXPECT_EQ (centre.getAlpha(), 255);
    EXPECT_GT (centre.getGreen(), 0x90);    // the core's highlight, not the plain lamp colour

    // Eleven pixels above the centre only the glow is left: clearly visible and far more red than
    // green, while the corner stays transparent.
    const auto glow = lamp.getPixelAt (15, 4);
    EXPECT_GT (glow.getAlpha(), 0x40);
    EXPECT_GT (glow.getRed(), glow.getGreen() * 4);
    EXPECT_EQ (lamp.getPixelAt (0, 0).getAlpha(), 0);
}

TEST (LightDiode, SameSizeKeepsThePictureAndNoSizeGivesNone)
{
    juce::Image lamp;
    juce::prepareLightDiodeImage (lamp, 0.0f, GuiTheme::realDiodeLightColour);
    EXPECT_TRUE (lamp.isNull());

    juce::prepareLightDiodeImage (lamp, 10.0f, GuiTheme::realDiodeLightColour);
    // Comparing the buffer's address shows that the picture was left in place. 10.2 doubles to
    // 20.4, which rounds to 20. Size alone decides: the buffer stays although another colour is
    // passed, so a caller with a new colour has to hand in an empty image.
    const auto* pixels = lamp.getPixelData();
    juce::prepareLightDiodeImage (lamp, 10.2f, juce::Colours::blue);    // still 20 pixels
    EXPECT_EQ (lamp.getPixelData(), pixels);

    juce::prepareLightDiodeImage (lamp, 11.0f, GuiTheme::realDiodeLightColour);
    EXPECT_EQ (lamp.getWidth(), 22);
}

//==============================================================================
TEST (StackBlur, UniformPicturesStayUniform)
{
    // Covers radii outside the range in use, 2 to 254, and radii wider than the picture, where
    // edge pixels stand in for missing neighbours. At radius 2 the weights add up to 9, and 9 ×
    // 200 × 456 / 4096 is 200.4, cut to 200, so the level comes back exactly.
    for (auto radius : { 0u, 2u, 7u, 40u, 1000u })
    {
        auto image = singleChannel (23, 17, 200);
        juce::applyStackBlur (image, radius);

        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 23; ++x)
                ASSERT_EQ (levelAt (image, x, y), 200) << radius << " at " << x << ", " << y;
    }
}

TEST (StackBlur, SpreadsALightPointEvenlyAsFarAsTheRadius)
{
    const auto blurred = [] (unsigned int radius)
    {
        auto image = singleChannel (41, 41, 0);
        // The point has 20 pixels on all sides, so the picture's edges play no part at radius 5.
        image.setPixelAt (20, 20, juce::Colours::white);
        juce::applyStackBlur (image, radius);
        return image;
    };

    const auto radius5 = blurred (5);
    // At radius 5 a pixel k away along a pass has the weight 6 − k: largest in the middle, equal
    // at 3 to the left, right and above, and nothing from 6 away, which is x 26.
    EXPECT_GT (levelAt (radius5, 20, 20), levelAt (radius5, 22, 20));
    EXPECT_EQ (levelAt (radius5, 17, 20), levelAt (radius5, 23, 20));
    EXPECT_EQ (levelAt (radius5, 20, 17), levelAt (radius5, 23, 20));
    EXPECT_EQ (levelAt (radius5, 26, 20), 0);

    // Radii below 3 all blur with 2.
    EXPECT_TRUE (samePixels (blurred (0), blurred (2)));
    EXPECT_TRUE (samePixels (blurred (1), blurred (2)));
    EXPECT_FALSE (samePixels (blurred (3), blurred (2)));
}

TEST (StackBlur, EachPassGivesTheTriangularlyWeightedSumOfItsNeighbours)
{
    // Worked out pixel by pixel: each output of a pass is the sum, over the
    // neighbours k = -r … r along the pass, of (r + 1 - |k|) times the neighbour
    // (the edge pixel standing in beyond the ends), divided by the published
    // multiplier and shift; the vertical pass works on the horizontal one's result.
    const auto blurredByHand = [] (const juce::Image& image, int radius)
    {
        // The limits of the blur itself: 0 and 1 become 2, and anything above 254 becomes 254.
        const auto r = juce::jlimit (2, 254, radius);
        const auto w = image.getWidth(), h = image.getHeight();
        std::vector<int> levels ((size_t) (w * h));

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                levels[(size_t) (y * w + x)] = levelAt (image, x, y);

        const auto pass = [&] (int lines, int length, auto&& index)
        {
            // A pass must read the levels as they were before it began; reading levels itself
            // would mix in pixels already blurred.
            auto before = levels;

            for (int line = 0; line < lines; ++line)
            {
                for (int i = 0; i < length; ++i)
                {
                    // 64 bits, because at r = 254 the sum can reach 65025 × 255, and the
                    // multiplier 259 takes that to about 4.29e9, past a signed 32-bit int.
                    juce::uint64 sum = 0;

                    for (int k = -r; k <= r; ++k)
                        sum += (juce::uint64) (r + 1 - std::abs (k)) * (juce::uint64) before[index (line, juce::jlimit (0, length - 1, i + k))];

                    levels[index (line, i)] = (int) ((sum * juce::stackblur_mul[(size_t) r]) >> juce::stackblur_shr[(size_t) r]);
                }
            }
        };

        // Rows first, then columns. Both index functions give y * w + x; only line and i change
        // roles. A pass cuts off fractions, so swapping the two could change some levels.
        pass (h, w, [w] (int y, int x) { return (size_t) (y * w + x); });
        pass (w, h, [w] (int x, int y) { return (size_t) (y * w + x); });
        return levels;
    };

    // A fixed seed, so a failure comes back with the same pictures on the next run.
    juce::Random random (11);

    for (int round = 0; round < 60; ++round)
    {
        const auto w = 1 + random.nextInt (48), h = 1 + random.nextInt (48);
        // One round in ten takes a radius from 250 to 349, around and beyond the limit of 254. The
        // others take 0 to 13, which includes the values raised to 2. With sides from 1 to 48,
        // some pictures are narrower than the radius.
        const auto radius = round % 10 == 0 ? 250 + random.nextInt (100) : random.nextInt (14);
        auto image = singleChannel (w, h, 0);

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixelAt (x, y, juce::Colour ((juce::uint8) 0, 0, 0, (juce::uint8) (random.nextBool() ? 255 : random.nextInt (256))));

        // Worked out first, as applyStackBlur overwrites the image it is given.
        const auto expected = blurredByHand (image, radius);
        juce::applyStackBlur (image, (unsigned int) radius);

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ (levelAt (image, x, y), expected[(size_t) (y * w + x)])
                    << w << " x " << h << ", radius " << radius << ", at " << x << ", " << y;
    }
}

TEST (StackBlur, PublishedMultipliersAndShifts)
{
    // mul / 2^shr stands in for dividing by (r + 1)²: 512 / 2048 is 1/4 at radius 1, and 456 /
    // 4096 is just above 1/9 at radius 2. A factor slightly too small would make an even picture
    // lose a level when the fraction is cut.
    for (auto [radius, mul, shr] : { std::tuple { 0, 512, 9 }, { 1, 512, 11 }, { 2, 456, 12 }, { 8, 405, 15 },
                                     { 22, 496, 18 }, { 45, 496, 20 }, { 100, 412, 22 }, { 254, 259, 24 } })
    {
        EXPECT_EQ (juce::stackblur_mul[(size_t) radius], mul) << radius;
        EXPECT_EQ (juce::stackblur_shr[(size_t) radius], shr) << radius;
    }
}

//==============================================================================
namespace
{
struct ShadowCanvas
{
    // White to begin with, so any darkening is the shadow's doing. The image member is built
    // before this body runs.
    explicit ShadowCanvas (juce::FigmaShadow s) : shadow (s) { image.clear (image.getBounds(), juce::Colours::white); }

    // The drawing stays on the canvas and the returned image shares its pixels, so a canvas serves
    // for one drawing only; the tests make a new one each time.
    juce::Image outer (const juce::Path& path, juce::Rectangle<int> clip = { 0, 0, 60, 60 })
    {
        juce::Graphics g (image);
        g.reduceClipRegion (clip);
        shadow.drawOuterShadowForPath (g, path);
        return image;
    }

    juce::Image inner (const juce::Path& path)
    {
        juce::Graphics g (image);
        shadow.drawInnerShadowForPath (g, path);
        return image;
    }

    juce::FigmaShadow shadow;
    juce::Image image { juce::Image::RGB, 60, 60, true };
};

juce::Path square (float x, float y, float size)
{
    juce::Path p;
    p.addRectangle (x, y, size, size);
    return p;
}

juce::FigmaShadow blackShadow (int x, int y, int blur, int spread)
{
    return { juce::Colours::black, x, y, blur, spread };
}

// The gap between the two limits is wide, so a softened pixel is neither dark nor white. White
// allows two levels of rounding: 253 / 255 is 0.992, but 252 / 255 is 0.988.
bool isDark (const juce::Image& image, int x, int y)  { return image.getPixelAt (x, y).getBrightness() < 0.1f; }
bool isWhite (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getBrightness() > 0.99f; }
} // namespace

TEST (FigmaShadow, HardDropShadowFollowsTheOffsetAndGrowsWithTheSpread)
{
    // The square covers pixels 10 to 29, so an offset of 5 puts the shadow on 15 to 34, and a
    // spread of 1 widens that to 14 to 35. With blur 0, dark and white meet at 34 and 35; handing
    // that 0 to the stack blur would soften the edge, since it blurs 0 as 2.
    const auto hard = ShadowCanvas (blackShadow (5, 5, 0, 0)).outer (square (10, 10, 20));
    EXPECT_TRUE (isDark (hard, 15, 15));
    EXPECT_TRUE (isDark (hard, 34, 34));
    EXPECT_TRUE (isWhite (hard, 35, 34));
    EXPECT_TRUE (isWhite (hard, 14, 20));

    const auto spread = ShadowCanvas (blackShadow (5, 5, 0, 1)).outer (square (10, 10, 20));
    EXPECT_TRUE (isDark (spread, 35, 34));
    EXPECT_TRUE (isDark (spread, 14, 20));
    EXPECT_TRUE (isWhite (spread, 36, 34));
}

TEST (FigmaShadow, BlurSoftensTheEdge)
{
    // The square ends at pixel 39, so 40 is the first one outside and lies within the soft edge.
    // 52 is twelve pixels further, beyond the reach of a blur of 6.
    const auto soft = ShadowCanvas (blackShadow (0, 0, 6, 0)).outer (square (20, 20, 20));
    const auto edge = soft.getPixelAt (40, 30).getBrightness();

    EXPECT_GT (edge, 0.2f);
    EXPECT_LT (edge, 0.8f);
    EXPECT_TRUE (isWhite (soft, 52, 30));
}

TEST (FigmaShadow, AreaOfTwoPixelsOrLessAfterClippingDrawsNothing)
{
    // The square ends at x 10 and the clip starts at 12. With a margin of blur + spread + 1 = 1,
    // as in the framework comparison below, the widened shadow and the widened clip only touch at
    // 11, which leaves no width to draw.
    const auto clipped = ShadowCanvas (blackShadow (0, 0, 0, 0)).outer (square (0, 0, 10), { 12, 0, 10, 10 });

    for (int x = 0; x < 60; ++x)
        ASSERT_TRUE (isWhite (clipped, x, 5)) << x;
}

TEST (FigmaShadow, InnerShadowDarkensOnlyTheBandInsideTheEdge)
{
    // x 11 is the second pixel inside the edge, well within a blur of 4, while x 30 lies 20 pixels
    // in, far beyond it.
    const auto inner = ShadowCanvas (blackShadow (0, 0, 4, 0)).inner (square (10, 10, 40));

    EXPECT_LT (inner.getPixelAt (11, 30).getBrightness(), 0.9f);
    EXPECT_TRUE (isWhite (inner, 30, 30));
    EXPECT_TRUE (isWhite (inner, 5, 30));    // outside the path nothing is drawn

    // A spread of 1 does not change an inner shadow.
    EXPECT_TRUE (samePixels (ShadowCanvas (blackShadow (3, 3, 2, 1)).inner (square (10, 10, 40)),
                             ShadowCanvas (blackShadow (3, 3, 2, 0)).inner (square (10, 10, 40))));

    // An inner shadow falls where the shifted path no longer covers the original. Moved by 4, the
    // square covers 14 to 53, so pixels 10 to 13 turn dark and 48 stays white.
    const auto offset = ShadowCanvas (blackShadow (4, 4, 0, 0)).inner (square (10, 10, 40));
    EXPECT_TRUE (isDark (offset, 11, 30));     // the side the light does not reach
    EXPECT_TRUE (isWhite (offset, 48, 30));
}

TEST (FigmaShadow, BlendsLikeTheFrameworksOwnMaskFill)
{
    // The shadow drawn as the framework fills a mask with the current colour:
    // its mask made the same way, then drawImageAt with the alpha channel filled.
    const auto path = [] { juce::Path p; p.addStar ({ 30.0f, 30.0f }, 5, 8.0f, 20.0f, 0.3f); return p; }();
    // A translucent colour, offsets of both signs, a blur and a spread together, so that a mistake
    // in one of them shows.
    const juce::FigmaShadow shadow { juce::Colour (0x96203040), 3, -2, 4, 1 };

    const auto background = []
    {
        juce::Image image (juce::Image::ARGB, 60, 60, true);
        juce::Graphics g (image);
        // One end of the gradient is half transparent, so the shadow is also blended over pixels
        // whose alpha is below 255.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe0c096), 0.0f, 0.0f, juce::Colour (0x80102030), 60.0f, 60.0f, false));
        g.fillAll();
        return image;
    };

    const auto byTheFramework = [&] (bool clipToPath)
    {
        auto image = background();
        juce::Graphics g (image);

        if (clipToPath)
            g.reduceClipRegion (path);

        // 4 + 1 + 1 = 6 pixels: the reach of blur and spread, and one more. The clip is widened by
        // as much, because shadow lying just outside it still blurs into it.
        const auto margin = shadow.blur + shadow.spread + 1;
        const auto area = path.getBounds().getSmallestIntegerContainer().translated (shadow.x, shadow.y).expanded (margin)
                              .getIntersection (g.getClipBounds().expanded (margin));
        juce::Image mask (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);

        {
            // This context ends with the block, before the blur works on the mask's pixels. The
            // shift takes the path from canvas to mask coordinates.
            juce::Graphics m (mask);
            m.setColour (juce::Colours::white);
            const auto shift = juce::AffineTransform::translation ((float) (shadow.x - area.getX()), (float) (shadow.y - area.getY()));
            m.fillPath (path, shift);
            // A stroke 2 wide runs 1 pixel to either side of the outline, which grows the filled
            // shape by the spread of 1.
            m.strokePath (path, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt), shift);
        }

        juce::applyStackBlur (mask, (unsigned int) shadow.blur);
        g.setColour (shadow.colour);
        // true paints the current colour through the mask's alpha instead of drawing the mask as a
        // picture.
        g.drawImageAt (mask, area.getX(), area.getY(), true);
        return image;
    };

    const auto byTheShadow = [&] (bool clipToPath)
    {
        auto image = background();
        juce::Graphics g (image);

        if (clipToPath)
            g.reduceClipRegion (path);

        shadow.drawOuterShadowForPath (g, path);
        return image;
    };

    // Unclipped, every pixel is the framework's; clipped to a path, the pixels on
    // the clip's edge may round up to two levels apart (in the stored, premultiplied values).
    EXPECT_TRUE (samePixels (byTheShadow (false), byTheFramework (false)));

    const auto clipped = byTheShadow (true), expected = byTheFramework (true);
    // Raw pixels are compared because getPixelAt() divides by alpha, which would enlarge a small
    // difference where alpha is low. The casts to PixelARGB below hold because background() makes
    // ARGB images.
    const juce::Image::BitmapData a (clipped, juce::Image::BitmapData::readOnly), b (expected, juce::Image::BitmapData::readOnly);
    auto largest = 0;

    for (int y = 0; y < 60; ++y)
    {
        for (int x = 0; x < 60; ++x)
        {
            const auto& p = *reinterpret_cast<const juce::PixelARGB*> (a.getPixelPointer (x, y));
            const auto& q = *reinterpret_cast<const juce::PixelARGB*> (b.getPixelPointer (x, y));

            for (auto difference : { p.getAlpha() - q.getAlpha(), p.getRed() - q.getRed(), p.getGreen() - q.getGreen(), p.getBlue() - q.getBlue() })
                largest = juce::jmax (largest, std::abs (difference));
        }
    }

    EXPECT_LE (largest, 2);
}

//==============================================================================
TEST (DeviceScaledImage, AnOpaquePictureGivesTheSamePixelsWithoutBlending)
{
    // Not cleared, since the gradient covers it all with opaque colours. A translucent pixel would
    // break what the opaque flag below promises.
    juce::Image picture (juce::Image::ARGB, 90, 70, false);

    {
        juce::Graphics g (picture);
        g.setGradientFill (juce::ColourGradient (juce::Colours::darkred, 0.0f, 0.0f, juce::Colours::lightblue, 90.0f, 70.0f, false));
        g.fillAll();
    }

    for (auto density : { 1.0f, 0.75f, 1.25f, 2.0f })
    {
        // 120 by 100 holds the largest case: at density 2 the half-size picture ends at (3 + 45) ×
        // 2 = 96 and (7 + 35) × 2 = 84.
        juce::Image translucentCopy (juce::Image::RGB, 120, 100, true), opaqueCopy (juce::Image::RGB, 120, 100, true);
        juce::QvDeviceScaledImage translucent, opaque (true);

        // Pointers, because the elements of a braced list are copies and the drawing has to reach
        // the two images and screen pictures above.
        for (auto [image, screen] : { std::pair { &translucentCopy, &translucent }, { &opaqueCopy, &opaque } })
        {
            juce::Graphics g (*image);
            g.addTransform (juce::AffineTransform::scale (density));
            screen->draw (g, picture, 0.5f, { 3.0f, 7.0f });
        }

        EXPECT_TRUE (samePixels (translucentCopy, opaqueCopy)) << density;
    }
}

TEST (ScreenLayer, ShowsWhatDrawingDirectlyShowsAtAnyDensityAndPlaceBetweenPixels)
{
    // A component at a fractional place in a scaled parent, whose layer holds a
    // turned picture and a translucent disc.
    juce::Image face (juce::Image::ARGB, 40, 40, false);

    {
        juce::Graphics g (face);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white, 0.0f, 0.0f, juce::Colours::black, 40.0f, 40.0f, false));
        g.fillAll();
    }

    // face is captured by reference, so a later change to it shows when the layer is drawn again,
    // and not before.
    const auto drawLayer = [&face] (juce::Graphics& g)
    {
        g.setColour (juce::Colour (0xc0304050));
        g.fillEllipse (2.0f, 3.0f, 50.0f, 45.0f);
        g.drawImageTransformed (face, juce::AffineTransform::rotation (0.7f, 20.0f, 20.0f).translated (8.0f, 6.0f));
    };

    // Places and densities are paired: 11 × 0.5 = 5.5 and 13 × 0.625 = 8.125 fall between pixels,
    // while 10 × 1 and 7 × 2 fall on them.
    for (auto [density, x, y] : { std::tuple { 1.0f, 10, 20 }, { 0.5f, 11, 7 }, { 0.625f, 13, 5 }, { 1.5f, 3, 9 }, { 2.0f, 7, 7 } })
    {
        juce::Component top, parent, child;
        top.setBounds (0, 0, 200, 200);
        top.addAndMakeVisible (parent);
        parent.setBounds (0, 0, 400, 400);
        parent.setTransform (juce::AffineTransform::scale (density));
        parent.addAndMakeVisible (child);
        child.setBounds (x, y, 60, 60);

        const auto paint = [&] (bool throughLayer, juce::QvDeviceLayer& layer, juce::uint64 key)
        {
            juce::Image image (juce::Image::ARGB, 200, 200, true);
            juce::Graphics g (image);
            g.fillAll (juce::Colours::darkgreen);
            // Rebuilds the transform of a child being painted: moved to its place in the parent
            // first, then scaled. The other order would leave the offset unscaled.
            g.addTransform (juce::AffineTransform::translation ((float) x, (float) y).followedBy (parent.getTransform()));
            g.reduceClipRegion (child.getLocalBounds());    // as a component's paint is

            if (throughLayer)
                layer.draw (g, child, child.getLocalBounds(), key, drawLayer);
            else
                drawLayer (g);

            return image;
        };

        // One layer lives through all paints at this density, so what it keeps carries over from
        // one to the next. The direct paint receives it but doesn't use it.
        juce::QvDeviceLayer layer;
        const auto direct = paint (false, layer, 0);
        const auto first = paint (true, layer, 1);

        auto largest = 0;

        for (int py = 0; py < 200; ++py)
        {
            for (int px = 0; px < 200; ++px)
            {
                const auto a = direct.getPixelAt (px, py), b = first.getPixelAt (px, py);

                // Alpha is left out, as the green background is opaque.
                for (auto difference : { a.getRed() - b.getRed(), a.getGreen() - b.getGreen(), a.getBlue() - b.getBlue() })
                    largest = juce::jmax (largest, std::abs (difference));
            }
        }

        EXPECT_LE (largest, 1) << density << " at " << x << ", " << y;
        EXPECT_TRUE (samePixels (paint (true, layer, 1), first)) << density << ": the second draw copies the picture";

        // A new key draws the layer again: what it draws now shows.
        face.clear (face.getBounds(), juce::Colours::red);
        // The key is all that tells the layer its content has changed. With key 1 the red face
        // goes unnoticed, and key 2 brings it in, so code that changes what a layer shows has to
        // pass a new key.
        EXPECT_TRUE (samePixels (paint (true, layer, 1), first)) << density << ": the same key keeps the picture";
        EXPECT_FALSE (samePixels (paint (true, layer, 2), first)) << density;

        // Puts the gradient back, because the next density draws with the same face.
        face.clear (face.getBounds(), juce::Colours::white);
        juce::Graphics g (face);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white, 0.0f, 0.0f, juce::Colours::black, 40.0f, 40.0f, false));
        g.fillAll();
    }
}

//==============================================================================
TEST (DeviceScaledImage, LandsWhereAFilteredDrawWouldAtAnyPixelDensity)
{
    // A picture with a soft-edged disc, drawn at half size into contexts of several densities.
    juce::Image picture (juce::Image::ARGB, 80, 80, true);
    {
        juce::Graphics g (picture);
        g.setColour (juce::Colours::white);
        g.fillEllipse (10.0f, 10.0f, 60.0f, 60.0f);
    }

    for (auto density : { 1.0f, 1.5f, 2.0f, 0.75f })
    {
        const auto size = juce::roundToInt (100.0f * density);
        juce::Image direct (juce::Image::ARGB, size, size, true), viaCopy (juce::Image::ARGB, size, size, true);
        juce::QvDeviceScaledImage screenPicture;

        {
            juce::Graphics g (direct);
            g.addTransform (juce::AffineTransform::scale (density));
            g.drawImageTransformed (picture, juce::AffineTransform::scale (0.5f).translated (20.0f, 30.0f));
        }

        for (int paint = 0; paint < 2; ++paint)    // the second paint reuses the copy
        {
            // Both paints land on the same canvas, so a rim pixel of alpha 128 ends at about 192.
            // The limit of 140 below leaves room for that.
            juce::Graphics g (viaCopy);
            g.addTransform (juce::AffineTransform::scale (density));
            screenPicture.draw (g, picture, 0.5f, { 20.0f, 30.0f });
        }

        // Counts pixels that differ strongly. As many as the rim is long would be too many: the
        // radius of 30 is halved to 15, so that is about 94 at density 1.
        int differing = 0;

        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                differing += std::abs (direct.getPixelAt (x, y).getAlpha() - viaCopy.getPixelAt (x, y).getAlpha()) > 140 ? 1 : 0;

        // Only the disc's rim may differ, by at most half a pixel of position.
        EXPECT_LT (differing, juce::roundToInt (2.0f * 3.1416f * 15.0f * density)) << density;
        // The disc's centre, (40, 40) in the picture, lands at 20 + 20 = 40 and 20 + 30 = 50. (21,
        // 31) is just inside the picture's corner, where the disc doesn't reach.
        EXPECT_EQ (viaCopy.getPixelAt (juce::roundToInt (40.0f * density), juce::roundToInt (50.0f * density)).getAlpha(), 255) << density;
        EXPECT_EQ (viaCopy.getPixelAt (juce::roundToInt (21.0f * density), juce::roundToInt (31.0f * density)).getAlpha(), 0) << density;
    }
}
