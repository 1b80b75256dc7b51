/*
 * Keeps the list of plugged units in a state shared with each platform the installed factory
 * makes. Plugging and unplugging only edit that list under its lock; a platform notices the
 * difference when it next polls and then reports arrivals or removals. The platforms hold the
 * state by shared pointer, so it stays valid for them even after the bus is gone.
 */
#include "SimulatedHidBus.h"
#include "SimulatedHidPlatform.h"

//==============================================================================
SimulatedHidBus::SimulatedHidBus()
    : state (std::make_shared<State>())
{
    auto shared = state;
    HidPlatform::setFactory ([shared] { return std::make_unique<SimulatedHidPlatform> (shared); });
}

SimulatedHidBus::~SimulatedHidBus()
{
    HidPlatform::setFactory ({});
}

std::shared_ptr<SimulatedHidUnit> SimulatedHidBus::plug (juce::uint32 serialNumber, juce::uint8 firmwareByte, bool limitedEdition)
{
    auto unit = std::make_shared<SimulatedHidUnit> (serialNumber, firmwareByte, limitedEdition);
    plug (unit);
    return unit;
}

void SimulatedHidBus::plug (std::shared_ptr<SimulatedHidUnit> unit)
{
    std::lock_guard<std::mutex> l (state->lock);
    // A fresh reference each time means a unit pulled and replugged between two polls still shows
    // up as one removal and one arrival.
    state->plugged.push_back ({ std::move (unit), state->nextRef++ });
}

void SimulatedHidBus::unplug (const SimulatedHidUnit& unit)
{
    std::lock_guard<std::mutex> l (state->lock);
    auto& p = state->plugged;
    p.erase (std::remove_if (p.begin(), p.end(), [&unit] (auto& e) { return e.unit.get() == &unit; }), p.end());
}

bool SimulatedHidBus::isPlugged (const SimulatedHidUnit& unit) const
{
    std::lock_guard<std::mutex> l (state->lock);
    return std::any_of (state->plugged.begin(), state->plugged.end(), [&unit] (auto& e) { return e.unit.get() == &unit; });
}

// Platforms add to this separately, so one unplug seen by two of them counts twice.
int SimulatedHidBus::getNumRemovalsSeen() const
{
    std::lock_guard<std::mutex> l (state->lock);
    return state->removalsSeen;
}

void SimulatedHidBus::setServiceFails (bool fails)
{
    std::lock_guard<std::mutex> l (state->lock);
    state->serviceFails = fails;
}

