/*
 * Tests the drawing code of the knobs, filter knobs, buttons and diode by rendering off screen and
 * probing single pixels. Most tests give a look a size, which renders pictures into JUCE's
 * process-wide ImageCache under fixed ids, then read them back by id or through the look's own
 * image members. Because that cache outlives a look, the KnobArtwork fixture drops unheld pictures
 * around its tests; the KnobLook tests check plain numbers and do without it. The last test opens
 * a whole editor and compares window snapshots, so that knob bodies kept between repaints are held
 * against freshly drawn ones.
 */
#include <gtest/gtest.h>

#include "EditorHarness.h"
#include "SamePixels.h"
#include "UiDriver.h"
#include "core/ParamData.h"
#include "gui/controls/ButtonDarkDiode.h"
#include "gui/controls/HRNq_FilterSlider.h"
#include "gui/controls/HRNq_FilterSlider_LAF.h"
#include "gui/controls/HRNq_LAF.h"
#include "gui/theme/GuiTheme.h"

using qvtest::samePixels;

namespace
{
/** A fresh look with nothing of an earlier one left in the image cache. */
struct KnobArtwork : ::testing::Test
{
    // releaseUnusedImages drops only pictures that nobody but the cache holds. In the destructor
    // body the member look is still alive and keeps its own, so it is this call, at the start of
    // the next fixture, that clears them.
    KnobArtwork()  { juce::ImageCache::releaseUnusedImages(); }
    ~KnobArtwork() override { juce::ImageCache::releaseUnusedImages(); }

    // Only looks an id up and never renders. An id that is not cached gives an invalid image,
    // which tests use to show that a picture has not been made yet.
    static juce::Image cached (juce::int64 id) { return juce::ImageCache::getFromHashCode (id); }

    // Holds for an opaque colour with three equal channels whose level lies from low to high, both
    // ends included. Noise varies from pixel to pixel, so faces are checked against a range and
    // not one value.
    static bool isGrey (juce::Colour c, int low, int high)
    {
        return c.getAlpha() == 255 && c.getRed() == c.getGreen() && c.getGreen() == c.getBlue()
            && c.getRed() >= low && c.getRed() <= high;
    }

    // Compares the four channels one by one, alpha included. With the default tolerance 0xfafafa
    // accepts levels from 244 up, while a tolerance of 0 asks for the exact colour.
    static bool isNear (juce::Colour actual, juce::uint32 expected, int tolerance = 6)
    {
        const juce::Colour e (expected);
        return std::abs (actual.getAlpha() - e.getAlpha()) <= tolerance && std::abs (actual.getRed() - e.getRed()) <= tolerance
            && std::abs (actual.getGreen() - e.getGreen()) <= tolerance && std::abs (actual.getBlue() - e.getBlue()) <= tolerance;
    }

    HRNq_LAF look;
};
} // namespace

// The sizes hang together: a ring of 54 on both sides leaves 234 - 2 * 54 = 126 for the knob, half
// of that is the radius 63, and the centre is 234 / 2 = 117.
TEST_F (KnobArtwork, GeometryOfTheFrontPanelsKnobSize)
{
    look.sliderSizeUpdated (234);

    EXPECT_FLOAT_EQ (look.knobScale, 2.0f);
    EXPECT_FLOAT_EQ (look.ringWidth, 54.0f);
    EXPECT_FLOAT_EQ (look.knobDiameter, 126.0f);
    EXPECT_FLOAT_EQ (look.knobRadius, 63.0f);
    EXPECT_FLOAT_EQ (look.bevelWidth, 3.0f);
    EXPECT_FLOAT_EQ (look.knobCentre, 117.0f);
    EXPECT_FLOAT_EQ (look.knobFont.getHeight(), 31.2f);
}

TEST_F (KnobArtwork, EachCachedPictureHasItsSizeAndColours)
{
    look.sliderSizeUpdated (234);

    // A probe is one pixel and the condition it must meet. std::function lets plain lambdas and
    // those that capture a colour or range share one table.
    struct Probe { int x, y; std::function<bool (juce::Colour)> holds; const char* what; };
    struct Row { juce::int64 id; int size; std::vector<Probe> probes; };

    const auto transparent = [] (juce::Colour c) { return c.getAlpha() == 0; };
    // The inner lambda captures by copy, because the arguments are gone by the time the probe
    // runs.
    const auto near = [] (juce::uint32 argb, int tolerance = 6) { return [argb, tolerance] (juce::Colour c) { return isNear (c, argb, tolerance); }; };
    const auto grey = [] (int low, int high) { return [low, high] (juce::Colour c) { return isGrey (c, low, high); }; };

    const Row rows[] = {
        // Ruler: a dark noisy face inside the rim, a light metal rim at its left and a transparent corner.
        { 3, 234, { { 117, 117, grey (20, 25), "face noise" }, { 18, 110, [] (juce::Colour c) { return c.getBrightness() > 0.55f; }, "rim" },
                    { 1, 1, transparent, "corner" } } },
        // Shadow: solid under the knob's middle, gone at the corner.
        { 4, 234, { { 120, 126, near (0xff000000), "shadow core" }, { 1, 1, transparent, "corner" } } },
        // Ring: the metal sweep at the edge (0 / 1 on the left, 0.5 on the right), open in the middle.
        { 5, 126, { { 1, 58, near (0xffaaaaaa, 12), "left" }, { 124, 63, near (0xfffafafa), "right" }, { 63, 63, transparent, "middle" } } },
        // Face: light grey noise inside the bevel.
        { 6, 126, { { 63, 40, grey (146, 160), "upper face" }, { 63, 90, grey (145, 159), "lower face" }, { 0, 0, transparent, "corner" } } },
        // Sheen: a dark band at the left edge, nothing at the top, a faint disc inside.
        { 7, 126, { { 1, 60, [] (juce::Colour c) { return c.getAlpha() > 0x30 && c.getBrightness() < 0.05f; }, "left band" },
                    { 63, 1, transparent, "top" }, { 20, 60, [] (juce::Colour c) { return c.getAlpha() > 0x10 && c.getAlpha() < 0x20; }, "inner disc" } } },
        // Position light: a lit lamp in the middle of a 47-pixel picture.
        { 8, 47, { { 23, 23, [] (juce::Colour c) { return c.getAlpha() == 255 && c.getRed() > 0xc0; }, "lamp" },
                   { 0, 0, transparent, "corner" } } },
    };

    // Validity and size come first, since probe coordinates mean something only in a picture of
    // the expected size. Coordinates are local to each picture: the middle is 117 in the 234-pixel
    // ones but 63 in the 126-pixel ones.
    for (auto& row : rows)
    {
        const auto image = cached (row.id);
        ASSERT_TRUE (image.isValid()) << row.id;
        EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, row.size, row.size)) << row.id;

        for (auto& probe : row.probes)
            EXPECT_TRUE (probe.holds (image.getPixelAt (probe.x, probe.y)))
                << "picture " << row.id << ", " << probe.what << ": " << image.getPixelAt (probe.x, probe.y).toDisplayString (true);
    }
}

TEST_F (KnobArtwork, TheSameSizeAgainRendersNothing)
{
    look.sliderSizeUpdated (234);
    // Pixel data is shared between copies of an image, so an unchanged pointer shows that the look
    // still holds the very same picture and not an equal one rendered again.
    const auto* face = look.faceImage.getPixelData();
    const auto* ruler = look.rulerImage.getPixelData();

    look.sliderSizeUpdated (234);
    // A size of 0 must be ignored: knobSize stays 234 and the pictures are kept.
    look.sliderSizeUpdated (0);

    EXPECT_EQ (look.faceImage.getPixelData(), face);
    EXPECT_EQ (look.rulerImage.getPixelData(), ruler);
    EXPECT_EQ (look.knobSize, 234);
}

// The limited finish has its own ids for four pictures: 4, 5, 6 and 7 become 258, 259, 260 and
// 261. The separate ids let both finishes sit in the cache together, so switching only changes
// which pictures the look holds. Ruler 3 and light 8 serve both finishes.
TEST_F (KnobArtwork, LimitedEditionHasDarkMetalUnderItsOwnIds)
{
    look.sliderSizeUpdated (234);
    const auto* ruler = look.rulerImage.getPixelData();
    look.setIsLimitedEdition (true);

    for (auto id : { 258, 259, 260, 261 })
        ASSERT_TRUE (cached (id).isValid()) << id;

    // The same ring pixels as in the normal finish, where they are about 0xaa and 0xfa; here they
    // are about 0x46 and 0x32.
    EXPECT_TRUE (isNear (cached (259).getPixelAt (1, 58), 0xff464646, 12));
    EXPECT_TRUE (isNear (cached (259).getPixelAt (124, 63), 0xff323232));
    EXPECT_TRUE (isGrey (cached (260).getPixelAt (63, 40), 24, 38));

    // Shadow and sheen look the same under their other ids; ruler and light are untouched.
    for (auto [normal, limited] : { std::pair { 4, 258 }, { 7, 261 } })
        for (auto [x, y] : { std::pair { 120, 126 }, { 1, 60 }, { 63, 1 }, { 30, 100 } })
            EXPECT_EQ (cached (normal).getPixelAt (x, y), cached (limited).getPixelAt (x, y)) << limited;

    EXPECT_EQ (look.rulerImage.getPixelData(), ruler);
    // The look shares its pixels with the cache entry. This is what keeps the current finish alive
    // when unused pictures are released.
    EXPECT_EQ (look.faceImage.getPixelData(), cached (260).getPixelData());

    look.setIsLimitedEdition (false);
    EXPECT_EQ (look.faceImage.getPixelData(), cached (6).getPixelData());
}

// Choosing the finish without a size must only be remembered, as there is nothing to render yet.
// The first size then renders the chosen finish alone.
TEST_F (KnobArtwork, LimitedEditionChosenBeforeAnyKnobHasASizeIsRenderedWithTheSize)
{
    look.setIsLimitedEdition (true);

    for (auto id : { 258, 259, 260, 261 })
        EXPECT_FALSE (cached (id).isValid()) << id;

    look.sliderSizeUpdated (234);

    EXPECT_EQ (cached (259).getWidth(), 126);
    EXPECT_EQ (cached (258).getWidth(), 234);
    EXPECT_TRUE (isGrey (look.faceImage.getPixelAt (63, 40), 24, 38));
    EXPECT_FALSE (cached (6).isValid());    // the normal finish waits until it is shown
}

// Switching back to normal makes the look let go of the limited pictures, so the cache may drop
// them at any release. A switch therefore cannot rely on a finish having been rendered once; it
// has to look the picture up and render it again if it is gone.
TEST_F (KnobArtwork, PictureDroppedByTheCacheIsRenderedAgainOnTheNextSwitch)
{
    look.sliderSizeUpdated (234);
    look.setIsLimitedEdition (true);
    look.setIsLimitedEdition (false);

    juce::ImageCache::releaseUnusedImages();    // nobody holds the limited finish now
    ASSERT_FALSE (cached (260).isValid());

    look.setIsLimitedEdition (true);
    EXPECT_EQ (look.faceImage.getWidth(), 126);
    EXPECT_TRUE (cached (260).isValid());
}

// The step runs from 0 to 16 and depends on the knob and its value, not just on the position. LO
// BOOST at 0.95 fits 0.95 * 16 = 15.2, cut to 15, but 0.96 * 16 = 15.36 would also give 15, while
// the value 9.6 must give 16. GAIN at position 0 gives 1 for -7.0 and 0 for -7.1. The hpfFrequency
// row expects 16 even at position 0.3.
TEST (KnobLook, PositionLightSteps)
{
    using namespace ParamData;

    struct Row { int id; float sliderPos; double value; int step; };
    const Row rows[] = {
        { loBoost, 0.0f, 0.0, 0 },   { loBoost, 0.95f, 9.5, 15 }, { loBoost, 0.96f, 9.6, 16 }, { hiBoost, 1.0f, 10.0, 16 },
        { hiCut, 0.0f, 0.0, 0 },     { hiCut, 0.51f, 5.1, 7 },    { hiCut, 1.0f, 10.0, 16 },
        { gain, 0.5f, 0.0, 8 },      { gain, 0.0f, -7.0, 1 },     { gain, 0.0f, -7.1, 0 },   { gain, 1.0f, 7.1, 16 },
        { gain, 1.0f, 8.0, 16 },     { gain, 1.0f, 40.0, 16 },    { gain, 0.0f, -40.0, 0 },
        { hpfFrequency, 0.3f, 80.0, 16 },
    };

    for (auto& row : rows)
        EXPECT_EQ (HRNq_LAF::getLedStep (row.id, row.sliderPos, row.value), row.step) << row.id << " at " << row.sliderPos;
}

// Ids count up from 0 and index the parallel spin containers, which must grow together with each
// call. The starting angle 3.7699113 is 1.2 * pi, the same start angle that the filter knob test
// passes to drawRotarySlider.
TEST (KnobLook, EveryKnobGetsItsOwnSpinStateStartingTurned)
{
    HRNq_LAF look;

    EXPECT_EQ (look.addSliderId(), 0);
    EXPECT_EQ (look.addSliderId(), 1);
    EXPECT_EQ (look.addSliderId(), 2);

    ASSERT_EQ (look.spinAngles.size(), 3u);
    EXPECT_FLOAT_EQ (look.spinAngles[1], 3.7699113f);
    EXPECT_FLOAT_EQ (look.spinTurns[2], 0.0f);
    EXPECT_FLOAT_EQ (look.spinAtPress[0]->load(), 0.0f);
}

//==============================================================================
TEST_F (KnobArtwork, ButtonPicturesOfA39PixelArea)
{
    look.buttonSizeUpdated (39);

    EXPECT_FLOAT_EQ (look.buttonMargin, 6.0f);
    EXPECT_FLOAT_EQ (look.shadowOffset, 7.2f);

    struct Probe { int x, y; std::function<bool (juce::Colour)> holds; const char* what; };
    struct Row { juce::int64 id; int size; std::vector<Probe> probes; };
    const auto transparent = [] (juce::Colour c) { return c.getAlpha() == 0; };
    const auto near = [] (juce::uint32 argb, int tolerance) { return [argb, tolerance] (juce::Colour c) { return isNear (c, argb, tolerance); }; };

    // The red ring probe follows from the body width: 0.35 * 27 = 9.45 from the middle at 13.5 is
    // 22.95, which falls in pixel 22.
    const Row rows[] = {
        // Body: grey, a dark red ring at 0.35 of its width from the middle, a light crescent at the upper right.
        { 13, 27, { { 13, 13, near (0xff969696, 0), "middle" }, { 22, 13, near (0xff5a3232, 24), "red ring" },
                    { 17, 1, [] (juce::Colour c) { return c.getBrightness() > 0.75f; }, "crescent" },
                    { 5, 22, near (0xff8a8a8a, 14), "lower left" }, { 0, 0, transparent, "corner" } } },
        { 14, 31, { { 15, 15, near (0xff000000, 0), "shadow core" }, { 0, 0, transparent, "corner" } } },
        { 15, 27, { { 13, 13, [] (juce::Colour c) { return c.getAlpha() == 0x13; }, "faint disc" }, { 0, 0, transparent, "corner" } } },
        { 16, 27, { { 23, 13, [] (juce::Colour c) { return c.getAlpha() > 0xc0 && c.getRed() == 255; }, "brightest ring" },
                    { 13, 13, transparent, "middle" } } },
    };

    for (auto& row : rows)
    {
        const auto image = cached (row.id);
        ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, row.size, row.size)) << row.id;

        for (auto& probe : row.probes)
            EXPECT_TRUE (probe.holds (image.getPixelAt (probe.x, probe.y)))
                << "picture " << row.id << ", " << probe.what << ": " << image.getPixelAt (probe.x, probe.y).toDisplayString (true);
    }
}

TEST_F (KnobArtwork, AButtonSinksAndGlowsWhileHeld)
{
    juce::TextButton area;
    const auto draw = [&] (bool down)
    {
        // The image starts cleared, so an alpha of 0 after drawing means that nothing was painted
        // there.
        juce::Image image (juce::Image::ARGB, 39, 39, true);
        juce::Graphics g (image);
        look.drawButtonBackground (g, area, {}, false, down);
        return image;
    };

    // Before any size there is nothing to draw, and the first size is not the starting 2.
    look.buttonSizeUpdated (2);
    // Asking for the size the look already has counts as no change, so no picture is rendered, and
    // drawing must cope with the missing pictures by leaving the image empty.
    EXPECT_FALSE (cached (13).isValid());
    EXPECT_EQ (draw (true).getPixelAt (19, 19).getAlpha(), 0);

    look.buttonSizeUpdated (39);
    const auto up = draw (false);
    const auto down = draw (true);

    // Image pixels are body pixels plus the margin: 19 - 6 = 13 is the middle of the body, and 29
    // - 6 = 23 lies on the red ring, where picture 16 is brightest.
    EXPECT_TRUE (isNear (up.getPixelAt (19, 19), 0xff969696, 0));     // body at 6, shadow at 7
    EXPECT_TRUE (isNear (up.getPixelAt (29, 19), 0xff5a3232, 30));
    EXPECT_GT (down.getPixelAt (29, 19).getRed(), 200);                // the red ring of a held button
    EXPECT_LT (down.getPixelAt (19, 19).getBrightness(), up.getPixelAt (19, 19).getBrightness());
}

TEST_F (KnobArtwork, UnlitDiodeIsAMetalRingAroundDarkGlass)
{
    ButtonDarkDiode diode;
    // Setting the size is enough to render diodeImage; the diode is never shown or painted here.
    diode.setSize (15, 15);

    // The ring's outer diameter is 8 (7.5 rounded away from zero), centred from pixel 4.
    const auto& image = diode.diodeImage;
    ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 15, 15));
    // Pixel 2 lies outside the ring, which begins at pixel 4, and pixel 7 is in the glass. The
    // area around the ring must stay transparent.
    EXPECT_EQ (image.getPixelAt (2, 7).getAlpha(), 0);
    EXPECT_TRUE (isNear (image.getPixelAt (4, 7), 0xff8e7472, 40));
    EXPECT_TRUE (isNear (image.getPixelAt (7, 7), 0xff371c18, 8));
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
}

TEST_F (KnobArtwork, FilterKnobsKeepTheBodyAndDrawArcsInsteadOfStuds)
{
    HRNq_FilterSlider_LAF filterLook;
    // The body follows the same rule as the large knob: 90 - 2 * 21 = 48. The arc radius of 31.25
    // falls in the free ring between the knob's edge at 24 and the picture's edge at 45.
    filterLook.sliderSizeUpdated (90);

    EXPECT_FLOAT_EQ (filterLook.knobScale, 1.0f);
    EXPECT_FLOAT_EQ (filterLook.ringWidth, 21.0f);
    EXPECT_FLOAT_EQ (filterLook.knobDiameter, 48.0f);
    EXPECT_FLOAT_EQ (filterLook.arcRadius, 31.25f);
    EXPECT_FLOAT_EQ (filterLook.arcThickness, 4.25f);
    EXPECT_FLOAT_EQ (filterLook.knobFont.getHeight(), 15.6f);

    // Filter knobs use ids of their own because both looks share one cache. Under the ids of the
    // large knob, a look could pick up pictures of the wrong size.
    for (auto [id, size] : { std::pair { 9, 90 }, { 10, 48 }, { 11, 48 }, { 12, 48 } })
        EXPECT_EQ (cached (id).getWidth(), size) << id;

    // No base plate, studs or position light of its own.
    EXPECT_FALSE (filterLook.rulerImage.isValid());
    EXPECT_FALSE (filterLook.ledImage.isValid());
    EXPECT_FALSE (cached (HRNq_LAF::rulerId).isValid());

    // The finish changes pictures only, under ids 262 to 265; the arc geometry must stay as it
    // was.
    filterLook.setIsLimitedEdition (true);

    for (auto id : { 262, 263, 264, 265 })
        EXPECT_TRUE (cached (id).isValid()) << id;

    EXPECT_TRUE (isGrey (filterLook.faceImage.getPixelAt (24, 15), 24, 38));
    EXPECT_FLOAT_EQ (filterLook.arcRadius, 31.25f);
}

TEST_F (KnobArtwork, FilterKnobValueArcRunsFromTheStartAndDimsWhileOff)
{
    HRNq_FilterSlider_LAF filterLook;
    HRNq_FilterSlider knob;
    knob.setLookAndFeel (&filterLook);
    knob.setBounds (0, 0, 90, 90);

    // The angles run from 1.2 * pi to 2.8 * pi, clockwise from the top as JUCE counts them. Their
    // midpoint, 2 * pi, points straight up, so the value arc passes the top once sliderPos is
    // above 0.5.
    const auto draw = [&] (float sliderPos)
    {
        juce::Image image (juce::Image::ARGB, 90, 90, true);
        juce::Graphics g (image);
        filterLook.drawRotarySlider (g, 0, 0, 90, 90, sliderPos, 1.2f * juce::MathConstants<float>::pi,
                                     2.8f * juce::MathConstants<float>::pi, knob);
        return image;
    };

    // The arc's top lies 31.25 above the middle; at the lowest value only the dark track is there.
    const auto top = [] (const juce::Image& image) { return image.getPixelAt (45, 45 - 31); };
    EXPECT_LT (top (draw (0.0f)).getRed(), 0x30);
    EXPECT_TRUE (isNear (top (draw (1.0f)), 0xffd91f1f, 8));

    // A switched-off filter still shows its value, only darker: red must fall between 0x50 and
    // 0xa0, above the track's limit of 0x30 and well below the full 0xd9.
    knob.filterOff = true;
    const auto dimmed = top (draw (1.0f));
    EXPECT_LT (dimmed.getRed(), 0xa0);
    EXPECT_GT (dimmed.getRed(), 0x50);

    // Detaches the knob from the look, which is a local of this test, before both are destroyed.
    knob.setLookAndFeel (nullptr);
}

//==============================================================================
TEST (KnobScreenLayers, AKnobShowsWhatDrawingItAfreshShowsThroughTurnsFinishesValuesAndScales)
{
    // Each knob keeps its body as a picture for the screen; whatever changed, the
    // window must show what drawing every knob from its artwork again shows.
    qvtest::EditorHarness window;
    auto& editor = window.editor();
    auto& panel = window.frontPanel();
    qvtest::UiDriver ui (editor);

    // The snapshot paints the editor into an image at once, so no message loop or visible window
    // is needed to see the result of a change.
    const auto shot = [&] { return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f); };
    const auto shotDrawnAfresh = [&]
    {
        // Without its layer a knob has to build its body from the artwork during the next paint.
        // The layers built by that paint stay in place for the next row.
        for (auto* knob : panel.getKnobs())
            knob->bodyLayer.reset();

        return shot();
    };

    // Drags straight up from the knob's middle in two moves; y grows downwards, hence the minus
    // signs. For 60 pixels the pointer goes to -30 and then to -60, where it is released.
    const auto turn = [&] (HRNq_Slider& knob, float pixels)
    {
        const auto centre = qvtest::UiDriver::centreOf (knob);
        ui.press (knob, centre);
        ui.drag (knob, centre.translated (0.0f, -pixels / 2.0f));
        ui.drag (knob, centre.translated (0.0f, -pixels));
        ui.release (knob, centre.translated (0.0f, -pixels));
    };

    struct Row { const char* name; std::function<void()> change; };
    // The changes build on each other, so the order matters: the limited finish set in the fifth
    // row lasts through both scales and the GAIN drag until the last row takes it back. The
    // lambdas run in the loop below, not while the table is built.
    const std::vector<Row> rows {
        { "at rest", [] {} },
        { "LO BOOST dragged: its face turns, its light moves", [&] { turn (panel.loBoostKnob, 60.0f); } },
        { "the HPF knob dragged: both filter faces turn", [&] { turn (panel.digitalFilterPanel.hpfKnob, 45.0f); } },
        { "HI CUT moved by the host", [&] { window.registry().setParamValue (nullptr, ParamData::hiCut, 7.0f); } },
        { "the limited-edition finish", [&] { window.setValue (ParamData::limitedEdition, true); } },
        { "scale 1.25, between pixels", [&] { window.setValue (ParamData::scaleFactor, 1.25); } },
        { "scale 2", [&] { window.setValue (ParamData::scaleFactor, 2.0); } },
        { "GAIN dragged at scale 2", [&] { turn (panel.gainKnob, 30.0f); } },
        { "the normal finish again", [&] { window.setValue (ParamData::limitedEdition, false); } },
    };

    for (auto& row : rows)
    {
        row.change();
        // This shot must come before the layers are reset, as it shows what the window paints from
        // layers kept since the previous row. A change that fails to renew a layer would leave an
        // old body here and differ from the fresh drawing.
        const auto shown = shot();
        EXPECT_TRUE (samePixels (shot(), shown)) << row.name << ": a second repaint copies the same pictures";
        EXPECT_TRUE (samePixels (shown, shotDrawnAfresh())) << row.name;
    }
}
