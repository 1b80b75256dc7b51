/*
 * Keeps one filter's response curve and its handle in step with the registry. setGraphSize sizes
 * the buffers and recalls every value; after that, registered listeners deliver changes. A
 * parameter change is stored in a field first and then goes through pathInputsChanged, which ends
 * in applyFilterToGraphData and recalculateNodeHandle, both of which read only the stored fields.
 * Drag messages travel the other way: they are clipped, stored, written to the registry and drawn
 * at once.
 */
#include "gui/chart/DigitalFilterPartGraphNode.h"
#include "gui/chart/ChartGeometry.h"

using namespace ParamData;

namespace
{
    constexpr float filterQ = 0.707f;
    constexpr double chartSampleRate = 88200.0;
    constexpr int mouseValues[] = { mouseOverEditor, mouseOverFilter, mouseDragFilter, scaleFactor };
}

DigitalFilterPartGraphNode::DigitalFilterPartGraphNode (HRNqParamsManager& registry, int bandBit, juce::Colour c,
                                                        const Band& b)
    : VHRN_GraphPartNode (bandBit, c), paramsManager (&registry), band (b)
{
}

DigitalFilterPartGraphNode::~DigitalFilterPartGraphNode()
{
    // Must happen at this level: in a base class destructor the virtual
    // updateListenersImplementation would no longer reach this class's version, and the registry
    // would keep pointers to a dead node.
    updateListeners (false);
}

//==============================================================================
int DigitalFilterPartGraphNode::stateFromRegistry() const
{
    // Folds two parameters into one state: engage 1 with slope 0 gives 1, engage 1 with slope 1
    // gives 2, and engage 0 gives 0 whatever the slope.
    if (paramsManager->getParamValue (band.engageParamId) <= 0.5f)
        return 0;

    return paramsManager->getParamValue (band.slopeParamId) > 0.5f ? 2 : 1;
}

bool DigitalFilterPartGraphNode::isFilterEngaged (float engageValue) const
{
    // Reads the stored filterState, so callers update that field first.
    return ChartGeometry::positionOf (engageValue) != 0 && filterState != 0;
}

void DigitalFilterPartGraphNode::setGraphSize (int newWidth, int newHeight, bool propagate)
{
    // The base call comes first because the recall at the end draws with the new width, height and
    // dbToPixel.
    VHRN_GraphPartNode::setGraphSize (newWidth, newHeight, propagate);

    // A negative width counts as 0, which leaves the curve empty and makes rebuildPaths return
    // early.
    const auto count = juce::jmax (0, newWidth);
    curveDb.setSize (sizeof (float) * (size_t) count);
    hzGrid.setSize (sizeof (float) * (size_t) count);

    const auto range = ChartGeometry::wholeHz (frequencyRange);
    auto* hz = static_cast<float*> (hzGrid.getData());

    for (int i = 0; i < count; ++i)
        hz[i] = (float) ChartGeometry::gridFrequency (range, i, count);

    // The grid holds raw pointers into curveDb and hzGrid. Resizing either block can move its
    // memory, so the grid has to be filled again after each setSize.
    filterGrid = { { range.getStart(), range.getEnd() }, count, getCurve(), hz, chartSampleRate };
    recallAllParams();
}

void DigitalFilterPartGraphNode::applyFilterToGraphData()
{
    auto* gains = getCurve();
    // The buffer holds linear gain, where 1.0 is 0 dB, until toDecibels converts it in place at
    // the end. It is the same memory filterGrid points to.
    std::fill (gains, gains + getCurveSize(), 1.0f);
    const auto slope = drawnSlopeState == 2 ? 1 : 0;

    if (band.isHighPass)
    {
        HPFDataCPP data { frequency, filterQ };
        applyHpfToGraphDataCPP (&filterGrid, &data, slope);
    }
    else
    {
        LPFDataCPP data { frequency, filterQ };
        applyLpfToGraphDataCPP (&filterGrid, &data, slope);
    }

    ChartGeometry::toDecibels (gains, getCurveSize());
}

// With a gain range of -20 to 20 dB and a height of 400, the row is 400 * 20 / 40 = 200.
void DigitalFilterPartGraphNode::recalculateNodeHandle()
{
    // On the 0 dB row at the cutoff's column, whatever the curve's level there.
    handlePoint = { (float) ChartGeometry::columnOfFrequency (frequencyRange, (double) frequency, width),
                    (float) height * gainRange.getEnd() / gainRange.getLength() };
}

//==============================================================================
void DigitalFilterPartGraphNode::recallAllParams()
{
    // Frequency and state are stored before the look and the path are worked out, since both are
    // derived from them.
    frequency = paramsManager->getParamValue (band.freqParamId);
    filterState = stateFromRegistry();
    isEngaged = isFilterEngaged (paramsManager->getParamValue (engage));
    updateGraphAlphaColour();
    recalculatePath();

    if (handle != nullptr)
    {
        handle->setHandleEngaged (isEngaged);
        handle->recallPositionForAllParams (frequency, 0.0f, (float) filterState);
    }
}

void DigitalFilterPartGraphNode::updateListenersImplementation (bool on)
{
    auto& registry = *paramsManager;
    const int params[] = { engage, band.freqParamId, band.engageParamId, band.slopeParamId };

    if (on)
    {
        for (auto id : params)
            registry.addParamListener (this, id, juce::QvParamsManager::notifyOnRegistration);

        // A drag message is an event, not a state: replaying an old one on registration would
        // write its frequency to the parameter again.
        registry.addNonAutomatableParamListener (this, band.dragMessageId, juce::QvParamsManager::registerSilently);

        for (auto id : mouseValues)
            registry.addNonAutomatableParamListener (this, id, juce::QvParamsManager::notifyOnRegistration);
    }
    else
    {
        // Has to cover the same ids as the registration above, or a listener entry would outlive
        // the node.
        for (auto id : params)
            registry.removeParamListener (this, id);

        registry.removeNonAutomatableParamListener (this, band.dragMessageId);

        for (auto id : mouseValues)
            registry.removeNonAutomatableParamListener (this, id);
    }

    if (handle != nullptr)
        handle->updateListeners (on);
}

void DigitalFilterPartGraphNode::paramValueChanged (int id, float value)
{
    if (id == engage)
    {
        isEngaged = ChartGeometry::positionOf (paramsManager->getParamValue (band.engageParamId)) != 0
                 && ChartGeometry::positionOf (value) != 0;
        updateGraphAlphaColour();

        if (handle != nullptr)
            handle->setHandleEngaged (isEngaged);
    }
    else if (id == band.freqParamId)
    {
        // Drops the echo of a value this node already holds, such as one just stored by
        // applyDragMessage or recallAllParams.
        if (value == frequency)
            return;

        frequency = value;
        // The rebuild may wait for the display refresh; it then uses whatever frequency holds by
        // that time, so several quick changes cost one rebuild.
        pathInputsChanged();
    }
    else if (id == band.engageParamId || id == band.slopeParamId)
    {
        // The state is read afresh from both parameters instead of from value. Moving the slope
        // while the filter is off gives 0 again and ends here; the new slope shows up when the
        // filter is switched on.
        const auto state = stateFromRegistry();

        if (state == filterState)
            return;

        filterState = state;
        isEngaged = isFilterEngaged (paramsManager->getParamValue (engage));
        updateGraphAlphaColour();

        // Switched off, the curve keeps the slope it had.
        if (state != 0 && state != drawnSlopeState)
        {
            // Stored before the rebuild, which picks the slope from it. Going from 2 to 0 and back
            // to 2 rebuilds nothing, because this field stayed at 2 and only the look fades.
            drawnSlopeState = state;
            pathInputsChanged();
        }

        if (handle != nullptr)
            handle->setHandleCurv ((float) filterState);
    }
}

void DigitalFilterPartGraphNode::refreshPaths()
{
    recalculatePath();

    if (handle != nullptr)
        handle->setHandleFreq (frequency);
}

void DigitalFilterPartGraphNode::nonAutomatableParamValueChanged (int id, juce::var value)
{
    if (! followChartState (id, value) && id == band.dragMessageId)
        applyDragMessage (value);
}

void DigitalFilterPartGraphNode::applyDragMessage (const juce::var& message)
{
    // Strings, booleans and empty values are ignored. NaN has to be stopped here because clipValue
    // would let it through: its comparisons are false for NaN.
    if (! (message.isDouble() || message.isInt() || message.isInt64()) || ! std::isfinite ((double) message))
        return;

    // Limited to what the frequency parameter can hold, so the registry never
    // receives a value outside its range.
    const auto limits = paramsManager->getRangeForId (band.freqParamId).getRange();
    const auto hz = (float) limits.clipValue ((double) message);

    // Dragging on past a limit keeps giving the same clipped value, so nothing is written or
    // redrawn.
    if (hz == frequency)
        return;

    // Stored before the registry is told, so that a notification coming back for this value finds
    // it equal in paramValueChanged and stops.
    frequency = hz;
    paramsManager->setParamValue (this, band.freqParamId, frequency);

    if (handle != nullptr)
        handle->setHandleFreq (frequency);

    recalculatePath();
}
