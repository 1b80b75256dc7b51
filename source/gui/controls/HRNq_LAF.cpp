/*
 * Renders the artwork of knobs and buttons once, keeps it in JUCE's image cache, and draws
 * sliders, buttons, labels and popup menus with it. A size or finish change runs the prepare
 * methods, which fetch or render the pictures, and flattenKnobBase then merges the still ones into
 * one base. Drawing a knob goes through drawKnobBody, which hands paintKnobBody to the knob's own
 * layer, and then adds the position light. The turn of each knob's face is kept here by index, in
 * three lists that grow together. Nothing is rendered until a positive size has been given.
 */
#include "gui/controls/HRNq_LAF.h"
#include "gui/controls/HRNq_Encoder.h"
#include "core/ParamData.h"
#include "gui/theme/GuiTheme.h"

namespace
{
    constexpr float startAngle = 1.2f * juce::MathConstants<float>::pi;
    constexpr float studStep = 0.1f * juce::MathConstants<float>::pi;

    float roundHalfAwayFromZero (float v) noexcept  { return std::round (v); }

    /** A linear gradient of the given length for fillConicalGradient, with its stops as (position, ARGB). */
    juce::ColourGradient sweepGradient (float length, std::initializer_list<std::pair<double, juce::uint32>> stops)
    {
        // The first and last stops become the gradient's two ends, so the list must not be empty
        // and should be in rising order; only stops strictly between 0 and 1 are added as inner
        // colours.
        const auto& first = *stops.begin();
        const auto& last = *(stops.end() - 1);
        juce::ColourGradient gradient (juce::Colour (first.second), length, 0.0f, juce::Colour (last.second), 0.0f, 0.0f, false);

        for (auto& stop : stops)
            if (stop.first > 0.0 && stop.first < 1.0)
                gradient.addColour (stop.first, juce::Colour (stop.second));

        return gradient;
    }

    /** An opaque grey noise picture; level (x, y, random) gives each pixel's grey. */
    template <typename Level>
    juce::Image makeNoise (int width, int height, juce::int64 seed, Level&& level)
    {
        juce::Image noise (juce::Image::ARGB, width, height, false);
        const juce::Image::BitmapData pixels (noise, juce::Image::BitmapData::writeOnly);
        // The fixed seed makes the same noise come out at each rendering of a given size.
        juce::Random random (seed);

        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                // nextInt never returns a negative number here, so the callers' random % n stays
                // within 0 to n - 1. The limit keeps a level outside 0 to 255 from wrapping in the
                // cast.
                const auto grey = (juce::uint8) juce::jlimit (0, 255, level (y, random.nextInt (0x7fffffff)));
                reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y))->setARGB (255, grey, grey, grey);
            }
        }

        return noise;
    }

    juce::Path ellipse (float x, float y, float w, float h)
    {
        juce::Path path;
        path.addEllipse (x, y, w, h);
        return path;
    }

    /** Fetches each picture from the cache; true when all of them were there. */
    bool fetchFromCache (std::initializer_list<std::pair<juce::Image*, juce::int64>> pictures)
    {
        // A miss does not end the loop: the remaining pictures are still fetched, and the missing
        // one is left invalid. Callers then render their whole set again, so pictures that belong
        // together are made together.
        bool all = true;

        for (auto& [image, id] : pictures)
        {
            *image = juce::ImageCache::getFromHashCode (id);
            all = all && image->isValid();
        }

        return all;
    }

    /** The HI CUT detent nearest to a knob value of 0 to 10; ties go to the higher one. */
    int nearestHiCutPosition (float knobValue) noexcept
    {
        int best = 0;

        // Table entries are divided by 10 to compare them on the knob's scale of 0 to 10. Using <=
        // rather than < is what lets a later entry win a tie.
        for (int i = 1; i < (int) std::size (ParamData::knobTableC); ++i)
            if (std::abs ((float) ParamData::knobTableC[i] / 10.0f - knobValue)
                  <= std::abs ((float) ParamData::knobTableC[best] / 10.0f - knobValue))
                best = i;

        return best;
    }
}

//==============================================================================
HRNq_LAF::HRNq_LAF()
    : regularFont (GuiTheme::calibriFont()),
      boldFont (GuiTheme::calibriFontBold()),
      labelFillColour (GuiTheme::labelColour),
      labelOutlineColour (GuiTheme::backgroundColour),
      labelTextColour (GuiTheme::backgroundColour)
{
}

HRNq_LAF::~HRNq_LAF() = default;

int HRNq_LAF::addSliderId()
{
    // The three lists must stay the same length, since the returned number indexes all of them.
    // The atomic sits behind a pointer because it cannot be moved when the vector grows.
    spinAtPress.push_back (std::make_unique<std::atomic<float>> (0.0f));
    spinTurns.push_back (0.0f);
    spinAngles.push_back (startAngle);
    return knobCount++;
}

void HRNq_LAF::holdSpinAtPress (int index)
{
    // Stores the turn that the following drag starts from. An index that addSliderId did not hand
    // out is ignored.
    if (juce::isPositiveAndBelow (index, knobCount))
        spinAtPress[(size_t) index]->store (spinTurns[(size_t) index]);
}

void HRNq_LAF::turnSpinFromPress (int index, float turns)
{
    if (! juce::isPositiveAndBelow (index, knobCount))
        return;

    // The new turn is computed from the press and not from the previous drag event, so the
    // truncation below does not add up over a drag. Held at 0.9 and turned by 0.256, the sum 1.156
    // loses its whole turn, 0.156 is cut to 0.15, and the face stands at 54 degrees. Negative
    // turns are cut towards zero in the same way.
    const auto t = spinAtPress[(size_t) index]->load() + turns;
    const auto fraction = t - std::trunc (t);
    const auto turn = std::trunc (fraction * 100.0f) / 100.0f;

    spinTurns[(size_t) index] = turn;
    spinAngles[(size_t) index] = turn * juce::MathConstants<float>::twoPi;
}

float HRNq_LAF::getSpinAngle (int index) const noexcept
{
    // An unknown index, such as the -1 that drawRotarySlider passes for a slider that is not an
    // encoder, gives the resting angle.
    return juce::isPositiveAndBelow (index, (int) spinAngles.size()) ? spinAngles[(size_t) index] : startAngle;
}

//==============================================================================
void HRNq_LAF::updateKnobGeometry (int size, float scale, int ringDesignWidth)
{
    knobScale = scale;
    knobSize = size;
    knobCentre = (float) size * 0.5f;
    // At size 117, scale 1 and a design width of 27, the diameter is 117 - 54 = 63 and the radius
    // 31.5. Because ringWidth is rounded to whole pixels, knobCentre - knobRadius equals it, and
    // the pictures of the knob land on the pixel grid.
    ringWidth = juce::jmax (1.0f, roundHalfAwayFromZero ((float) ringDesignWidth * scale));
    knobDiameter = roundHalfAwayFromZero ((float) size - 2.0f * ringWidth);
    knobRadius = knobDiameter * 0.5f;
    bevelWidth = roundHalfAwayFromZero (1.25f * scale);
}

void HRNq_LAF::sliderSizeUpdated (const int& size)
{
    // The same size again costs nothing, so this may be called on each layout.
    if (size <= 0 || size == knobSize)
        return;

    updateKnobGeometry (size, (float) size / 117.0f, 27);
    knobFont = regularFont.withHeight (15.6f * knobScale);

    // The ids select the cached pictures, so they are set before the first prepare call. A look
    // with another scale or ring width needs ids of its own, or it would be given these pictures.
    shadowId = 4;   ringId = 5;   faceId = 6;   sheenId = 7;
    limitedShadowId = 258;   limitedRingId = 259;   limitedFaceId = 260;   limitedSheenId = 261;

    prepareKnobConicalGrad();
    prepareKnobImage();
    prepareKnobRuller();
    prepareKnobShadow();
    // Must follow the prepare calls: it copies their results, and its new generation number is
    // what makes the knobs' layers repaint.
    flattenKnobBase();
}

void HRNq_LAF::setIsLimitedEdition (bool isLimited)
{
    if (isLimited == isLimitedEdition)
        return;

    isLimitedEdition = isLimited;

    // Without a size there is nothing to render yet; a picture made now would be
    // empty and would stay in the cache under the finish's ids.
    if (knobSize <= 0)
        return;

    // The ruler and the light look the same in both finishes and have one id each, so they are not
    // prepared again.
    prepareKnobConicalGrad();
    prepareKnobImage();
    prepareKnobShadow();
    flattenKnobBase();
}

//==============================================================================
void HRNq_LAF::prepareKnobRuller()
{
    if (knobSize <= 0 || fetchFromCache ({ { &rulerImage, rulerId }, { &ledImage, ledId } }))
        return;

    const auto size = (float) knobSize;
    const auto s = knobScale;
    const auto c = knobCentre;
    const auto r = knobRadius;
    // At scale 1 the metal rim lies 8.64 pixels inside the picture, a stud is 8 pixels wide (7.5
    // rounded), and the studs' centres are on a circle of radius 31.5 + 9.36 = 40.86.
    const auto a = 8.64f * s;
    const auto p = (int) roundHalfAwayFromZero (7.5f * s);
    const auto studRadius = 9.36f * s + r;

    rulerImage = juce::Image (juce::Image::ARGB, knobSize, knobSize, true);

    {
        juce::Graphics g (rulerImage);

        // The gradient's radius runs from the centre to x = 6.14 * s, which is 52.36 pixels at
        // size 117. It is solid black for 95 percent of that and fades out over the rest, giving
        // the plate a soft edge.
        juce::ColourGradient plate (juce::Colours::black, c, c, juce::Colours::transparentBlack, 6.14f * s, c, true);
        plate.addColour (0.95, juce::Colours::black);
        g.setGradientFill (plate);
        g.fillEllipse (0.0f, 0.0f, size, size);

        g.setColour (juce::Colours::black);
        g.drawEllipse (a, a, size - 2.0f * a, size - 2.0f * a, 0.36f * s);

        // The first and last stops have the same colour, so the sweep closes without a visible
        // seam. The other sweeps here keep to this as well.
        juce::fillConicalGradient (g, sweepGradient (size, { { 0.0, 0xffaaaaaa }, { 0.08, 0xff3c3c3c }, { 0.15, 0xff2d2d2d },
                                                             { 0.4, 0xffc3c3c3 }, { 0.5, 0xffc8c8c8 }, { 0.75, 0xff323232 },
                                                             { 0.87, 0xff323232 }, { 1.0, 0xffaaaaaa } }),
                                   size - 2.0f * a, size, 0.0f, 0.0f, 1.25f * s);

        const auto inner = a + 1.25f * s;
        // Keeps the opaque noise inside the rim just drawn; without the clip its square picture
        // would cover everything. The clip also holds for the studs that follow.
        g.reduceClipRegion (ellipse (inner, inner, size - 2.0f * inner, size - 2.0f * inner));
        g.drawImageAt (makeNoise (knobSize, knobSize, 3, [size] (int y, int random)
                                  {
                                      // The plate darkens downwards: at size 117 the top row gets
                                      // greys 26 to 31 and the bottom row 14 to 19.
                                      return juce::roundToInt ((1.0f - (float) y / size) * 12.0f) + 14 + random % 6;
                                  }), 0, 0);

        juce::Image stud (juce::Image::ARGB, p, p, true);

        {
            juce::Graphics sg (stud);
            const auto half = (float) p * 0.5f;
            sg.setGradientFill (juce::ColourGradient (juce::Colour (0xff646464), half, half, juce::Colour (0xff3e3e3e), half, 0.0f, true));
            sg.fillEllipse (0.0f, 0.0f, (float) p, (float) p);
        }

        const auto half = (float) p * 0.5f;
        const auto studRing = ellipse (-half, -studRadius - half, (float) p, (float) p);
        const juce::PathStrokeType ringStroke (0.25f * s, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

        // Seventeen studs, 18 degrees apart, span the 288 degrees from startAngle, one for each
        // light step from 0 to 16.
        for (int i = 0; i <= 16; ++i)
        {
            const auto theta = startAngle + (float) i * studStep;
            // The alpha of this colour also applies to the image drawn next, so the studs go on at
            // about a quarter of their strength. An opaque colour here would make them stand out.
            g.setColour (juce::Colour (0x40787878));
            // The stud is centred on the origin, raised to the stud circle, turned about the
            // origin and only then moved to the knob's centre. Another order would turn it about
            // the wrong point.
            g.drawImageTransformed (stud, juce::AffineTransform::translation (-half, -half - studRadius).rotated (theta).translated (c, c));
            g.strokePath (studRing, ringStroke, juce::AffineTransform::rotation (theta).translated (c, c));
        }
    }

    const auto ledSize = juce::roundToInt (23.4f * s);
    ledImage = juce::Image (juce::Image::ARGB, ledSize, ledSize, true);

    {
        juce::Graphics g (ledImage);
        juce::Image diode;
        juce::prepareLightDiodeImage (diode, (float) p, GuiTheme::realDiodeLightColour);

        // Centres the diode in the light's square, cut to whole pixels.
        const auto offset = (int) ((23.4f * s - (float) diode.getWidth()) * 0.5f);
        g.drawImageAt (diode, offset, offset);

        // The red glow on the cap of the knob's edge next to the light: the knob
        // body in this picture's coordinates, the light's centre lying above it.
        const auto ledCentre = 11.7f * s;
        // At scale 1 the knob's edge begins at y = 12 + 9.36 = 21.36 in a picture 23 pixels high,
        // so only a thin sliver at the bottom is left for the glow.
        g.reduceClipRegion (ellipse (roundHalfAwayFromZero (ledCentre) - r, roundHalfAwayFromZero (ledCentre) + 9.36f * s,
                                     knobDiameter, knobDiameter));
        juce::ColourGradient glow (GuiTheme::realDiodeLightColour, ledCentre, ledCentre,
                                   GuiTheme::realDiodeLightColour.withAlpha ((juce::uint8) 0), 0.0f, ledCentre, true);
        glow.addColour (0.8, GuiTheme::realDiodeLightColour);
        g.setGradientFill (glow);
        g.fillAll();
    }

    juce::ImageCache::addImageToCache (rulerImage, rulerId);
    juce::ImageCache::addImageToCache (ledImage, ledId);
}

void HRNq_LAF::prepareKnobShadow()
{
    const auto id = currentShadowId();

    if (knobSize <= 0 || fetchFromCache ({ { &shadowImage, id } }))
        return;

    const auto s = knobScale;
    const auto c = knobCentre;
    const auto r = knobRadius;
    const auto d = knobDiameter;

    shadowImage = juce::Image (juce::Image::ARGB, knobSize, knobSize, true);
    juce::Graphics g (shadowImage);

    // A thin outline around the knob, at about a third of full opacity.
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
    g.drawEllipse (c - r, c - r, d, d, 0.18f * s);

    // The shadow is at least 2 pixels wider than the knob and is shifted right and, more strongly,
    // down. At size 117 it is 65 wide with its lower edge at about 95.7, while the knob ends at
    // 90, so a soft rim shows below it. The middle is covered by the knob.
    const auto l = juce::jmax (0.72f * s, 2.0f) + d;
    const auto u = c + 1.625f * s;
    const auto v = c + 4.68f * s;
    juce::ColourGradient shadow (juce::Colours::black, u, v, juce::Colours::transparentBlack, u - l * 0.5f, v, true);
    shadow.addColour (0.5, juce::Colours::black);
    g.setGradientFill (shadow);
    g.fillEllipse (u - l * 0.5f, v - l * 0.5f, l, l);

    juce::ImageCache::addImageToCache (shadowImage, id);
}

void HRNq_LAF::prepareKnobImage()
{
    const auto ringCacheId = currentRingId();
    const auto faceCacheId = currentFaceId();

    if (knobSize <= 0 || fetchFromCache ({ { &ringImage, ringCacheId }, { &faceImage, faceCacheId } }))
        return;

    bevelWidth = roundHalfAwayFromZero (1.25f * knobScale);
    const auto d = knobDiameter;
    const auto n = (int) d;
    const auto e = bevelWidth;

    // Ring and face are separate pictures because the face turns while the ring's reflections must
    // stand still.
    ringImage = juce::Image (juce::Image::ARGB, n, n, true);

    {
        juce::Graphics g (ringImage);
        const auto ring = isLimitedEdition
            ? sweepGradient (d, { { 0.0, 0xff464646 }, { 0.08, 0xff8c8c8c }, { 0.15, 0xff3c3c3c }, { 0.4, 0xff9b9b9b },
                                  { 0.5, 0xff323232 }, { 0.75, 0xff555555 }, { 0.87, 0xff000000 }, { 1.0, 0xff464646 } })
            : sweepGradient (d, { { 0.0, 0xffaaaaaa }, { 0.08, 0xfff0f0f0 }, { 0.15, 0xffa0a0a0 }, { 0.4, 0xffffffff },
                                  { 0.5, 0xfffafafa }, { 0.75, 0xffb9b9b9 }, { 0.87, 0xff646464 }, { 1.0, 0xffaaaaaa } });
        juce::fillConicalGradient (g, ring, d, d, 0.0f, 0.0f, e + 2.0f);
    }

    faceImage = juce::Image (juce::Image::ARGB, n, n, true);

    {
        juce::Graphics g (faceImage);
        const auto base = isLimitedEdition ? 23 : 145;
        // Leaves the outer bevelWidth pixels transparent, so the ring below stays visible around
        // the face.
        g.reduceClipRegion (ellipse (e, e, d - 2.0f * e, d - 2.0f * e));
        g.drawImageAt (makeNoise (n, n, isLimitedEdition ? 260 : 6, [d, base] (int y, int random)
                                  {
                                      // The rounded term is 1 in the upper half and 0 below.
                                      // Together with the noise this gives greys 145 to 160 in the
                                      // standard finish and 23 to 38 in the limited one.
                                      return juce::roundToInt (1.0f - (float) y / d) + base + random % 15;
                                  }), 0, 0);
    }

    juce::ImageCache::addImageToCache (ringImage, ringCacheId);
    juce::ImageCache::addImageToCache (faceImage, faceCacheId);
}

void HRNq_LAF::prepareKnobConicalGrad()
{
    const auto id = currentSheenId();

    if (knobSize <= 0 || fetchFromCache ({ { &sheenImage, id } }))
        return;

    const auto d = knobDiameter;
    const auto e = roundHalfAwayFromZero (1.25f * knobScale);

    sheenImage = juce::Image (juce::Image::ARGB, (int) d, (int) d, true);
    juce::Graphics g (sheenImage);

    // Transparent black with two dark wedges, one where the sweep starts and ends and one
    // opposite, with clear stretches between them. The sheen is a picture of its own because it
    // lies over the turning face without turning.
    juce::fillConicalGradient (g, sweepGradient (d, { { 0.0, 0x40000000 }, { 0.13, 0 }, { 0.37, 0 }, { 0.5, 0x41000000 },
                                                      { 0.63, 0 }, { 0.87, 0 }, { 1.0, 0x40000000 } }),
                               d, d, 0.0f, 0.0f, e);
    // A second, much fainter pass with the same wedges, with its size reduced by the bevel on both
    // sides.
    juce::fillConicalGradient (g, sweepGradient (d, { { 0.0, 0x17000000 }, { 0.13, 0 }, { 0.37, 0 }, { 0.5, 0x17000000 },
                                                      { 0.63, 0 }, { 0.87, 0 }, { 1.0, 0x17000000 } }),
                               d - 2.0f * e, d, 0.0f, 0.0f, 0.0f);

    juce::ImageCache::addImageToCache (sheenImage, id);
}

//==============================================================================
int HRNq_LAF::getLedStep (int paramId, float sliderPos, double value)
{
    // The result is a light position from 0 to 16, the same count as the studs. Most cases use the
    // slider's position, but the gain uses its value.
    switch (paramId)
    {
        case ParamData::loBoost:
        case ParamData::loCut:
        case ParamData::hiBoostCurve:
        case ParamData::hiBoost:
            // Dividing by 0.96 makes one step 0.06 of the travel, so the last stud is reached at
            // 0.96 and held to the end. A position of 0.5 gives 8.33, hence step 8.
            return juce::jlimit (0, 16, (int) std::floor (sliderPos * 16.0f / 0.96f));

        case ParamData::hiCut:
            // The integer division lets two neighbouring detents share a light position: detents
            // 2n and 2n + 1 both give step n.
            return nearestHiCutPosition (10.0f * sliderPos) / 2;

        case ParamData::gain:
            // Counts tenths from -8.0 upwards: -8 gives step 0, 0 gives 8.519 and so step 8, and 8
            // gives 16.999 and so step 16. Values beyond that range are held at the end steps.
            return juce::jlimit (0, 16, (int) ((juce::roundToInt (value * 10.0) + 80) * 0.106 + 0.039));

        default:
            return 16;
    }
}

void HRNq_LAF::flattenKnobBase()
{
    // The counter is shared by all looks, so two bases do not get the same number in normal use.
    // It advances even when there is no size, which makes layers painted from the old base
    // outdated.
    static std::atomic<juce::uint32> generations { 0 };
    knobPicturesGeneration = ++generations;
    knobBaseImage = {};

    if (knobSize <= 0)
        return;

    knobBaseImage = juce::Image (juce::Image::ARGB, knobSize, knobSize, true);
    juce::Graphics g (knobBaseImage);

    // The order is the stacking order: plate, shadow, then the ring on top. Face and sheen are
    // left out, since the face turns and the sheen has to lie above it. Invalid pictures are
    // skipped, which a look without a ruler relies on.
    for (auto* picture : { &rulerImage, &shadowImage })
        if (picture->isValid())
            g.drawImageAt (*picture, 0, 0);

    if (ringImage.isValid())
        g.drawImageTransformed (ringImage, juce::AffineTransform::translation (knobCentre - knobRadius, knobCentre - knobRadius));
}

void HRNq_LAF::drawKnobBody (juce::Graphics& g, juce::Slider& slider, float faceAngle)
{
    auto* knob = dynamic_cast<HRNq_Slider*> (&slider);

    // Only an HRNq_Slider has a layer to keep the body in; other sliders get it painted directly.
    if (knob == nullptr)
    {
        paintKnobBody (g, faceAngle);
        return;
    }

    // The key joins the generation in the upper 32 bits with the exact bits of the angle in the
    // lower ones, so either a new base or a turned face changes it. The angle is truncated to
    // hundredths of a turn, so small mouse movements often leave the key as it was.
    juce::uint32 angleBits;
    std::memcpy (&angleBits, &faceAngle, sizeof (angleBits));
    const auto key = ((juce::uint64) knobPicturesGeneration << 32) | angleBits;

    // paintKnobBody is virtual, so what a derived look adds there lands in the layer too. Whatever
    // it paints must depend only on what the key and bounds cover, or the layer would show an old
    // state.
    knob->bodyLayer.draw (g, slider, slider.getLocalBounds(), key,
                          [this, faceAngle] (juce::Graphics& layer) { paintKnobBody (layer, faceAngle); });
}

void HRNq_LAF::paintKnobBody (juce::Graphics& g, float faceAngle)
{
    const auto c = knobCentre;
    const auto r = knobRadius;

    screenKnobBase.draw (g, knobBaseImage, 1.0f, {});

    // Turns the face about its own centre before placing it at the knob's centre.
    if (faceImage.isValid())
        g.drawImageTransformed (faceImage, juce::AffineTransform::translation (-r, -r).rotated (faceAngle).translated (c, c));

    const auto sheenCorner = (float) (int) (c - r);
    screenSheen.draw (g, sheenImage, 1.0f, { sheenCorner, sheenCorner });
}

void HRNq_LAF::drawRotarySlider (juce::Graphics& g, int, int, int, int, float sliderPos,
                                 float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto* encoder = dynamic_cast<HRNq_Encoder*> (&slider);
    const auto* knob = dynamic_cast<HRNq_Slider*> (&slider);

    // The light is not part of the body, so a value change that leaves the face still need not
    // alter the layer's key.
    drawKnobBody (g, slider, getSpinAngle (encoder != nullptr ? encoder->lafIndex : -1));

    if (! ledImage.isValid())
        return;

    const auto step = getLedStep (knob != nullptr ? knob->paramId : -1, sliderPos, slider.getValue());
    // 0.0625 is one sixteenth, so step 0 is the start angle, step 8 the middle and step 16 the
    // end.
    const auto theta = rotaryStartAngle + (rotaryEndAngle - rotaryStartAngle) * (float) step * 0.0625f;
    const auto s = knobScale;
    // 11.7 * s is half the light's size. Its centre ends up knobRadius + 9.36 * s from the knob's
    // centre, the radius of the stud circle, so the light sits on a stud.
    g.drawImageTransformed (ledImage, juce::AffineTransform::translation (-11.7f * s, -11.7f * s - 9.36f * s - knobRadius)
                                          .rotated (theta)
                                          .translated (knobCentre, knobCentre));
}

//==============================================================================
void HRNq_LAF::buttonSizeUpdated (const int& size)
{
    const auto b = (float) size;

    if (size <= 0 || b == buttonSize)
        return;

    // For a size of 40 the body is 28 wide, the margin 6 and the shadow offset 7.2. These are set
    // before the cache is asked, as they are needed whether or not the pictures exist already.
    buttonSize = b;
    const auto w = (int) roundHalfAwayFromZero (0.7f * b);
    buttonMargin = roundHalfAwayFromZero (((float) size - (float) w) * 0.5f);
    shadowOffset = 1.2f * buttonMargin;

    // Every button of every window shares the pictures of the first size rendered.
    if (fetchFromCache ({ { &buttonBodyImage, buttonBodyId }, { &buttonShadowImage, buttonShadowId },
                          { &buttonPressImage, buttonPressId }, { &buttonGlowImage, buttonGlowId } }))
        return;

    const auto n = juce::roundToInt (0.8f * b);
    const auto wf = (float) w;
    const auto nf = (float) n;

    buttonShadowImage = juce::Image (juce::Image::ARGB, n, n, true);
    buttonPressImage = juce::Image (juce::Image::ARGB, w, w, true);
    buttonBodyImage = juce::Image (juce::Image::ARGB, w, w, true);
    buttonGlowImage = juce::Image (juce::Image::ARGB, w, w, true);

    {
        juce::Graphics g (buttonShadowImage);
        // Solid to half the radius, then fading to nothing at the edge; the corners beyond stay
        // clear, so filling the whole square is enough.
        juce::ColourGradient shadow (juce::Colours::black, nf * 0.5f, nf * 0.5f, juce::Colours::transparentBlack, 0.0f, nf * 0.5f, true);
        shadow.addColour (0.5, juce::Colours::black);
        g.setGradientFill (shadow);
        g.fillAll();
    }

    {
        juce::Graphics g (buttonPressImage);
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x13));
        g.fillEllipse (0.0f, 0.0f, wf, wf);
    }

    {
        juce::Graphics g (buttonBodyImage);
        const auto half = wf * 0.5f;

        g.setColour (juce::Colour (0xff969696));
        g.fillEllipse (0.0f, 0.0f, wf, wf);

        // Darkens only the outer 13 percent of the radius, which rounds the edge off.
        juce::ColourGradient rim (juce::Colours::transparentBlack, half, half, juce::Colours::black.withAlpha ((juce::uint8) 0x33), 0.0f, half, true);
        rim.addColour (0.87, juce::Colours::transparentBlack);
        g.setGradientFill (rim);
        g.fillEllipse (0.0f, 0.0f, wf, wf);

        // The highlight: a white sweep ring, of which only the part inside a circle
        // shifted up and to the right survives, a crescent at the upper right.
        juce::Image ring (juce::Image::ARGB, w, w, true);

        {
            juce::Graphics rg (ring);
            juce::fillConicalGradient (rg, sweepGradient (wf, { { 0.0, 0x00ffffff }, { 0.25, 0xffffffff }, { 0.3, 0xffffffff },
                                                                { 0.35, 0xffffffff }, { 1.0, 0x00ffffff } }),
                                       wf, wf, 0.0f, 0.0f, 0.1f * wf);
        }

        juce::Image crescent (juce::Image::ARGB, w, w, true);

        {
            juce::Graphics cg (crescent);
            cg.reduceClipRegion (ellipse (0.3f * wf, -0.3f * wf, wf, wf));
            cg.drawImageAt (ring, 0, 0);
        }

        g.drawImageAt (crescent, 0, 0);

        // Repaints the centre in the body's grey, solid to about 0.39 of the width from the centre
        // and gone at 0.45. The highlight therefore survives only near the edge.
        juce::ColourGradient cover (juce::Colour (0xff969696), half, half, juce::Colour (0x00969696), 0.95f * wf, half, true);
        cover.addColour (0.86, juce::Colour (0xff969696));
        g.setGradientFill (cover);
        g.fillAll();

        g.setColour (juce::Colour (0xff5a3232));
        // This ring has a radius of 0.35 of the width, which is where the pressed glow peaks. On a
        // 27 pixel body its stroke is 2 pixels wide.
        g.strokePath (ellipse (0.15f * wf, 0.15f * wf, 0.7f * wf, 0.7f * wf),
                      juce::PathStrokeType (2.0f * wf / 27.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    {
        juce::Graphics g (buttonGlowImage);
        const auto half = wf * 0.5f;
        juce::ColourGradient glow (juce::Colour (0x00ff3b5e), half, half, juce::Colour (0x00ff3b5e), 0.0f, half, true);
        // Clear up to 45 percent of the radius, strongest at 70 percent and clear again at 95. As
        // 0.7 of half the width is 0.35, the glow lies on the dark red ring of the body.
        glow.addColour (0.45, juce::Colour (0x00ff3b5e));
        glow.addColour (0.7, juce::Colour (0xffff3b5e));
        glow.addColour (0.95, juce::Colour (0x00ff3b5e));
        g.setGradientFill (glow);
        g.fillEllipse (0.0f, 0.0f, wf, wf);
    }

    juce::ImageCache::addImageToCache (buttonBodyImage, buttonBodyId);
    juce::ImageCache::addImageToCache (buttonShadowImage, buttonShadowId);
    juce::ImageCache::addImageToCache (buttonPressImage, buttonPressId);
    juce::ImageCache::addImageToCache (buttonGlowImage, buttonGlowId);
}

void HRNq_LAF::drawHardwareButton (juce::Graphics& g, bool isDown)
{
    if (! isDown)
    {
        const auto shadowAt = (int) shadowOffset;
        const auto bodyAt = (int) buttonMargin;

        if (buttonShadowImage.isValid())
            g.drawImageAt (buttonShadowImage, shadowAt, shadowAt);

        if (buttonBodyImage.isValid())
            g.drawImageAt (buttonBodyImage, bodyAt, bodyAt);

        return;
    }

    // Pressed, the body sinks a little towards its shadow.
    const auto shadowAt = (int) (shadowOffset - roundHalfAwayFromZero (0.05f * shadowOffset));
    // With a margin of 6 the body moves to 6.15, a fraction of a pixel that drawImageAt could not
    // express.
    const auto sunk = juce::AffineTransform::translation (1.025f * buttonMargin, 1.025f * buttonMargin);

    if (buttonShadowImage.isValid())
        g.drawImageAt (buttonShadowImage, shadowAt, shadowAt);

    // Body, darkening veil, glow: the glow comes last so that the veil does not dim it.
    for (auto* picture : { &buttonBodyImage, &buttonPressImage, &buttonGlowImage })
        if (picture->isValid())
            g.drawImageTransformed (*picture, sunk);
}

void HRNq_LAF::drawButtonBackground (juce::Graphics& g, juce::Button&, const juce::Colour&, bool, bool isDown)
{
    drawHardwareButton (g, isDown);
}

void HRNq_LAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton&, bool, bool isDown)
{
    drawHardwareButton (g, isDown);
}

//==============================================================================
void HRNq_LAF::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto bounds = label.getLocalBounds().toFloat();
    const auto corner = 5.0f * knobScale;

    g.setColour (labelFillColour);
    g.fillRoundedRectangle (bounds, corner);

    const auto enabled = label.isEnabled();
    auto frame = labelFillColour;

    // While the label is being edited its text is left to the editor, or it would be drawn twice.
    // A disabled label in that state keeps the fill colour as its frame, so no outline shows.
    if (! label.isBeingEdited())
    {
        const auto alpha = enabled ? 1.0f : 0.5f;
        const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds())
                              .translated (0, juce::roundToInt (knobScale));
        // As many lines as fit at the current font, but at least one: 40 pixels at a height of
        // 15.6 allow two.
        const auto lines = juce::jmax (1, (int) ((float) area.getHeight() / knobFont.getHeight()));

        g.setColour (labelTextColour.withMultipliedAlpha (alpha));
        g.setFont (knobFont);
        g.drawFittedText (label.getText(), area, label.getJustificationType(), lines, label.getMinimumHorizontalScale());
        frame = labelOutlineColour.withMultipliedAlpha (alpha);
    }
    else if (enabled)
    {
        frame = labelOutlineColour;
    }

    g.setColour (frame);
    g.drawRoundedRectangle (bounds, corner, 1.0f);
}

juce::Font HRNq_LAF::getLabelFont (juce::Label&)
{
    // JUCE's label also gives this font to its editor, so the text keeps its size when editing
    // starts.
    return knobFont;
}

// Left empty, like the outline below, so that the fill and frame from drawLabel show through
// behind the editor.
void HRNq_LAF::fillTextEditorBackground (juce::Graphics&, int, int, juce::TextEditor&)
{
}

void HRNq_LAF::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&)
{
}

//==============================================================================
void HRNq_LAF::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff373737), 0.0f, 0.0f,
                                             juce::Colour (0xff282828), 0.0f, (float) height, false));
    g.fillAll();

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x99));
    g.drawRect (0, 0, width, height, 1);
}

juce::Font HRNq_LAF::getPopupMenuFont()
{
    return regularFont.withHeight (15.0f * knobScale);
}

void HRNq_LAF::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& sectionName)
{
    g.setFont (boldFont.withHeight (15.0f * knobScale));
    g.setColour (GuiTheme::menuBarFontColour);
    g.drawFittedText (sectionName, area.getX() + 12, area.getY(), area.getWidth() - 16, (int) ((float) area.getHeight() * 0.8f),
                      juce::Justification::bottomLeft, 1);
}

void HRNq_LAF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                  bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                  const juce::String& shortcutKeyText, const juce::Drawable* icon, const juce::Colour*)
{
    const auto textColour = GuiTheme::menuBarFontColour;

    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        // Skips to the middle row: for a height of 9 it removes 4, and the fifth row becomes the
        // line.
        r.removeFromTop (juce::roundToInt ((float) r.getHeight() * 0.5f - 0.5f));
        g.setColour (textColour.withAlpha ((juce::uint8) 0x4c));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    auto r = area.reduced (1);

    if (isActive && isHighlighted)
    {
        juce::ColourGradient fill (juce::Colour (0xff414141), 0.0f, 0.0f, juce::Colour (0xff1e1e1e), 0.0f, (float) r.getHeight(), false);
        fill.addColour (0.5, juce::Colour (0xff282828));
        g.setGradientFill (fill);
        g.fillRect (r);
        g.setColour (textColour);
    }
    else
    {
        g.setColour (textColour.withMultipliedAlpha (isActive ? 1.0f : 0.5f));
    }

    // The side inset is 5 pixels, or a twentieth of the width in menus narrower than 100.
    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

    auto font = getPopupMenuFont();
    // The font shrinks in low rows: 26 pixels of height allow at most 20.
    const auto maxFontHeight = (float) r.getHeight() / 1.3f;

    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);

    g.setFont (font);

    const auto m = font.getHeight();
    // This column is taken off whether or not there is a tick, so the texts of ticked and unticked
    // items line up. An icon takes half a font height more.
    const auto iconArea = r.removeFromLeft (juce::roundToInt (m)).toFloat();

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        r.removeFromLeft (juce::roundToInt (m * 0.5f));
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 5.0f, 0.0f), true));
    }

    if (hasSubMenu)
    {
        // Sized by the unshrunk menu font, and removed from the right so that text and shortcut
        // end before the arrow.
        const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
        const auto x = (float) r.removeFromRight ((int) arrowH).getX();
        const auto halfH = (float) r.getCentreY();

        juce::Path arrow;
        arrow.startNewSubPath (x, halfH - arrowH * 0.5f);
        arrow.lineTo (x + arrowH * 0.6f, halfH);
        arrow.lineTo (x, halfH + arrowH * 0.5f);
        g.strokePath (arrow, juce::PathStrokeType (2.0f));
    }

    r.removeFromRight (3);
    // Text and shortcut use the same rectangle, one from the left and the other from the right.
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}
