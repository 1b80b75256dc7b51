/*
 * Builds the EQ chart's node tree and turns mouse events into calls on one band's handle. A move
 * picks the nearest handle and keeps its band in hoveredBand; presses, drags, double-clicks and
 * wheel steps look the handle up from that field, so a move or enter has to come first. A press
 * saves the handle's bounds and the mouse position as an anchor, and drags are measured from it.
 * The handle's isDragging flag marks an open gesture, which a release or the destructor closes.
 */
#include "gui/chart/ChartPanel.h"
#include "gui/chart/HiBoostPartGraphNode.h"
#include "gui/chart/HiCutPartGraphNode.h"
#include "gui/chart/HpfPartGraphNode.h"
#include "gui/chart/LoBoostPartGraphNode.h"
#include "gui/chart/LoCutPartGraphNode.h"
#include "gui/chart/LpfPartGraphNode.h"

using namespace ParamData;

namespace
{
    /** A handle farther than this from the mouse is never hovered, in pixels. */
    constexpr float hoverReach = 200.0f;

    // The constructor and the destructor both walk these arrays, so an id added here is registered
    // and removed in step. scaleFactor is kept apart because it is registered with another
    // notification mode.
    constexpr int rootValues[] = { mouseOverEditor, mouseOverFilter, mouseDragFilter, accessibilityCommand };
    constexpr int rootParams[] = { engage, hpfEngage, lpfEngage };
}

int ChartPanel::parameterBitsOf (int band) noexcept
{
    // The masks overlap. 0x80000 is set for HPF, LPF and the default, as 0x82000 is 0x80000 +
    // 0x2000, and the two low bands share 0x8, as 0xa is 8 + 2 and 0xc is 8 + 4. A single shared
    // bit therefore does not identify a band.
    switch (band)
    {
        case hpfHandle:     return 0x80400;
        case lpfHandle:     return 0x82000;
        case loBoostHandle: return 0xa;
        case loCutHandle:   return 0xc;
        case hiBoostHandle: return 0x70;
        case hiCutHandle:   return 0x180;
        default:            return 0x80000;
    }
}

ChartPanel::ChartPanel (HRNqParamsManager& registry, ChartAnimationPump::Clock clock)
    : paramsManager (&registry)
{
    auto channels = std::make_unique<ChannelSwitchGraphNode> (registry);
    auto channel = std::make_unique<ChannelGraphNode> (registry);

    std::unique_ptr<VHRN_GraphPartNode> parts[] = {
        std::make_unique<LoBoostPartGraphNode> (registry), std::make_unique<LoCutPartGraphNode> (registry),
        std::make_unique<HiBoostPartGraphNode> (registry), std::make_unique<HiCutPartGraphNode> (registry),
        std::make_unique<HpfPartGraphNode> (registry), std::make_unique<LpfPartGraphNode> (registry) };

    for (auto& part : parts)
    {
        // The handle has to exist before the part moves into the channel, because its box is
        // fetched through part, which is empty after the move.
        part->defineHandle();

        // The handle keeps ownership of its box; the root merely takes it as a hidden child, and a
        // handle without a box is skipped.
        if (auto* box = part->handle->valueBox.get())
            root.addChildComponent (box);

        channel->addNode (std::move (part));
    }

    // Ownership passes upwards, channel into switch and switch into root, so the local pointers
    // are empty from here on.
    channels->addNode (std::move (channel));
    root.addNode (std::move (channels));

    if (clock != nullptr)
        root.pump.setClock (clock);

    // Showing the root lets the whole tree listen and take the current values.
    root.setVisible (true);
    addAndMakeVisible (root);

    auditionNode = std::make_unique<AuditionGraphNode> (registry);
    // The overlay covers the whole chart, so it must let clicks through to the panel that handles
    // them.
    auditionNode->setInterceptsMouseClicks (false, false);
    auditionNode->setVisible (false);

    if (clock != nullptr)
        auditionNode->pump.setClock (clock);

    // Added after root, which places it on top, and left hidden for now.
    addChildComponent (*auditionNode);

    for (auto id : rootValues)
        registry.addNonAutomatableParamListener (&root, id, juce::QvParamsManager::registerSilently);

    // Unlike the ids around it, the scale is delivered during registration, so the root's tree has
    // to be complete by this point.
    registry.addNonAutomatableParamListener (&root, scaleFactor, juce::QvParamsManager::notifyOnRegistration);
    for (auto id : rootParams)
        registry.addParamListener (&root, id, juce::QvParamsManager::registerSilently);
}

ChartPanel::~ChartPanel()
{
    // A window closed mid-drag must not leave host gestures open or the audio
    // soloed on the band.
    if (auto* dragged = findDraggedHandle())
        endDrag (*dragged);

    // Undoes the constructor's registrations. root is a member and is destroyed after this body,
    // so a registration left behind would point at a dead listener.
    for (auto id : rootValues)
        paramsManager->removeNonAutomatableParamListener (&root, id);

    paramsManager->removeNonAutomatableParamListener (&root, scaleFactor);
    for (auto id : rootParams)
        paramsManager->removeParamListener (&root, id);
    auditionNode.reset();
}

//==============================================================================
void ChartPanel::setChartFrequencyRange (juce::Range<float> range)
{
    // The tree and the overlay hold separate ranges. Both need the same one, or a frequency would
    // fall on different x positions in the two.
    root.setChartFrequencyRange (range, true);
    auditionNode->setChartFrequencyRange (range, false);

    if (getWidth() > 0 && getHeight() > 0)
        resized();
}

void ChartPanel::setChartGainRange (juce::Range<float> range)
{
    root.setChartGainRange (range, true);
    auditionNode->setChartGainRange (range, false);

    if (getWidth() > 0 && getHeight() > 0)
        resized();
}

void ChartPanel::resized()
{
    root.setBounds (getLocalBounds());
    auditionNode->setBounds (getLocalBounds());
}

ChannelGraphNode* ChartPanel::getChannel() const
{
    return root.channelSwitch != nullptr ? root.channelSwitch->getCurrentChannel() : nullptr;
}

ChartHandle* ChartPanel::getHandle (int band) const
{
    // find leaves the map unchanged for an unknown band, where operator[] would insert an empty
    // node. Callers rely on the null to skip a press or wheel step when no band is hovered.
    if (auto* channel = getChannel())
        if (auto found = channel->partNodes.find (band); found != channel->partNodes.end())
            return found->second->handle.get();

    return nullptr;
}

// Guards the mouse handlers except mouseUp, which must still be able to close an open drag.
bool ChartPanel::isValueBoxBeingEdited() const
{
    if (auto* channel = getChannel())
        for (auto& [band, part] : channel->partNodes)
            if (part->handle != nullptr && part->handle->isValueBoxBeingEdited())
                return true;

    return false;
}

ChartHandle* ChartPanel::findDraggedHandle() const
{
    if (auto* channel = getChannel())
        for (auto& [band, part] : channel->partNodes)
            if (part->handle != nullptr && part->handle->isDragging)
                return part->handle.get();

    return nullptr;
}

// isDragging stays true until performDragEnd returns, so a digital filter's handle still ignores
// values sent back while its last one is written. Clearing the flag earlier would let such a value
// move the disc.
void ChartPanel::endDrag (ChartHandle& handle)
{
    handle.wheelJustMoved = false;
    handle.performDragEnd();
    handle.isDragging = false;
}

void ChartPanel::writeCursor (const juce::MouseEvent& e)
{
    paramsManager->setNonAutomatableParamValue (nullptr, chartCursorXYCoord,
                                                juce::Array<juce::var> { (double) e.x, (double) e.y });
}

//==============================================================================
void ChartPanel::mouseMove (const juce::MouseEvent& e)
{
    // Written ahead of the guard, so the published cursor position stays current while a value is
    // being typed.
    writeCursor (e);

    if (isValueBoxBeingEdited())
        return;

    auto best = std::numeric_limits<float>::max();
    auto nearest = (int) noHandle;

    if (auto* channel = getChannel())
    {
        // Ascending band order: on equal distances the lower band wins.
        for (auto& [band, part] : channel->partNodes)
        {
            if (part->handle == nullptr)
                continue;

            const auto& handle = *part->handle;
            const auto centre = handle.bounds.getCentre();
            // Distance from the handle's centre to the mouse, shifted by the handle's hitOffset.
            // With no offset, a centre at (103, 54) and the mouse at (100, 50) are 5 pixels apart.
            const auto distance = std::hypot (centre.x - ((float) e.x + handle.hitOffset.x),
                                              centre.y - ((float) e.y + handle.hitOffset.y));

            // Both tests are strict: a handle exactly 200 pixels away is not hovered, and a later
            // one replaces the best so far only by being closer.
            if (distance < hoverReach && distance < best)
            {
                best = distance;
                nearest = band;
            }
        }
    }

    // Publishing on a change alone spares the listeners a call per mouse pixel. The initial -1
    // differs from noHandle, so the first move publishes even when no handle is near.
    if (nearest == hoveredBand)
        return;

    hoveredBand = nearest;
    paramsManager->setNonAutomatableParamValue (nullptr, mouseOverFilter, hoveredBand);
    paramsManager->setNonAutomatableParamValue (nullptr, mouseOverParam, parameterBitsOf (hoveredBand));
}

void ChartPanel::mouseEnter (const juce::MouseEvent& e)
{
    writeCursor (e);

    if (isValueBoxBeingEdited())
        return;

    paramsManager->setNonAutomatableParamValue (nullptr, mouseOverChart, true);
    // Finds the hovered band at once, so a press right after entering has a handle without a
    // further move.
    mouseMove (e);
}

void ChartPanel::mouseExit (const juce::MouseEvent&)
{
    // Keeps the hover while a value is typed, since the box is shown for the hovered band and
    // would otherwise go away under its editor.
    if (isValueBoxBeingEdited())
        return;

    paramsManager->setNonAutomatableParamValue (nullptr, mouseOverChart, false);
    // With the band reset, coming back to the same handle counts as a change and is published
    // again.
    hoveredBand = noHandle;
    paramsManager->setNonAutomatableParamValue (nullptr, mouseOverFilter, (int) noHandle);
    paramsManager->setNonAutomatableParamValue (nullptr, mouseOverParam, parameterBitsOf (noHandle));
}

void ChartPanel::mouseDown (const juce::MouseEvent& e)
{
    if (isValueBoxBeingEdited())
        return;

    paramsManager->setNonAutomatableParamValue (nullptr, mouseDragFilter, hoveredBand);

    if (auto* handle = getHandle (hoveredBand))
    {
        // A wheel step made while no button was down leaves this flag set; uncleared, it would
        // swallow the first movement of the new drag.
        handle->wheelJustMoved = false;
        // The anchor is taken before performDragStart, which may place the handle anew.
        handle->boundsAtMouseDown = handle->bounds;
        handle->mouseDownPosition = e.position;
        handle->performDragStart();
        handle->isDragging = true;
    }

    repaint();
}

void ChartPanel::mouseDrag (const juce::MouseEvent& e)
{
    writeCursor (e);

    if (isValueBoxBeingEdited())
        return;

    // Only a drag that really started moves anything: a press the guard above
    // swallowed has no gestures open.
    auto* handle = getHandle (hoveredBand);

    if (handle == nullptr || ! handle->isDragging)
        return;

    // The wheel step has already moved the handle and renewed the anchor, so the one drag event
    // that follows it is dropped.
    if (handle->wheelJustMoved)
    {
        handle->wheelJustMoved = false;
        return;
    }

    // Keeps the distance between mouse and centre from the moment of the press, so the handle does
    // not jump to the cursor. With the centre at (300, 200), a press at (304, 198) and the mouse
    // now at (324, 203), the new centre is (320, 205).
    handle->performDragging (e.position - handle->mouseDownPosition + handle->boundsAtMouseDown.getCentre());
}

void ChartPanel::mouseUp (const juce::MouseEvent&)
{
    // Ending the drag that is open, and only that one, keeps every gesture matched.
    if (auto* dragged = findDraggedHandle())
    {
        endDrag (*dragged);
        repaint();
    }
}

void ChartPanel::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (isValueBoxBeingEdited())
        return;

    if (auto* handle = getHandle (hoveredBand))
        handle->doubleClicked (e);
}

void ChartPanel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (isValueBoxBeingEdited())
        return;

    if (auto* handle = getHandle (hoveredBand))
    {
        handle->wheelJustMoved = true;
        handle->wheelMoved (e, wheel);
        // A wheel step can come in the middle of a drag. Renewing the anchor lets the drag go on
        // from the handle's new place instead of undoing the step.
        handle->boundsAtMouseDown = handle->bounds;
        handle->mouseDownPosition = e.position;
    }
}
