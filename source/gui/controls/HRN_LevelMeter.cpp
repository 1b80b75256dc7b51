/*
 * Shows a pair of channel levels as two columns of lamps. Level changes arrive as registry
 * notifications, become a count of lit lamps per column, and cause a repaint only when a count
 * differs. resized prepares the pictures and the transforms that place them; paint then draws
 * through a layer cached under a key made of the layout number and both counts, so whatever alters
 * the picture must also alter that key.
 */
#include "gui/controls/HRN_LevelMeter.h"
#include "core/HRNqParamsManager.h"
#include "gui/theme/GuiTheme.h"

using namespace ParamData;

namespace
{
    /** The cached picture under id, rendered by render and added when the cache has none. */
    template <typename Render>
    juce::Image cachedOrRendered (juce::int64 id, Render&& render)
    {
        // A miss returns an invalid image, and only then does render run.
        auto image = juce::ImageCache::getFromHashCode (id);

        if (! image.isValid())
        {
            image = render();
            juce::ImageCache::addImageToCache (image, id);
        }

        return image;
    }
}

//==============================================================================
HRN_LevelMeter::HRN_LevelMeter (HRNqParamsManager& manager, MeasurePoint point)
    : paramsManager (&manager), measurePoint (point)
{
    caption.setText (point == input ? "IN" : "OUT", juce::dontSendNotification);
    caption.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    caption.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    caption.setColour (juce::Label::textColourId, GuiTheme::labelColour);
    caption.setJustificationType (juce::Justification::centred);
    caption.setEditable (false, false, false);
    caption.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (caption);

    // paintMeter indexes all three vectors up to numSegments, so they keep this size for the
    // meter's whole life.
    leftTransforms.resize (numSegments);
    rightTransforms.resize (numSegments);
    segmentImages.resize (numSegments);

    // The right channel's id must directly follow the left one's, here and in
    // nonAutomatableParamValueChanged.
    manager.addNonAutomatableParamListener (this, leftId(), juce::QvParamsManager::notifyOnRegistration);
    manager.addNonAutomatableParamListener (this, leftId() + 1, juce::QvParamsManager::notifyOnRegistration);
}

HRN_LevelMeter::~HRN_LevelMeter()
{
    // Runs over the ids of both measuring points, whichever this meter uses, and relies on them
    // being consecutive.
    for (int id = hardwareInLevelL; id <= hardwareOutLevelR; ++id)
        paramsManager->removeNonAutomatableParamListener (this, id);
}

int HRN_LevelMeter::leftId() const noexcept
{
    return measurePoint == input ? hardwareInLevelL : hardwareOutLevelL;
}

//==============================================================================
size_t HRN_LevelMeter::getLitSegments (double level, size_t count) noexcept
{
    // The scale covers 36 dB and is full at a level of 24. With 12 segments, a level of 6 gives m
    // = -18, f = 0.5 and 6 lamps; -12 lights none, and anything just above it lights one because
    // of the rounding up.
    const auto m = (float) level - 24.0f;

    // Outside input: a level that is not a number lights nothing.
    if (! std::isfinite (m) || m < -36.0f)
        return 0;

    const auto f = (juce::jmin (m, 0.0f) + 36.0f) / 36.0f;
    return (size_t) juce::jlimit (0.0f, (float) count, std::ceil (f * (float) count));
}

void HRN_LevelMeter::nonAutomatableParamValueChanged (int id, juce::var value)
{
    const auto lit = getLitSegments ((double) value, numSegments);
    // An id outside this meter's pair leaves column null and is ignored.
    auto* column = id == leftId() ? &litLeft : id == leftId() + 1 ? &litRight : nullptr;

    // The unit reports its levels many times a second: only a change of the
    // lamps is drawn.
    if (column == nullptr || *column == lit)
        return;

    *column = lit;
    repaint();
}

//==============================================================================
void HRN_LevelMeter::resized()
{
    // Changes the key used in paint, so the cached layer is drawn again even if both counts stay
    // the same.
    ++layoutGeneration;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto s = h / 177.0f;
    scale = s;

    // Pictures are made at twice the shown size and halved when drawn. At a height of 354, s is 2:
    // the picture is 50 pixels wide with a lamp of 15, shown as 25 and 7.5.
    const auto lampArea = 25.0f * s;                     // the lamp picture's side before halving
    const auto lamp = std::round (7.5f * s);             // lamp diameter in the picture
    const auto n = juce::roundToInt (lampArea);

    offImage = cachedOrRendered (offId, [&]
    {
        juce::Image image (juce::Image::ARGB, n, n, true);
        juce::Graphics g (image);
        const auto e = (lampArea - lamp) * 0.5f;
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff232323), lampArea * 0.5f, lampArea * 0.5f,
                                                 juce::Colour (0xff2a2a2a), lampArea * 0.5f, e, true));
        g.fillEllipse (e, e, lamp, lamp);
        g.setColour (juce::Colour (0xff787878));
        g.drawEllipse (e, e, lamp, lamp, 0.25f * s);
        return image;
    });

    const auto litLamp = [&] (juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, n, n, true);
        juce::Image glow;
        juce::prepareLightDiodeImage (glow, lamp, colour);

        juce::Graphics g (image);
        // Centres the glow in the common picture size, so lit and unlit lamps can share the same
        // transforms.
        const auto t = (int) ((lampArea - (float) glow.getWidth()) * 0.5f);
        g.drawImageAt (glow, t, t);
        return image;
    };

    greenImage = cachedOrRendered (greenId, [&] { return litLamp (juce::Colours::yellowgreen); });
    yellowImage = cachedOrRendered (yellowId, [&] { return litLamp (juce::Colours::yellow); });
    redImage = cachedOrRendered (redId, [&] { return litLamp (juce::Colours::red); });

    // Colours are fixed by position, counted from the bottom: 12 segments give 8 green, 3 yellow
    // and 1 red.
    const auto greens = juce::roundToInt (0.66 * (double) numSegments);
    const auto yellows = juce::roundToInt (0.91 * (double) numSegments);

    for (size_t i = 0; i < numSegments; ++i)
        segmentImages[i] = (int) i < greens ? greenImage : (int) i < yellows ? yellowImage : redImage;

    backgroundImage = cachedOrRendered (plateId, [&]
    {
        juce::Image image (juce::Image::ARGB, 2 * getWidth(), 2 * getHeight(), true);
        juce::Graphics g (image);
        const auto radius = 2.0f * (float) juce::roundToInt (10.0f * s);
        const auto plate = juce::Rectangle<float> (0.0f, 0.0f, 2.0f * w, 2.0f * h);

        juce::Path outline;
        outline.addRoundedRectangle (plate, radius);
        g.setColour (juce::Colour (0xff141617));
        g.fillPath (outline);
        juce::FigmaShadow { juce::Colours::black, 0, 0, (int) radius, 0 }.drawInnerShadowForPath (g, outline);

        // A stroke is centred on its path, so the outline is moved in by half its width to stay
        // inside the picture; the radius shrinks by the same amount to keep the corners parallel.
        const auto b = 1.2f * s;
        g.setColour (juce::Colours::white.withBrightness (0.2f));
        g.drawRoundedRectangle (plate.reduced (b * 0.5f), radius - b * 0.5f, b);
        return image;
    });

    caption.setFont (GuiTheme::calibriFontBold().withHeight (13.0f * s));
    caption.setBounds (0, 2 * juce::roundToInt (6.25f * s), getWidth(), 2 * juce::roundToInt (6.5f * s));

    const auto d = lampArea * 0.5f;   // a lamp as shown
    const auto q = d * 0.5f;
    const auto count = (float) numSegments;
    // Lamp centres run from 35·s below the top to 25·s above the bottom. At a height of 177 that
    // is y = 35 to y = 152, so 117 pixels are divided among count - 1 gaps, which needs at least
    // two segments.
    const auto step = (h - (35.0f * s - q) - (25.0f * s - q) - d) / (count - 1.0f);
    const auto y0 = h - (25.0f * s - q) - d;
    // Puts the column centres at one third and two thirds of the width.
    const auto xLeft = w / 3.0f - q;
    const auto xRight = w - xLeft - d;

    for (size_t i = 0; i < numSegments; ++i)
    {
        const auto y = y0 - (float) i * step;
        leftTransforms[i] = juce::AffineTransform::scale (0.5f).translated (xLeft, y);
        rightTransforms[i] = juce::AffineTransform::scale (0.5f).translated (xRight, y);
    }
}

void HRN_LevelMeter::paint (juce::Graphics& g)
{
    // The layout number fills the upper 32 bits and the counts the lower ones: 5 left and 3 right
    // give 1283. The right count has 8 bits, so it must stay below 256 or it would run into the
    // left one.
    const auto key = ((juce::uint64) layoutGeneration << 32) | (juce::uint64) (litLeft << 8 | litRight);
    screenMeter.draw (g, *this, getLocalBounds(), key, [this] (juce::Graphics& layer) { paintMeter (layer); });
}

void HRN_LevelMeter::paintMeter (juce::Graphics& g)
{
    screenPlate.draw (g, backgroundImage, 0.5f, {});

    const auto drawColumn = [&] (size_t lit, const std::vector<juce::AffineTransform>& transforms)
    {
        for (size_t i = 0; i < numSegments; ++i)
        {
            // Index 0 is the bottom lamp, so a column fills upwards; the rest are drawn with the
            // unlit picture.
            const auto& image = i < lit ? segmentImages[i] : offImage;

            if (image.isValid())
                g.drawImageTransformed (image, transforms[i]);
        }
    };

    drawColumn (litLeft, leftTransforms);
    drawColumn (litRight, rightTransforms);
}
