/*
 * Draws one passive band from its own network model and turns drags of its handle into parameter
 * writes. A parameter change is limited, compared with the drawn value, stored in both the node
 * and the model, and followed by pathInputsChanged; recalls and drags call recalculatePath
 * themselves. The curve is computed as linear gain per pixel column and then converted to decibels
 * in the same buffer. setGraphSize has to come before any drawing, because it sizes the buffers
 * that passiveGrid points into.
 */
#include "gui/chart/PassivePartGraphNode.h"
#include "gui/chart/ChartGeometry.h"

using namespace ParamData;

namespace
{
    // Registration and removal both loop over this list, so an id added here is handled in both.
    constexpr int mouseValues[] = { mouseOverEditor, mouseOverFilter, mouseDragFilter, scaleFactor };

    // Limits a value to the knobs' travel: 12.5 becomes 10 and -1 becomes 0.
    float knobRange (float value)   { return juce::jlimit (0.0f, 10.0f, value); }
}

PassivePartGraphNode::PassivePartGraphNode (HRNqParamsManager& registry, int bandBit, juce::Colour c, const Band& b)
    : VHRN_GraphPartNode (bandBit, c), paramsManager (&registry), band (b)
{
    // Paired with freeVarnel in the destructor, and done before any setter is called on the model.
    initializeVarnel (&passiveModel);
}

PassivePartGraphNode::~PassivePartGraphNode()
{
    // The channel node unregistered this subtree before it goes.
    omegaGrid.reset();
    freeVarnel (&passiveModel);
}

//==============================================================================
void PassivePartGraphNode::rebuildGrid()
{
    // passiveGrid keeps raw pointers into the curve and omegaGrid, so this has to run again
    // whenever either buffer is resized.
    const auto range = ChartGeometry::wholeHz (frequencyRange);
    const auto count = getCurveSize();
    auto* omega = static_cast<float*> (omegaGrid.getData());

    // The model works on angular frequency: a column at 1000 Hz gets 2 pi x 1000, about 6283
    // rad/s.
    for (int i = 0; i < count; ++i)
        omega[i] = (float) (juce::MathConstants<double>::twoPi * ChartGeometry::gridFrequency (range, i, count));

    passiveGrid.range[0] = (int) range.getStart();
    passiveGrid.range[1] = (int) range.getEnd();
    passiveGrid.count = count;
    passiveGrid.gain = getCurve();
    passiveGrid.omega = omega;
}

void PassivePartGraphNode::setChartFrequencyRange (juce::Range<float> range, bool propagate)
{
    VHRN_GraphPartNode::setChartFrequencyRange (range, propagate);

    // Without columns there is nothing to compute yet; setGraphSize builds the grid later.
    if (getCurveSize() > 0)
    {
        rebuildGrid();
        recalculatePath();
    }
}

void PassivePartGraphNode::setGraphSize (int newWidth, int newHeight, bool propagate)
{
    VHRN_GraphPartNode::setGraphSize (newWidth, newHeight, propagate);

    // The limit at 0 matters because a negative width cast to size_t would ask for an enormous
    // block.
    curveDb.setSize (sizeof (float) * (size_t) juce::jmax (0, newWidth));
    omegaGrid.setSize (sizeof (float) * (size_t) juce::jmax (0, newWidth));
    // The grid takes the new buffer pointers before recallAllParams recalculates the curve through
    // them.
    rebuildGrid();
    recallAllParams();
}

void PassivePartGraphNode::applyFilterToGraphData()
{
    auto* gains = getCurve();
    // A gain of 1 is 0 dB, so the model starts from a flat curve.
    std::fill (gains, gains + getCurveSize(), 1.0f);
    applyVarnelToGraphData (&passiveGrid, &passiveModel);
    ChartGeometry::toDecibels (gains, getCurveSize());
}

void PassivePartGraphNode::recalculateNodeHandle()
{
    // The crossing is found in column / dB units and only then mapped to pixels.
    handlePoint = getPointOnCurveForFreq (frequency, secondPath).transformedBy (dbToPixel);
}

juce::Point<float> PassivePartGraphNode::getPointOnCurveForFreq (float hz, const juce::Path& path) const
{
    const auto column = (float) ChartGeometry::columnOfFrequency (frequencyRange, (double) hz, width);
    // The line runs 200 past both ends, so that negative dB values are crossed too: with a height
    // of 300 it goes from 500 to -200.
    const juce::Line<float> vertical (column, (float) height + 200.0f, column, -200.0f);
    juce::Point<float> crossing;

    // Flattening splits curved parts into straight pieces that can be tested one at a time.
    for (juce::PathFlatteningIterator segment (path); segment.next();)
    {
        const juce::Line<float> piece (segment.x1, segment.y1, segment.x2, segment.y2);

        if (vertical.intersects (piece, crossing))
            return crossing;
    }

    return crossing;
}

//==============================================================================
void PassivePartGraphNode::recallAllParams()
{
    // Outside values are limited to the knobs' travel, as a change of them is.
    knobValue = knobRange (paramsManager->getParamValue (band.knobParamId));
    // The parameter holds a switch position, not Hz, so it is looked up in the table of its
    // choices.
    frequency = ChartGeometry::frequencyOfPosition (band.freqParamId,
                                                    ChartGeometry::positionOf (paramsManager->getParamValue (band.freqParamId)));
    (passiveModel.*band.setKnob) (knobValue);
    (passiveModel.*band.setFrequency) (frequency);

    // A band without a curve has a null setCurve, so this test also guards the call through it.
    if (band.curveParamId >= 0)
    {
        curveValue = knobRange (paramsManager->getParamValue (band.curveParamId));
        (passiveModel.*band.setCurve) (curveValue);
    }

    recalculatePath();

    if (handle != nullptr)
        handle->recallPositionForAllParams (frequency, knobValue, band.curveParamId >= 0 ? curveValue : 0.0f);
}

void PassivePartGraphNode::updateListenersImplementation (bool on)
{
    auto& registry = *paramsManager;
    const int params[] = { engage, band.knobParamId, band.curveParamId, band.freqParamId };

    if (on)
    {
        registry.addParamListener (this, engage, juce::QvParamsManager::notifyOnRegistration);

        for (auto id : mouseValues)
            registry.addNonAutomatableParamListener (this, id, juce::QvParamsManager::notifyOnRegistration);

        // A missing curve parameter is -1 and is skipped.
        for (auto id : { band.knobParamId, band.curveParamId, band.freqParamId })
            if (id >= 0)
                registry.addParamListener (this, id, juce::QvParamsManager::notifyOnRegistration);

        // Registered silently, since being told of an earlier drag message here would apply it
        // again and overwrite the parameters.
        registry.addNonAutomatableParamListener (this, band.dragMessageId, juce::QvParamsManager::registerSilently);
    }
    else
    {
        for (auto id : params)
            if (id >= 0)
                registry.removeParamListener (this, id);

        for (auto id : mouseValues)
            registry.removeNonAutomatableParamListener (this, id);

        registry.removeNonAutomatableParamListener (this, band.dragMessageId);
    }

    if (handle != nullptr)
        handle->updateListeners (on);
}

//==============================================================================
void PassivePartGraphNode::writeKnob (float value)
{
    // The field and the model are set together so that they agree; rebuilding the path is left to
    // the caller.
    knobValue = value;
    (passiveModel.*band.setKnob) (value);
}

void PassivePartGraphNode::writeCurve (float value)
{
    curveValue = value;
    (passiveModel.*band.setCurve) (value);
}

void PassivePartGraphNode::writeFrequency (float hz)
{
    frequency = hz;
    (passiveModel.*band.setFrequency) (hz);
}

void PassivePartGraphNode::paramValueChanged (int id, float value)
{
    if (id == engage)
    {
        // Engaging changes the colours and the handle but not the curve's shape, so no path work
        // follows.
        isEngaged = ChartGeometry::positionOf (value) != 0;
        updateGraphAlphaColour();

        if (handle != nullptr)
            handle->setHandleEngaged (isEngaged);

        return;
    }

    if (id == band.knobParamId || id == band.curveParamId)
    {
        const auto limited = knobRange (value);
        const auto isCurve = id == band.curveParamId;

        // Compared after limiting: with the knob at 10, an incoming 12 becomes 10 and causes no
        // rebuild.
        if (limited == (isCurve ? curveValue : knobValue))
            return;

        isCurve ? writeCurve (limited) : writeKnob (limited);
        pathInputsChanged();
    }
    else if (id == band.freqParamId)
    {
        // After a drag the drawn frequency may lie between two switch positions; a notice of the
        // parameter moves it onto the position's own frequency.
        const auto hz = ChartGeometry::frequencyOfPosition (id, ChartGeometry::positionOf (value));

        if (hz == frequency)
            return;

        writeFrequency (hz);
        pathInputsChanged();
    }
}

void PassivePartGraphNode::refreshPaths()
{
    // The rebuild and the handle's moves both run inside the callback, so that refreshMovedOnly
    // can compare the state before and after them.
    refreshMovedOnly ([this]
    {
        rebuildPaths();

        // Each of these places the handle only when its value is new to it.
        if (handle != nullptr)
        {
            handle->setHandleFreq (frequency);
            handle->setHandleGain (knobValue);

            if (band.curveParamId >= 0)
                handle->setHandleCurv (curveValue);
        }
    });
}

void PassivePartGraphNode::nonAutomatableParamValueChanged (int id, juce::var value)
{
    // followChartState gets the first look at each id; a drag message is considered only when it
    // declines.
    if (! followChartState (id, value) && id == band.dragMessageId)
        applyDragMessage (value);
}

void PassivePartGraphNode::applyDragMessage (const juce::var& message)
{
    const auto* values = message.getArray();
    // A message holds Hz and knob, plus the curve for a band that has one; other lengths are
    // ignored.
    const auto expected = band.curveParamId >= 0 ? 3 : 2;

    if (values == nullptr || values->size() != expected)
        return;

    // All entries are checked before the first write, so one non-numeric or infinite entry leaves
    // the band unchanged.
    for (auto& v : *values)
        if (! (v.isDouble() || v.isInt() || v.isInt64()) || ! std::isfinite ((double) v))
            return;

    // The parameters get legal values; the curve and the handle follow the
    // dragged frequency itself.
    writeFrequency (band.freqClamp.clipValue ((float) (double) (*values)[0]));
    writeKnob (knobRange ((float) (double) (*values)[1]));

    if (expected == 3)
        writeCurve (knobRange ((float) (double) (*values)[2]));

    // The position goes to the parameter while the frequency field keeps the dragged Hz.
    const auto position = (float) HRNqParamsManager::getIdFromChoiceValue (band.freqParamId, frequency);

    // The frequency is written once, either here or after the other parameters, as the band's flag
    // says.
    if (band.frequencyWrittenFirst)
        paramsManager->setParamValue (this, band.freqParamId, position);

    paramsManager->setParamValue (this, band.knobParamId, knobValue);

    if (expected == 3)
        paramsManager->setParamValue (this, band.curveParamId, curveValue);

    if (! band.frequencyWrittenFirst)
        paramsManager->setParamValue (this, band.freqParamId, position);

    recalculatePath();

    if (handle != nullptr)
    {
        handle->setHandleGain (knobValue);
        handle->setHandleFreq (frequency);

        if (expected == 3)
            handle->setHandleCurv (curveValue);
    }
}
