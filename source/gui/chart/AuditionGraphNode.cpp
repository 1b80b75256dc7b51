/*
 * Turns the audition mode and the band parameters into dark rectangles over the unheard part of
 * the frequency axis, and fades them in and out. A parameter callback settles which edges count,
 * their frequencies in Hz and a pixel offset; recalculatePath converts these to two paths, and
 * paintGraph fills them at the current fade levels. The mode is followed only while auditingOption
 * is on, because that value adds and removes its listener. The offset depends on the width, so a
 * new size needs the mode applied again, while a new frequency range needs only new paths.
 */
#include "gui/chart/AuditionGraphNode.h"
#include "gui/chart/ChartGeometry.h"

using namespace ParamData;

namespace
{
    constexpr int listenedParams[] = { hpfFrequency, hpfEngage, hpfSlope, lpfFrequency, lpfEngage, lpfSlope,
                                       loHz, hiBoostCurve, hiBoostKHz, hiCutKHz };

    /** A mode that no message carries: makes the next "FILTER AUDITION" apply again. */
    constexpr int forceReapply = 7;

    constexpr float none = -1.0f;
}

// Registers the listeners last, in the body, so that a callback made during registration finds the
// pump and the other fields already built.
AuditionGraphNode::AuditionGraphNode (HRNqParamsManager& registry)
    : GraphColouredNode (auditionFilterColour),
      paramsManager (&registry),
      pump (*this, [this] (double ms) { performAnimation (ms); }, [this] { onAnimationEnd(); })
{
    updateListenersImplementation (true);
}

AuditionGraphNode::~AuditionGraphNode()
{
    updateListenersImplementation (false);
}

//==============================================================================
float AuditionGraphNode::frequencyOfParam (int id) const
{
    return ChartGeometry::frequencyOfPosition (id, ChartGeometry::positionOf (paramsManager->getParamValue (id)));
}

// Widens the heard region as the curve value rises: at a width of 800, curve 0 gives 100 pixels,
// curve 5 gives 150 and curve 10 gives 200.
float AuditionGraphNode::hiBoostOffset (float curve) const
{
    return (curve / 10.0f + 1.0f) * (float) width / 8.0f;
}

// Darkening goes below low and above high; passing none switches that side off. Its old frequency
// is kept, but recalculatePath does not read it while the flag is false. The paths are not rebuilt
// here, so recalculatePath must follow.
void AuditionGraphNode::setRegion (float low, float high, float offset)
{
    lowEdgeFrequency = low != none ? low : lowEdgeFrequency;
    highEdgeFrequency = high != none ? high : highEdgeFrequency;
    shadeBelow = low != none;
    shadeAbove = high != none;
    edgeOffset = offset;
}

void AuditionGraphNode::applyMode (int mode)
{
    const auto w = (float) width;

    switch (mode)
    {
        case auditionHpf:       setRegion (none, paramsManager->getParamValue (hpfFrequency), 0.0f); break;
        case auditionLpf:       setRegion (paramsManager->getParamValue (lpfFrequency), none, 0.0f); break;
        // With a width of 700 the offset is 100, so a frequency that falls on column 300 is
        // darkened from column 400 to the right edge.
        case auditionLoBoost:
        case auditionLoCut:     setRegion (none, frequencyOfParam (loHz), w / 7.0f); break;
        case auditionHiCut:     setRegion (frequencyOfParam (hiCutKHz), none, w / 8.0f); break;

        case auditionHiBoost:
        {
            const auto f = frequencyOfParam (hiBoostKHz);
            setRegion (f, f, hiBoostOffset (paramsManager->getParamValue (hiBoostCurve)));
            break;
        }

        default:
            break;
    }
}

//==============================================================================
void AuditionGraphNode::nonAutomatableParamValueChanged (int id, juce::var value)
{
    switch (id)
    {
        case filterAudition:
        {
            const auto mode = (int) value;

            if (mode == auditionMode.load())
                return;

            auditionMode.store (mode);

            if (mode == auditionNone)
            {
                // The region and the paths are left as they were, so the last picture stays in
                // place while it fades out.
                isEngaged = false;
                updateGraphAlphaColour();
                startAnimation();
            }
            else if (mode >= auditionHpf && mode <= auditionHiCut)
            {
                applyMode (mode);
                isEngaged = true;
                updateGraphAlphaColour();
                recalculatePath();
                startAnimation();
            }

            return;
        }

        case auditingOption:
            if ((bool) value)
            {
                paramsManager->addNonAutomatableParamListener (this, filterAudition, juce::QvParamsManager::notifyOnRegistration);
                return;
            }

            isEngaged = false;
            updateGraphAlphaColour();
            startAnimation();

            // The mode goes back to none before the listener is removed, so this node is still
            // registered for filterAudition when the value changes.
            if ((int) paramsManager->getNonAutomatableParamValue (filterAudition) != auditionNone)
                paramsManager->setNonAutomatableParamValue (nullptr, filterAudition, (int) auditionNone);

            paramsManager->removeNonAutomatableParamListener (this, filterAudition);
            return;

        case scaleFactor:
            scale = ChartGeometry::scaleFrom (value, scale);
            recalculatePath();
            return;

        default:
            return;
    }
}

void AuditionGraphNode::paramValueChanged (int id, float value)
{
    const auto mode = auditionMode.load();
    const auto w = (float) width;
    // Converted only when called, because value is a selector position in just some of the cases
    // below; the HPF and LPF frequencies are used as they arrive.
    const auto hz = [id, value] { return ChartGeometry::frequencyOfPosition (id, ChartGeometry::positionOf (value)); };

    // A case returns at once when its parameter does not shape the current mode, so a band that is
    // not auditioned causes no rebuild. The changed parameter is taken from value, the others from
    // the registry.
    switch (id)
    {
        case loHz:
            if (mode != auditionLoBoost && mode != auditionLoCut) return;
            setRegion (none, hz(), w / 7.0f);
            break;

        case hiBoostCurve:
            if (mode != auditionHiBoost) return;
            setRegion (frequencyOfParam (hiBoostKHz), frequencyOfParam (hiBoostKHz), hiBoostOffset (value));
            break;

        case hiBoostKHz:
            if (mode != auditionHiBoost) return;
            setRegion (hz(), hz(), hiBoostOffset (paramsManager->getParamValue (hiBoostCurve)));
            break;

        case hiCutKHz:
            if (mode != auditionHiCut) return;
            setRegion (hz(), none, w / 8.0f);
            break;

        case hpfFrequency:
            if (mode != auditionHpf) return;
            setRegion (none, value, 0.0f);
            break;

        case hpfEngage:
        case hpfSlope:
            if (mode != auditionHpf) return;
            setRegion (none, paramsManager->getParamValue (hpfFrequency), 0.0f);
            break;

        case lpfFrequency:
            if (mode != auditionLpf) return;
            setRegion (value, none, 0.0f);
            break;

        case lpfEngage:
        case lpfSlope:
            if (mode != auditionLpf) return;
            setRegion (paramsManager->getParamValue (lpfFrequency), none, 0.0f);
            break;

        default:
            return;
    }

    recalculatePath();
}

void AuditionGraphNode::updateListenersImplementation (bool on)
{
    for (auto id : { (int) scaleFactor, (int) auditingOption })
    {
        if (on)
            paramsManager->addNonAutomatableParamListener (this, id, juce::QvParamsManager::notifyOnRegistration);
        else
            paramsManager->removeNonAutomatableParamListener (this, id);
    }

    for (auto id : listenedParams)
    {
        if (on)
            paramsManager->addParamListener (this, id, juce::QvParamsManager::notifyOnRegistration);
        else
            paramsManager->removeParamListener (this, id);
    }

    // The lists above leave out filterAudition because the auditingOption callback adds it; on the
    // way out it is removed here whatever that option says.
    if (! on)
        paramsManager->removeNonAutomatableParamListener (this, filterAudition);
}

void AuditionGraphNode::recallAllParams()
{
    if (! (bool) paramsManager->getNonAutomatableParamValue (auditingOption))
        return;

    // The stored mode may already equal the registry's, and the callback would then return early.
    // 7 lies outside the modes it handles, 0 to 6, so even none is applied again.
    auditionMode.store (forceReapply);
    nonAutomatableParamValueChanged (filterAudition, paramsManager->getNonAutomatableParamValue (filterAudition));
}

//==============================================================================
void AuditionGraphNode::setChartGainRange (juce::Range<float> range, bool)
{
    gainRange = range;
    updateTransform();
}

void AuditionGraphNode::setChartFrequencyRange (juce::Range<float> range, bool propagate)
{
    GraphColouredNode::setChartFrequencyRange (range, propagate);

    if (width >= 1)
        recalculatePath();
}

void AuditionGraphNode::setGraphSize (int newWidth, int newHeight, bool propagate)
{
    GraphColouredNode::setGraphSize (newWidth, newHeight, propagate);
    // applyMode derives edgeOffset from the width, so rebuilding the paths alone would keep the
    // offset of the old size.
    recallAllParams();
}

void AuditionGraphNode::recalculatePath()
{
    firstPath.clear();
    secondPath.clear();

    if (width < 1 || frequencyRange.isEmpty())
        return;

    const auto h = (float) height;

    if (shadeBelow)
    {
        // The offset moves this edge left and the other one right, which widens the heard part.
        // With a width of 800, both edges on column 400 and an offset of 150, the dark areas cover
        // 0 to 250 and 550 to 800, and the 2-pixel lines are centred on 250 and 550.
        const auto x1 = (float) (int) ((float) ChartGeometry::columnOfFrequency (frequencyRange, lowEdgeFrequency, width)
                                       - edgeOffset);
        secondPath.addRectangle (x1 - 1.0f, 0.0f, 2.0f, h);
        firstPath.addRectangle (0.0f, 0.0f, x1, h);
    }

    if (shadeAbove)
    {
        const auto x2 = (float) (int) ((float) ChartGeometry::columnOfFrequency (frequencyRange, highEdgeFrequency, width)
                                       + edgeOffset);
        secondPath.addRectangle (x2 - 1.0f, -1.0f, 2.0f, h);
        firstPath.addRectangle (x2, 0.0f, (float) width - x2, h);
    }
}

void AuditionGraphNode::paintGraph (juce::Graphics& g)
{
    if (fill.value > 0.0f)
    {
        g.setColour (auditionFilterColour.withAlpha (fill.alphaByte()));
        g.fillPath (firstPath);
    }

    if (line.value > 0.0f)
    {
        g.setColour (auditionFilterColour.withAlpha (line.alphaByte()));
        g.fillPath (secondPath);
    }
}

//==============================================================================
void AuditionGraphNode::updateGraphAlphaColour()
{
    if (isEngaged == isShown)
        return;

    isShown = isEngaged;
    fill.fadeTo (isShown ? 0.65f : 0.0f);
    line.fadeTo (isShown ? 1.0f : 0.0f);
}

void AuditionGraphNode::performAnimation (double elapsedMs)
{
    GraphColouredNode::performAnimation (elapsedMs);
}

void AuditionGraphNode::onAnimationEnd()
{
    GraphColouredNode::onAnimationEnd();

    if (! isShown)
        setVisible (false);
}

void AuditionGraphNode::startAnimation()
{
    // Needed for a fade out too: its steps must be seen before onAnimationEnd hides the component.
    setVisible (true);
    pump.start();
}
