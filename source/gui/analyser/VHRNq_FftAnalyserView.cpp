#include "gui/analyser/VHRNq_FftAnalyserView.h"
#include "analysis/VHRNq_FilterSpectralPlot.h"
#include "core/HRNqPluginInstance.h"
#include "gui/editor/HRNqAudioProcessorEditor.h"

using namespace ParamData;

namespace
{
    /** The ids the view follows, in the order it registers for them. */
    constexpr int followedIds[] = { isConnected, analyserOnOff, analyserResolution, analyserSpeed, analyserFreeze,
                                    analyserSlope, analyserZoom, analyserChannel, scaleFactor, analyserHeight,
                                    mouseOverChart, chartCursorXYCoord };

    /** Refreshes in a row without a new frame after which the curves are let fall. */
    constexpr int stallLimit = 11;

    /** The time frames may take before their stop counts as a stall, in ms: two
        hops and one host block. Frames come a hop apart, and a host block
        brings several hops at once, so on a fast display or with large blocks
        twelve refreshes pass between normal frames. */
    double stallTimeMs (const juce::QvFftProcessor& engine)
    {
        const auto rate = engine.getSampleRate();

        if (! (rate > 0.0))
            return 0.0;

        return (2.0 * engine.getHopSize() + engine.getBlockSize()) * 1000.0 / rate;
    }
}

//==============================================================================
VHRNq_FftAnalyserView::VHRNq_FftAnalyserView (HRNqPluginInstance& instance, HRNqParamsManager& registry)
    : chartBuilder (instance.getFftProcessor()),
      paramsManager (&registry)
{
    ruler.textColour = juce::Colour (0xff575757);
    ruler.cursorTextColour = juce::Colour (0xffa0a0a0);
    ruler.linesColour = juce::Colour (0xff575757);
    ruler.specialColour = juce::Colour (0xffbddaff);

    mask.bottomOn = mask.leftOn = true;
    mask.topOn = mask.rightOn = false;

    chartBuilder.setFrequencyRange (10.0f, 35000.0f);
    ruler.setFrequencyRange (10.0f, 35000.0f);
    chartBuilder.engine.setChartType (0);

    // The engine's first prepare gives every buffer set a blank plot: a unit
    // connected before it gets its correction now.
    chartBuilder.onPrepareToDraw = [this]
    {
        if (pumping && (bool) paramsManager->getNonAutomatableParamValue (isConnected))
            installInputPlot (true);
    };

    setOpaque (true);

    for (auto id : followedIds)
        paramsManager->addNonAutomatableParamListener (this, id, juce::QvParamsManager::notifyOnRegistration);
}

VHRNq_FftAnalyserView::~VHRNq_FftAnalyserView()
{
    updateVBlankAttachment (false);

    if (chartBuilder.engine.getNumPlotSlots() > 0)
        chartBuilder.engine.installFilterPlot (0, std::make_unique<juce::QvDummyFilterSpectralPlot>());

    for (auto id : followedIds)
        paramsManager->removeNonAutomatableParamListener (this, id);
}

//==============================================================================
float VHRNq_FftAnalyserView::limitZoom (const juce::var& value, float current)
{
    const auto v = (double) value;
    return std::isnan (v) ? current : (float) juce::jlimit (-120.0, -30.0, v);
}

void VHRNq_FftAnalyserView::nonAutomatableParamValueChanged (int id, juce::var value)
{
    auto& engine = chartBuilder.engine;

    switch (id)
    {
        case isConnected:
            installInputPlot ((bool) value);
            break;

        case mouseOverChart:
            ruler.setCursorVisible ((bool) value);
            repaint();
            break;

        case analyserResolution:
            engine.setFftSize (juce::QvFftProcessor::fftSizeForResolution ((int) value));
            break;

        case analyserSpeed:
            chartBuilder.setFallSpeed ((float) (double) value);
            break;

        case analyserSlope:
            chartBuilder.setTilt ((float) (double) value);
            break;

        case analyserZoom:
            // Outside input (host state, presets): the range is kept drawable here,
            // once, for the ruler and the curves alike.
            zoomDb = limitZoom (value, zoomDb);
            ruler.setLevelRange (zoomDb, 0.0f);
            chartBuilder.setLevelRange (zoomDb, juce::jmax (0.0f, zoomDb));
            break;

        case analyserFreeze:
            chartBuilder.setFreeze ((bool) value);
            break;

        case analyserOnOff:
            switchOnOrOff();
            break;

        case analyserChannel:
            applyChannels ((int) value);
            break;

        case chartCursorXYCoord:
            if (auto* xy = value.getArray(); xy != nullptr && xy->size() == 2)
            {
                ruler.setCursorPosition ((float) (double) (*xy)[0], (float) (double) (*xy)[1]);
                repaint();
            }
            break;

        default:
            break;
    }
}

void VHRNq_FftAnalyserView::installInputPlot (bool connected)
{
    auto& engine = chartBuilder.engine;

    if (engine.getNumPlotSlots() < 1)
        return;

    if (! connected)
    {
        engine.installFilterPlot (0, std::make_unique<juce::QvDummyFilterSpectralPlot>());
        return;
    }

    if (engine.hasRealFilterPlot (0))
        return;

    auto plot = std::make_unique<VHRNq_FilterSpectralPlot> (*paramsManager);
    plot->fftProcessor = &engine;
    plot->plotIndex = 0;
    engine.installFilterPlot (0, std::move (plot));
}

void VHRNq_FftAnalyserView::switchOnOrOff()
{
    auto& engine = chartBuilder.engine;
    const auto on = (bool) paramsManager->getNonAutomatableParamValue (analyserOnOff);

    engine.setAnalyserEnabled (on);
    setVisible (on);

    if (on)
    {
        installInputPlot ((bool) paramsManager->getNonAutomatableParamValue (isConnected));

        if (! pumping)
        {
            engine.clearFftStorage();
            engine.clearGuiStorage();
            chartBuilder.resetCurves();
            updateVBlankAttachment (true);
        }
    }
    else
    {
        updateVBlankAttachment (false);

        if (engine.getNumPlotSlots() > 0)
            engine.installFilterPlot (0, std::make_unique<juce::QvDummyFilterSpectralPlot>());
    }

    setOpaque (true);
}

void VHRNq_FftAnalyserView::applyChannels (int channel)
{
    // 0 input only, 1 output only, 2 both, anything else neither.
    const bool active[] = { channel == 0 || channel == 2, channel == 1 || channel == 2 };

    for (size_t set = 0; set < 2; ++set)
    {
        if (set < chartBuilder.curveActive.size())
            chartBuilder.curveActive[set] = active[set];

        chartBuilder.engine.setBufferSetActive ((int) set, active[set]);
    }

    repaint();
}

//==============================================================================
void VHRNq_FftAnalyserView::updateVBlankAttachment (bool shouldPump)
{
    if (shouldPump)
        vBlankAttachment.attach (*this, [this] { refreshFromEngine(); }, [this] { dropStaleFrame(); });
    else if (pumping)
        vBlankAttachment.detach();

    pumping = shouldPump;
}

void VHRNq_FftAnalyserView::dropStaleFrame()
{
    // The frame the worker published before the pump rested shows the past:
    // it is taken and emptied, and the worker turns the newest samples into
    // the next one.
    auto& engine = chartBuilder.engine;

    if (! engine.isPauseRequested() && engine.takePublishedFrame())
        engine.clearGuiStorage();
}

bool VHRNq_FftAnalyserView::refreshFromEngine()
{
    auto& engine = chartBuilder.engine;

    refreshArea.clear();

    // While the engine reconfigures nothing of it may be touched, and the
    // curves stay as they are.
    if (engine.acknowledgeGuiPause())
        return false;

    const auto taken = engine.takePublishedFrame();
    const auto now = chartBuilder.getTimeMs();

    if (taken)
    {
        lastFrameMs = now;
    }
    else if (engine.guiFramesFlowing)
    {
        if (engine.guiStallCount < stallLimit)
        {
            ++engine.guiStallCount;
        }
        else if (now - lastFrameMs > stallTimeMs (engine))
        {
            // Frames stopped (the host stopped playing): the worker drops its
            // stale samples when it next runs; the frame held here goes to the floor.
            engine.guiFramesFlowing = false;
            engine.clearFftStorage();
            engine.clearGuiStorage();
        }
    }

    // A frame computed before a change of range is drawn at its true levels.
    engine.remapGuiFrame();

    if (chartBuilder.drawFunction != nullptr)
        chartBuilder.drawFunction (engine.getGuiFrame());

    // Only what moved is painted again; before the first paint the pixel
    // density is not known yet.
    if (canvas.getDensity() > 0.0f)
        refreshArea = updateCanvas (canvas.getDensity(), deviceOrigin);
    else
        refreshArea = getLocalBounds();

    for (const auto& area : refreshArea)
        repaint (area);

    return taken;
}

//==============================================================================
void VHRNq_FftAnalyserView::resized()
{
    const auto w = getWidth(), h = getHeight();

    chartBuilder.chartWidth = (float) w;
    chartBuilder.chartHeight = (float) h;
    chartBuilder.updateBounds();

    scale = HRNqAudioProcessorEditor::limitScale (paramsManager->getNonAutomatableParamValue (scaleFactor), scale);
    const auto s = scale;

    mask.bottomFade = mask.topFade = mask.leftFade = mask.rightFade = juce::roundToInt (80.0f * s);
    mask.bottomMargin = mask.topMargin = mask.rightMargin = 0;
    mask.leftMargin = juce::roundToInt (30.0f * s);
    mask.width = w;
    mask.height = h;

    ruler.setChartRulerBounds (0, 0, w, h);

    ruler.labelFont = juce::Font (juce::jlimit (0.1f, 10000.0f, 11.27f * s));
    const auto H = ruler.labelFont.getHeight();
    ruler.levelLabelArea = { -0.4f * H, -0.6f * H, 2.5f * H, 1.2f * H };
    ruler.frequencyLabelArea = { -1.25f * H, (float) h - 1.6f * H, 2.75f * H, 1.6f * H };

    ruler.cursorFont = ruler.labelFont;
    const auto H2 = ruler.cursorFont.getHeight();
    ruler.levelReadoutArea = { 0.0f, -0.6f * H2, 2.5f * H2, 1.2f * H2 };
    ruler.frequencyReadoutArea = { -1.25f * H2, (float) h - 1.6f * H2, 2.5f * H2, 1.6f * H2 };

    renderReadoutBackground (ruler.frequencyReadoutImage, ruler.frequencyReadoutArea);
    renderReadoutBackground (ruler.levelReadoutImage, ruler.levelReadoutArea);

    ruler.lineThickness = 0.2254f * s;
    ruler.textDirty = true;
    ruler.linesDirty = true;
    ruler.specialDirty = true;
    ruler.cursorDirty = true;

    canvas.invalidateLayers();
}

void VHRNq_FftAnalyserView::renderReadoutBackground (juce::Image& target, juce::Rectangle<float> box)
{
    // Drawn at twice the size and reduced, so the blurred edge stays smooth.
    const auto w2 = juce::jmax (1, juce::roundToInt (2.0f * box.getWidth()));
    const auto h2 = juce::jmax (1, juce::roundToInt (2.0f * box.getHeight()));
    juce::Image big (juce::Image::ARGB, w2, h2, true);

    {
        juce::Graphics g (big);
        const auto r = juce::jmax (1, h2 / 6);
        juce::Path plate;
        plate.addRoundedRectangle ((float) r, (float) r, (float) (w2 - 2 * r), (float) (h2 - 2 * r), (float) r);

        juce::FigmaShadow shadow;
        shadow.colour = juce::Colours::black.withAlpha ((juce::uint8) 0xbf);
        shadow.blur = r;
        shadow.spread = 1;
        shadow.drawOuterShadowForPath (g, plate);
    }

    target = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt (box.getWidth())),
                          juce::jmax (1, juce::roundToInt (box.getHeight())), true);
    juce::Graphics g (target);
    g.drawImageTransformed (big, juce::AffineTransform::scale (0.5f));
}

void VHRNq_FftAnalyserView::paintUnderSpectra (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff0f0a0f));
    ruler.drawRullerOnlyLines (g);
}

void VHRNq_FftAnalyserView::paintOverSpectra (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();

    // Edge fades in the order left, top, right, bottom: a solid margin at the
    // edge, then the fade towards the inside.
    const auto& m = mask;
    g.setColour (edgeColour);

    if (m.leftOn)
    {
        g.fillRect (0, 0, m.leftMargin, h);
        paintFade (g, { m.leftMargin, 0, m.leftFade, h }, true, false);
    }

    if (m.topOn)
    {
        g.setColour (edgeColour);
        g.fillRect (0, 0, w, m.topMargin);
        paintFade (g, { 0, m.topMargin, w, m.topFade }, false, false);
    }

    if (m.rightOn)
    {
        g.setColour (edgeColour);
        g.fillRect (w - m.rightMargin, 0, m.rightMargin, h);
        paintFade (g, { w - m.rightMargin - m.rightFade, 0, m.rightFade, h }, true, true);
    }

    if (m.bottomOn)
    {
        g.setColour (edgeColour);
        g.fillRect (0, h - m.bottomMargin, w, m.bottomMargin);
        paintFade (g, { 0, h - m.bottomMargin - m.bottomFade, w, m.bottomFade }, false, true);
    }

    ruler.drawRullerOnlyText (g);
    ruler.drawRullerOnlySpecial (g);
}

const juce::RectangleList<int>& VHRNq_FftAnalyserView::updateCanvas (float density, juce::Point<float> origin)
{
    canvas.setGeometry (getWidth(), getHeight(), density, origin);

    // The grid, fades and labels change only with the size and the scales.
    if (canvas.needsLayers() || ruler.linesDirty || ruler.textDirty || ruler.specialDirty)
        canvas.paintLayers ([this] (juce::Graphics& g) { paintUnderSpectra (g); },
                            [this] (juce::Graphics& g) { paintOverSpectra (g); });

    const auto curve = [this] (size_t i) -> const juce::Path*
    {
        return i < chartBuilder.paths.size() && i < chartBuilder.curveActive.size() && chartBuilder.curveActive[i]
                 ? &chartBuilder.paths[i] : nullptr;
    };

    canvas.setFill (0, curve (0), inputFillColour);
    canvas.setFill (1, curve (1), outputFillColour);
    canvas.setOutline (2, curve (1), outputOutlineColour,
                       juce::PathStrokeType (scale, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    return canvas.update();
}

void VHRNq_FftAnalyserView::paintFade (juce::Graphics& g, juce::Rectangle<int> strip, bool alongX, bool fromFarSide)
{
    // A linear fade from the edge colour to transparent, one solid line of
    // pixels at a time: the same colours a gradient gives at the pixel
    // centres, for a fraction of the cost.
    const auto length = alongX ? strip.getWidth() : strip.getHeight();

    for (int i = 0; i < length; ++i)
    {
        const auto fromEdge = fromFarSide ? length - 1 - i : i;
        g.setColour (edgeColour.withMultipliedAlpha (1.0f - ((float) fromEdge + 0.5f) / (float) length));

        if (alongX)
            g.fillRect (strip.getX() + i, strip.getY(), 1, strip.getHeight());
        else
            g.fillRect (strip.getX(), strip.getY() + i, strip.getWidth(), 1);
    }
}

void VHRNq_FftAnalyserView::paint (juce::Graphics& g)
{
    // The picture is kept on the screen's own pixels and copied, wherever
    // between two pixels the view's origin falls. What changed outside the
    // area painted now is painted next.
    const auto density = g.getInternalContext().getPhysicalPixelScaleFactor();
    deviceOrigin = juce::QvDeviceLayer::devicePosition (*this, {}, density);
    const auto clip = g.getClipBounds();

    for (const auto& area : updateCanvas (density, deviceOrigin))
        if (! clip.contains (area))
            repaint (area);

    juce::QvDeviceLayer::drawPlaced (g, canvas.getImage(), canvas.getPlacement(), {});
}
