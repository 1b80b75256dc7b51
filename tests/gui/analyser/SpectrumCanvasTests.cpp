#include <gtest/gtest.h>

#include "gui/analyser/VHRNq_SpectrumCanvas.h"

namespace
{
const juce::Colour plate { 0xff0f0a0f }, edge { 0xff181419 };
const juce::Colour inputFill { 0xbf3c323c }, outputFill { 0x805a505a }, outline { 0xd9969696 };

/** A spectrum as the chart builder closes it: one point per column from one
    left of the view, far below the view at both ends. */
juce::Path spectrum (int width, int height, const std::function<float (int x)>& row, int lastColumn)
{
    juce::Path path;
    const auto depth = 2.1f * ((float) height + 25.0f);
    path.startNewSubPath (-1.0f, depth);

    for (int x = -1; x <= lastColumn; ++x)
        path.lineTo ((float) x, row (x));

    const auto end = path.getCurrentPosition();
    path.lineTo (end.x + 1.0f, end.y);
    path.lineTo (end.x, depth);
    path.lineTo (-1.0f, depth);
    path.closeSubPath();
    return path;
}

/** Under the spectra: the plate and thin grid lines between pixels. */
void paintUnder (juce::Graphics& g, int width, int height)
{
    g.fillAll (plate);
    g.setColour (juce::Colour (0xff575757));

    for (int i = 1; i < 4; ++i)
        g.fillRect (juce::Rectangle<float> (0.0f, (float) height * (float) i / 4.0f - 0.11f, (float) width, 0.2254f));

    for (int i = 1; i < 9; ++i)
        g.fillRect (juce::Rectangle<float> ((float) width * (float) i / 9.3f, 0.0f, 0.2254f, (float) height));
}

/** Over them: a solid strip and fades at the left and the bottom, and labels. */
void paintOver (juce::Graphics& g, int width, int height)
{
    g.setColour (edge);
    g.fillRect (0, 0, 10, height);

    for (int i = 0; i < 20; ++i)
    {
        g.setColour (edge.withMultipliedAlpha (1.0f - ((float) i + 0.5f) / 20.0f));
        g.fillRect (10 + i, 0, 1, height);
        g.fillRect (0, height - 1 - i, width, 1);
    }

    g.setColour (juce::Colour (0xff575757));
    g.setFont (11.0f);
    g.drawText ("-20", 2, height / 4 - 6, 25, 12, juce::Justification::centredRight);
    g.drawText ("1k", width / 2 - 12, height - 14, 25, 12, juce::Justification::centred);
}

struct Curves
{
    juce::Path input, output;
    bool inputShown = true, outputShown = true;
};

/** What the view's canvas is given and how it is drawn, at one size and density. */
struct Scene
{
    int width, height;
    float density;
    float strokeWidth;

    juce::PathStrokeType stroke() const
    {
        return juce::PathStrokeType (strokeWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    }

    void prepare (VHRNq_SpectrumCanvas& canvas) const
    {
        canvas.setGeometry (width, height, density);
        canvas.paintLayers ([this] (juce::Graphics& g) { paintUnder (g, width, height); },
                            [this] (juce::Graphics& g) { paintOver (g, width, height); });
    }

    /** The colours of the input's fill, the output's fill and its outline. */
    using Colours = std::array<juce::Colour, 3>;
    static inline const Colours viewColours { inputFill, outputFill, outline };

    static void show (VHRNq_SpectrumCanvas& canvas, const Curves& curves, juce::PathStrokeType stroke,
                      const Colours& colours = viewColours)
    {
        canvas.setFill (0, curves.inputShown ? &curves.input : nullptr, colours[0]);
        canvas.setFill (1, curves.outputShown ? &curves.output : nullptr, colours[1]);
        canvas.setOutline (2, curves.outputShown ? &curves.output : nullptr, colours[2], stroke);
    }

    /** The same picture drawn by the framework's renderer, as the view drew
        it before it kept a picture of its own. */
    juce::Image rendered (const Curves& curves, const juce::Image& sameSizeAs) const
    {
        juce::Image image (juce::Image::RGB, sameSizeAs.getWidth(), sameSizeAs.getHeight(), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (density));
        paintUnder (g, width, height);

        if (curves.inputShown)
        {
            g.setColour (inputFill);
            g.fillPath (curves.input);
        }

        if (curves.outputShown)
        {
            g.setColour (outputFill);
            g.fillPath (curves.output);
            g.setColour (outline);
            g.strokePath (curves.output, stroke());
        }

        paintOver (g, width, height);
        return image;
    }
};

/** The largest difference of any colour channel at (x, y). */
int difference (const juce::Image& a, const juce::Image& b, int x, int y)
{
    const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
    return juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                       std::abs (p.getBlue() - q.getBlue()));
}

/** Spectra of several kinds, each a function of the column. */
Curves curvesOf (int width, int height, int seed)
{
    juce::Random random (seed);
    std::vector<float> noise ((size_t) width + 3);

    for (auto& n : noise)
        n = random.nextFloat();

    const auto h = (float) height;
    const auto smooth = [=] (int x) { return 0.45f * h + 0.3f * h * std::sin ((float) x * 0.021f); };
    const auto noisy = [=] (int x) { return 0.7f * h + 0.25f * h * noise[(size_t) (x + 1)]; };

    switch (seed % 4)
    {
        case 0:     // smooth input, noisy output ending before the right edge (the Nyquist frequency)
            return { spectrum (width, height, smooth, width + 1), spectrum (width, height, noisy, width * 2 / 3) };
        case 1:     // a tall narrow peak over a floor, the output a little lower
            return { spectrum (width, height, [=] (int x) { return std::abs (x - width / 3) < 4 ? 0.05f * h : 0.8f * h; }, width + 1),
                     spectrum (width, height, [=] (int x) { return std::abs (x - width / 3) < 4 ? 0.1f * h : 0.85f * h; }, width + 1) };
        case 2:     // above the top and below the bottom
            return { spectrum (width, height, [=] (int x) { return -0.3f * h + 2.0f * h * (float) x / (float) width; }, width + 1),
                     spectrum (width, height, [=] (int x) { return 1.4f * h - 0.8f * h * (float) x / (float) width; }, width + 1) };
        default:    // tilted noise, steeper still
            return { spectrum (width, height, [=] (int x) { return 0.2f * h + 0.5f * h * noise[(size_t) (x + 1)] + 0.1f * (float) x; }, width + 1),
                     spectrum (width, height, noisy, width + 1) };
    }
}
} // namespace

//==============================================================================
TEST (SpectrumCanvas, DrawsWhatTheRendererDrawsAtEveryDensity)
{
    // The pixels on the spectra's edges are anti-aliased from the exact area
    // rather than from the renderer's sampled one, so some of them differ a
    // little. What is bounded, at densities 1, 1.25 and 2: fewer than 0.2 % of
    // all the picture's pixels differ by more than rounding (3 levels of 255),
    // and none by more than 40 (the most, on steep edges between pixels).
    // Which pixels differ is not checked.
    const Scene scenes[] = { { 333, 100, 1.0f, 1.0f }, { 333, 100, 2.0f, 2.0f }, { 333, 100, 1.25f, 1.25f },
                             { 333, 100, 1.0f, 0.75f } };

    for (const auto& scene : scenes)
    {
        for (int seed = 0; seed < 4; ++seed)
        {
            SCOPED_TRACE (::testing::Message() << "density " << scene.density << ", outline " << scene.strokeWidth
                                               << ", spectra " << seed);
            const auto curves = curvesOf (scene.width, scene.height, seed);

            VHRNq_SpectrumCanvas canvas;
            scene.prepare (canvas);
            Scene::show (canvas, curves, scene.stroke());
            canvas.update();

            const auto& picture = canvas.getImage();
            const auto reference = scene.rendered (curves, picture);
            int worst = 0, beyondRounding = 0, total = 0;

            for (int y = 0; y < picture.getHeight(); ++y)
            {
                for (int x = 0; x < picture.getWidth(); ++x)
                {
                    const auto d = difference (picture, reference, x, y);
                    worst = juce::jmax (worst, d);
                    beyondRounding += d > 3 ? 1 : 0;
                    ++total;
                }
            }

            EXPECT_LE (worst, 40);
            EXPECT_LT (beyondRounding, total / 500) << "worst " << worst;
        }
    }
}

TEST (SpectrumCanvas, ComposingOnlyWhatChangedGivesTheWholePictureAndReportsWhereItChanged)
{
    const Scene scene { 333, 100, 2.0f, 2.0f };
    VHRNq_SpectrumCanvas kept;
    scene.prepare (kept);

    juce::Image previous;

    for (int step = 0; step < 12; ++step)
    {
        SCOPED_TRACE (::testing::Message() << "step " << step);
        auto curves = curvesOf (scene.width, scene.height, step);
        curves.inputShown = step % 5 != 3;
        curves.outputShown = step % 7 != 4;
        Scene::show (kept, curves, scene.stroke());
        const auto areas = kept.update();

        // A canvas made afresh for these curves.
        VHRNq_SpectrumCanvas fresh;
        scene.prepare (fresh);
        Scene::show (fresh, curves, scene.stroke());
        fresh.update();

        const auto& picture = kept.getImage();
        int mismatches = 0, unreported = 0;

        for (int y = 0; y < picture.getHeight(); ++y)
        {
            for (int x = 0; x < picture.getWidth(); ++x)
            {
                mismatches += picture.getPixelAt (x, y) != fresh.getImage().getPixelAt (x, y) ? 1 : 0;

                if (previous.isValid() && previous.getPixelAt (x, y) != picture.getPixelAt (x, y)
                     && ! areas.containsPoint ({ (int) ((float) x / scene.density), (int) ((float) y / scene.density) }))
                    ++unreported;
            }
        }

        EXPECT_EQ (mismatches, 0);
        EXPECT_EQ (unreported, 0);
        previous = picture.createCopy();
    }

    // The same curves again: nothing to compose, nothing to repaint.
    auto curves = curvesOf (scene.width, scene.height, 11);
    curves.outputShown = false;
    Scene::show (kept, curves, scene.stroke());
    EXPECT_TRUE (kept.update().isEmpty());
    EXPECT_TRUE (kept.update().isEmpty());
}

TEST (SpectrumCanvas, NewLayersOrANewSizeRecomposeEverything)
{
    const Scene scene { 200, 80, 1.0f, 1.0f };
    VHRNq_SpectrumCanvas canvas;
    scene.prepare (canvas);
    const auto curves = curvesOf (scene.width, scene.height, 0);
    Scene::show (canvas, curves, scene.stroke());
    EXPECT_EQ (canvas.update().getBounds(), juce::Rectangle<int> (0, 0, 200, 80));
    EXPECT_TRUE (canvas.update().isEmpty());

    // Until its layers are painted again, a canvas that asked for them shows nothing new.
    canvas.invalidateLayers();
    EXPECT_TRUE (canvas.needsLayers());
    EXPECT_TRUE (canvas.update().isEmpty());
    scene.prepare (canvas);
    EXPECT_EQ (canvas.update().getBounds(), juce::Rectangle<int> (0, 0, 200, 80));

    canvas.setGeometry (200, 80, 1.5f);
    EXPECT_TRUE (canvas.needsLayers());
    EXPECT_EQ (canvas.getImage().getWidth(), 300);
    EXPECT_EQ (canvas.getImage().getHeight(), 120);
}

TEST (SpectrumCanvas, ANewColourAloneIsDrawnEverywhereTheShapeCovers)
{
    const Scene scene { 200, 80, 1.25f, 1.25f };
    const auto curves = curvesOf (scene.width, scene.height, 1);

    // Each shape in turn takes another colour while its path stays as it was.
    for (size_t shape = 0; shape < 3; ++shape)
    {
        SCOPED_TRACE (::testing::Message() << "shape " << shape);
        VHRNq_SpectrumCanvas kept;
        scene.prepare (kept);
        Scene::show (kept, curves, scene.stroke());
        kept.update();

        auto colours = Scene::viewColours;
        colours[shape] = juce::Colour (0xff40c040);
        Scene::show (kept, curves, scene.stroke(), colours);
        const auto areas = kept.update();

        VHRNq_SpectrumCanvas fresh;
        scene.prepare (fresh);
        Scene::show (fresh, curves, scene.stroke(), colours);
        fresh.update();

        int mismatches = 0;

        for (int y = 0; y < fresh.getImage().getHeight(); ++y)
            for (int x = 0; x < fresh.getImage().getWidth(); ++x)
                mismatches += kept.getImage().getPixelAt (x, y) != fresh.getImage().getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (mismatches, 0);
        EXPECT_EQ (areas.getBounds(), juce::Rectangle<int> (0, 0, scene.width, scene.height));
    }
}

TEST (SpectrumCanvas, AnEdgeNarrowerThanAnyFloatSlopeAddsNothing)
{
    // A spectrum that steps down between two points a hair apart: the step's
    // slope is beyond the range of a float. It covers no area, so the picture
    // is that of the same step made exactly vertical.
    const Scene scene { 200, 80, 1.25f, 1.25f };

    const auto step = [] (float left, float right, float top, float bottom)
    {
        juce::Path path;
        path.startNewSubPath (-1.0f, top);
        path.lineTo (left, top);
        path.lineTo (right, bottom);
        path.lineTo (201.0f, bottom);
        path.lineTo (201.0f, 300.0f);
        path.lineTo (-1.0f, 300.0f);
        path.closeSubPath();
        return path;
    };

    struct Row { const char* where; float left, right, top, bottom; };
    const Row rows[] = {
        { "inside the view", 0.0f, 1.0e-37f, 20.0f, 60.0f },
        { "across the left edge", -1.0e-38f, 1.0e-38f, 20.0f, 60.0f },
        { "from above the view", 0.0f, 1.0e-38f, -50.0f, 60.0f },
        { "ending below the view", 0.0f, 1.0e-38f, 20.0f, 150.0f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.where);
        const auto sliver = step (row.left, row.right, row.top, row.bottom);
        const auto vertical = step (row.left, row.left, row.top, row.bottom);

        VHRNq_SpectrumCanvas canvas, reference;

        for (auto* c : { &canvas, &reference })
            scene.prepare (*c);

        canvas.setFill (0, &sliver, inputFill);
        reference.setFill (0, &vertical, inputFill);
        canvas.update();
        reference.update();

        int mismatches = 0;

        for (int y = 0; y < reference.getImage().getHeight(); ++y)
            for (int x = 0; x < reference.getImage().getWidth(); ++x)
                mismatches += canvas.getImage().getPixelAt (x, y) != reference.getImage().getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (mismatches, 0);
    }
}
