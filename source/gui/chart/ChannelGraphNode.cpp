/*
 * Computes the combined response of the two filters and the passive model, one value per pixel
 * column, and draws it as a line with a fill to 0 dB, among the band parts and their handles.
 * setGraphSize prepares the buffers and frequency grids, then recallAllParams loads the settings;
 * later a parameter callback updates the cached setting and calls pathInputsChanged. rebuildPaths
 * turns the settings into linear gains, then decibels, then pixel paths. The filter gains are
 * cached apart from the curve, so digitalGainsValid must be cleared whenever a filter setting or
 * the grid changes.
 */
#include "gui/chart/ChannelGraphNode.h"
#include "gui/chart/ChartCurveArea.h"
#include "gui/chart/ChartGeometry.h"
#include "gui/theme/GuiTheme.h"

using namespace ParamData;

namespace
{
    // The two filters are evaluated at this fixed rate, so their drawn shape does not depend on
    // any other sample rate.
    constexpr double chartSampleRate = 88200.0;
    constexpr float filterQ = 0.707f;
    constexpr int listenedParams[] = { hpfEngage, hpfFrequency, hpfSlope, lpfEngage, lpfFrequency, lpfSlope, engage,
                                       loCut, loBoost, loHz, hiCut, hiCutKHz, hiBoost, hiBoostCurve, hiBoostKHz };
    constexpr int listenedValues[] = { analyserHeight, mouseOverEditor, mouseOverFilter, scaleFactor };

    float knobRange (float value)   { return juce::jlimit (0.0f, 10.0f, value); }

    float hzOf (int id, float value)
    {
        return ChartGeometry::frequencyOfPosition (id, ChartGeometry::positionOf (value));
    }

    bool isBandBit (int value)
    {
        return value == hpfHandle || value == lpfHandle || value == loBoostHandle
            || value == loCutHandle || value == hiBoostHandle || value == hiCutHandle;
    }
}

ChannelGraphNode::ChannelGraphNode (HRNqParamsManager& registry)
    : paramsManager (&registry)
{
    initializeVarnel (&passiveModel);

    line.value = line.target = ChartGeometry::positionOf (registry.getParamValue (engage)) != 0 ? 1.0f : 0.7f;
    fill.value = fill.target = 0.0f;
}

ChannelGraphNode::~ChannelGraphNode()
{
    paintOrder.clear();
    partNodes.clear();
    // Listeners are removed before the buffers and the model are released, since a parameter
    // callback writes to the model.
    updateListeners (false);
    curveDb.reset();
    omegaGrid.reset();
    hzGrid.reset();
    freeVarnel (&passiveModel);
}

void ChannelGraphNode::addNode (std::unique_ptr<GraphNode> node)
{
    // The pointer is taken before the move, which leaves node empty. The base class receives the
    // ownership and partNodes keeps a plain pointer; nodes of other types get no entry in
    // paintOrder.
    auto* part = dynamic_cast<VHRN_GraphPartNode*> (node.get());
    GraphMainNode::addNode (std::move (node));

    if (part != nullptr)
    {
        partNodes[part->bandId] = part;
        paintOrder.push_back (part->bandId);
    }
}

//==============================================================================
void ChannelGraphNode::setGraphSize (int newWidth, int newHeight, bool propagate)
{
    GraphMainNode::setGraphSize (newWidth, newHeight, propagate);

    const auto count = juce::jmax (0, newWidth);

    for (auto* block : { &curveDb, &omegaGrid, &hzGrid, &digitalGains })
        block->setSize (sizeof (float) * (size_t) count);

    const auto range = ChartGeometry::wholeHz (frequencyRange);
    // Resizing can move the blocks, so the data pointers are read after it and both grids are
    // filled in again. The grids hold raw pointers, good only until the next resize.
    auto* omega = static_cast<float*> (omegaGrid.getData());
    auto* hz = static_cast<float*> (hzGrid.getData());
    auto* gains = static_cast<float*> (curveDb.getData());

    // The same frequencies are kept in two units: the passive model's grid uses radians per
    // second, the filters' grid uses Hz. A column at 1000 Hz holds about 6283 in omega and 1000 in
    // hz.
    for (int i = 0; i < count; ++i)
    {
        const auto f = ChartGeometry::gridFrequency (range, i, count);
        omega[i] = (float) (juce::MathConstants<double>::twoPi * f);
        hz[i] = (float) f;
    }

    passiveGrid = { { (int) range.getStart(), (int) range.getEnd() }, count, gains, omega };
    filterGrid = { { range.getStart(), range.getEnd() }, count, static_cast<float*> (digitalGains.getData()), hz, chartSampleRate };
    digitalGainsValid = false;
    recallAllParams();
}

// Folds two switches into one number: 0 is off, 1 and 2 are engaged with the lower or upper slope
// setting. rebuildPaths passes the state less one, so an engaged filter with slope value 1 gives
// state 2 and passes 1.
int ChannelGraphNode::filterState (int engageId, int slopeId) const
{
    if (paramsManager->getParamValue (engageId) <= 0.5f)
        return 0;

    return paramsManager->getParamValue (slopeId) > 0.5f ? 2 : 1;
}

void ChannelGraphNode::applyAllBandsToModel()
{
    passiveModel.setLoCut (loCut);
    passiveModel.setLoBoost (loBoost);
    passiveModel.setLoFreq (loFrequency);
    passiveModel.setHiCut (hiCut);
    passiveModel.setHiCutFreq (hiCutFrequency);
    passiveModel.setHiBoost (hiBoost);
    passiveModel.setHiBoostCurve (hiBoostCurve);
    passiveModel.setHiBoostFreq (hiBoostFrequency);
}

void ChannelGraphNode::recallAllParams()
{
    for (auto* child : children)
        child->recallAllParams();

    auto& registry = *paramsManager;
    isEqEngaged = ChartGeometry::positionOf (registry.getParamValue (engage)) != 0;

    hpfFrequency = registry.getParamValue (ParamData::hpfFrequency);
    hpfData = { hpfFrequency, filterQ };
    hpfState = filterState (hpfEngage, hpfSlope);
    lpfFrequency = registry.getParamValue (ParamData::lpfFrequency);
    lpfData = { lpfFrequency, filterQ };
    lpfState = filterState (lpfEngage, lpfSlope);
    digitalGainsValid = false;

    // The ParamData prefix is needed where a field of this class has the same name as the id;
    // without it the field's value would be passed in place of the id.
    loCut = knobRange (registry.getParamValue (ParamData::loCut));
    loBoost = knobRange (registry.getParamValue (ParamData::loBoost));
    hiCut = knobRange (registry.getParamValue (ParamData::hiCut));
    hiBoost = knobRange (registry.getParamValue (ParamData::hiBoost));
    hiBoostCurve = knobRange (registry.getParamValue (ParamData::hiBoostCurve));
    loFrequency = hzOf (loHz, registry.getParamValue (loHz));
    hiCutFrequency = hzOf (hiCutKHz, registry.getParamValue (hiCutKHz));
    hiBoostFrequency = hzOf (hiBoostKHz, registry.getParamValue (hiBoostKHz));

    // The caches were written above without telling the model, so all of them are sent here;
    // paramValueChanged sends only the one that moved.
    applyAllBandsToModel();
    recalculatePath();
    setNodeEngaged (isEqEngaged);
    recalculatePath();
}

//==============================================================================
void ChannelGraphNode::recalculatePath()
{
    if (rebuildPaths())
        childGraphChanged (this);
}

// Reports only the area swept between the old and the new curve, where recalculatePath reports the
// whole graph. The copy must be taken first because rebuildPaths overwrites the curve buffer in
// place.
void ChannelGraphNode::refreshPaths()
{
    const auto count = (int) (curveDb.getSize() / sizeof (float));
    drawnCurve.assign (getCurve(), getCurve() + count);

    if (! rebuildPaths())
        return;

    if (fill.value > 0.0f || line.value > 0.0f)
        if (const auto area = ChartCurveArea::ofMove (drawnCurve.data(), getCurve(), count, dbToPixel, getStrokeThickness()); ! area.isEmpty())
            childAreaChanged (area);
}

bool ChannelGraphNode::rebuildPaths()
{
    const auto count = (int) (curveDb.getSize() / sizeof (float));

    if (count == 0)
        return false;

    auto* curve = static_cast<float*> (curveDb.getData());

    if (isEqEngaged)
    {
        auto* digital = static_cast<float*> (digitalGains.getData());

        // The filter gains start from 1, the neutral factor, and are kept until a filter setting
        // or the grid changes. Turning a knob of the passive model therefore costs only the copy
        // and the model pass below.
        if (! digitalGainsValid)
        {
            std::fill (digital, digital + count, 1.0f);

            if (hpfState != 0)
                applyHpfToGraphDataCPP (&filterGrid, &hpfData, hpfState - 1);

            if (lpfState != 0)
                applyLpfToGraphDataCPP (&filterGrid, &lpfData, lpfState - 1);

            digitalGainsValid = true;
        }

        // The model's grid points at the curve buffer, so the filter gains are copied there first
        // and the cached ones stay usable for the next rebuild.
        std::copy (digital, digital + count, curve);
        applyVarnelToGraphData (&passiveGrid, &passiveModel);
    }
    else
    {
        std::fill (curve, curve + count, 1.0f);
    }

    ChartGeometry::toDecibels (curve, count);

    // thirdPath encloses the area between the curve and 0 dB: with 3 columns it runs from (0, 0)
    // through the values at x = 0, 1 and 2 to (3, 0) and closes. firstPath takes the curve points
    // alone.
    firstPath.clear();
    thirdPath.clear();
    thirdPath.startNewSubPath (0.0f, 0.0f);
    thirdPath.lineTo (0.0f, curve[0]);
    firstPath.startNewSubPath (0.0f, curve[0]);

    for (int i = 1; i < count; ++i)
    {
        thirdPath.lineTo ((float) i, curve[i]);
        firstPath.lineTo ((float) i, curve[i]);
    }

    thirdPath.lineTo ((float) count, 0.0f);
    thirdPath.closeSubPath();

    updateTransform();
    // The line is moved to pixels before it is stroked, so its thickness is in pixels and not
    // stretched by the decibel scale. The stroke's outline then replaces the line in firstPath,
    // which is why paintGraph fills it.
    firstPath.applyTransform (dbToPixel);
    juce::PathStrokeType (getStrokeThickness(), juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (firstPath, firstPath, {}, 1.0f);
    thirdPath.applyTransform (dbToPixel);

    return true;
}

void ChannelGraphNode::paintGraph (juce::Graphics& g)
{
    // Painting goes from back to front: the band parts, this node's fill, its line, then the
    // handles, so no curve covers a handle. Both loops follow paintOrder, which puts its last band
    // on top.
    for (auto band : paintOrder)
        if (auto found = partNodes.find (band); found != partNodes.end())
            found->second->paintGraph (g);

    if (fill.value > 0.0f)
    {
        g.setColour (GuiTheme::chartMainNodeColour.withAlpha (fill.alphaByte()));
        g.fillPath (thirdPath);
    }

    if (line.value > 0.0f)
    {
        g.setColour (GuiTheme::chartMainNodeColour.withAlpha (line.alphaByte()));
        g.fillPath (firstPath);
    }

    for (auto band : paintOrder)
        if (auto found = partNodes.find (band); found != partNodes.end() && found->second->handle != nullptr)
            found->second->handle->paintHandle2 (g);
}

//==============================================================================
void ChannelGraphNode::setNodeHighlighted (bool highlighted)
{
    GraphMainNode::setNodeHighlighted (highlighted);
    updateTargets();
}

void ChannelGraphNode::setNodeEngaged (bool engaged)
{
    GraphMainNode::setNodeEngaged (engaged);
    updateTargets();
}

void ChannelGraphNode::updateTargets()
{
    // The fill appears only under highlight, stronger when engaged, while the line stays visible
    // when bypassed. If neither target moves, the early return keeps a repeated hover message from
    // starting the fade again.
    const auto fillTarget = isHighlighted ? (isEngaged ? 0.1f : 0.05f) : 0.0f;
    const auto lineTarget = isEngaged ? 1.0f : 0.7f;

    if (fillTarget == fill.target && lineTarget == line.target)
        return;

    fill.fadeTo (fillTarget);
    line.fadeTo (lineTarget);
    childGraphChanged (this);
}

void ChannelGraphNode::performAnimation (double elapsedMs)
{
    GraphMainNode::performAnimation (elapsedMs);
    fill.advance (elapsedMs);
    line.advance (elapsedMs);
}

void ChannelGraphNode::onAnimationEnd()
{
    GraphMainNode::onAnimationEnd();
    fill.finish();
    line.finish();
}

//==============================================================================
void ChannelGraphNode::updateListenersImplementation (bool on)
{
    for (auto id : listenedParams)
    {
        if (on)
            paramsManager->addParamListener (this, id, juce::QvParamsManager::notifyOnRegistration);
        else
            paramsManager->removeParamListener (this, id);
    }

    for (auto id : listenedValues)
    {
        if (on)
            paramsManager->addNonAutomatableParamListener (this, id, juce::QvParamsManager::notifyOnRegistration);
        else
            paramsManager->removeNonAutomatableParamListener (this, id);
    }
}

void ChannelGraphNode::paramValueChanged (int id, float value)
{
    // Each handled value goes to the model (or the filters) only when it changed.
    const auto update = [] (float& cache, float newValue)
    {
        if (cache == newValue)
            return false;

        cache = newValue;
        return true;
    };

    switch (id)
    {
        case engage:
        {
            const auto engaged = ChartGeometry::positionOf (value) != 0;

            if (engaged == isEqEngaged)
                return;

            isEqEngaged = engaged;
            setNodeEngaged (engaged);
            break;
        }

        // Values are clamped or converted before the comparison: a knob value of 12 with 10 cached
        // counts as no change and returns without a rebuild. The passive model's cases leave
        // digitalGainsValid alone because its response is not part of the filter gains.
        case ParamData::loBoost:        if (! update (loBoost, knobRange (value))) return;      passiveModel.setLoBoost (loBoost); break;
        case ParamData::loCut:          if (! update (loCut, knobRange (value))) return;        passiveModel.setLoCut (loCut); break;
        case loHz:                      if (! update (loFrequency, hzOf (id, value))) return;   passiveModel.setLoFreq (loFrequency); break;
        case ParamData::hiBoostCurve:   if (! update (hiBoostCurve, knobRange (value))) return; passiveModel.setHiBoostCurve (hiBoostCurve); break;
        case ParamData::hiBoost:        if (! update (hiBoost, knobRange (value))) return;      passiveModel.setHiBoost (hiBoost); break;
        case hiBoostKHz:                if (! update (hiBoostFrequency, hzOf (id, value))) return; passiveModel.setHiBoostFreq (hiBoostFrequency); break;
        case ParamData::hiCut:          if (! update (hiCut, knobRange (value))) return;        passiveModel.setHiCut (hiCut); break;
        case hiCutKHz:                  if (! update (hiCutFrequency, hzOf (id, value))) return; passiveModel.setHiCutFreq (hiCutFrequency); break;

        // Without clearing the flag, rebuildPaths would reuse the gains of the old cutoff
        // frequency.
        case ParamData::hpfFrequency:   if (! update (hpfFrequency, value)) return;             hpfData = { hpfFrequency, filterQ }; digitalGainsValid = false; break;
        case ParamData::lpfFrequency:   if (! update (lpfFrequency, value)) return;             lpfData = { lpfFrequency, filterQ }; digitalGainsValid = false; break;

        case hpfEngage:
        case hpfSlope:
        {
            // The state is read from the registry and not from value, so the registry must already
            // hold the new setting when it calls. A slope change while the filter is off gives 0
            // again and returns.
            const auto state = filterState (hpfEngage, hpfSlope);

            if (state == hpfState)
                return;

            hpfState = state;
            digitalGainsValid = false;
            break;
        }

        case lpfEngage:
        case lpfSlope:
        {
            const auto state = filterState (lpfEngage, lpfSlope);

            if (state == lpfState)
                return;

            lpfState = state;
            digitalGainsValid = false;
            break;
        }

        default:
            return;     // GAIN does not enter the chart
    }

    pathInputsChanged();
}

void ChannelGraphNode::nonAutomatableParamValueChanged (int id, juce::var value)
{
    switch (id)
    {
        case mouseOverFilter:
        {
            const auto hovered = (int) value;
            // Rebuilds the order with the hovered band last, so that it is drawn over the others:
            // three bands in the order first, second, third become first, third, second when the
            // second is hovered. When the value is no band, the parts simply follow the map's
            // order, and a band without a part is not added.
            paintOrder.clear();

            for (auto& [band, node] : partNodes)
                if (band != hovered || ! isBandBit (hovered))
                    paintOrder.push_back (band);

            if (isBandBit (hovered) && partNodes.count (hovered) > 0)
                paintOrder.push_back (hovered);

            setNodeHighlighted (hovered == noHandle);
            break;
        }

        case mouseOverEditor:
        {
            const auto over = (bool) value;

            if (over != isOverEditor)
            {
                isOverEditor = over;
                childGraphChanged (this);
            }

            break;
        }

        case scaleFactor:
            scale = ChartGeometry::scaleFrom (value, scale);
            recalculatePath();
            break;

        default:
            break;     // "ANALYSER HEIGHT" is heard and left alone
    }
}
