/*
 * Collects parameter changes as bits in waiting while values arrive in bulk, and passes on all
 * others at once. Delivery comes from the display refresh or, without a window, from the
 * asynchronous fallback.
 */
#include "gui/controls/DisplayRefreshParamListener.h"

DisplayRefreshParamListener::DisplayRefreshParamListener() = default;
DisplayRefreshParamListener::~DisplayRefreshParamListener() = default;

bool DisplayRefreshParamListener::valuesArriveTogether (const HRNqParamsManager& registry)
{
    return juce::QvMessageThreadHandOff::isDelivering()
        || (int) registry.getNonAutomatableParamValue (ParamData::accessibilityCommand) != ParamData::bulkIdle;
}

void DisplayRefreshParamListener::deferToDisplayRefresh (juce::Component& control, HRNqParamsManager& registry)
{
    refreshedControl = &control;
    changedRegistry = &registry;

    // Checked at every refresh; it costs a test while nothing waits.
    displayRefresh.attach (control, [this]
    {
        if (waiting != 0)
            deliverWaitingChanges();
    });
}

void DisplayRefreshParamListener::paramValueChanged (AutomatableParamListener* source, int id, float value)
{
    if (source == this)
        return;

    // Ids from 32 up have no bit in the mask, so they are delivered directly.
    const auto canWait = changedRegistry != nullptr && juce::isPositiveAndBelow (id, 32) && valuesArriveTogether (*changedRegistry);

    if (! canWait)
    {
        paramValueChanged (id, value);
        return;
    }

    // Only the first waiting change needs to start the fallback.
    if (waiting == 0 && refreshedControl->getPeer() == nullptr)
        fallback.triggerAsyncUpdate();

    waiting |= 1u << id;
}

void DisplayRefreshParamListener::deliverWaitingChanges()
{
    fallback.cancelPendingUpdate();

    while (waiting != 0)
    {
        const auto id = juce::findHighestSetBit (waiting & (~waiting + 1));     // the lowest waiting id
        // The bit is cleared before the call, so a change arriving during it can wait again and
        // the loop picks it up. From binary 10100, id 2 goes first and 10000 remains.
        waiting &= waiting - 1;
        paramValueChanged (id, changedRegistry->getParamValue (id));
    }
}
