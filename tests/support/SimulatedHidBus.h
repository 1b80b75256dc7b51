#pragma once

#include "SimulatedHidUnit.h"

#include <memory>

/**
    A USB bus of simulated units. While the bus object lives, every device
    layer that starts (the unit manager of the first plug-in instance, for
    instance) runs on it instead of on hidraw, so a test plugs and pulls units
    and watches the plug-in react. Make the bus before the plug-in instances
    and let it go after them.
*/
class SimulatedHidBus
{
public:
    SimulatedHidBus();
    ~SimulatedHidBus();

    /** Makes a unit and plugs it in. */
    std::shared_ptr<SimulatedHidUnit> plug (juce::uint32 serialNumber, juce::uint8 firmwareByte = 0x12, bool limitedEdition = false);

    /** Plugs a unit in (again); each plug counts as a new device. */
    void plug (std::shared_ptr<SimulatedHidUnit> unit);

    /** Pulls a unit out; the bus lets go of it. */
    void unplug (const SimulatedHidUnit& unit);

    bool isPlugged (const SimulatedHidUnit& unit) const;

    /** How many removals device layers have been told of so far (each returns only once
        the layer has dealt with the removal). */
    int getNumRemovalsSeen() const;

    /** When set, the platform service of a device layer started later fails to start. */
    void setServiceFails (bool fails);

    /** What the bus and the platforms made from it share. */
    struct State
    {
        struct Plugged
        {
            std::shared_ptr<SimulatedHidUnit> unit;
            juce::uint64 ref;   ///< the device reference of this plugging
        };

        mutable std::mutex lock;
        std::vector<Plugged> plugged;
        juce::uint64 nextRef = 1;
        int removalsSeen = 0;
        bool serviceFails = false;
    };

private:
    std::shared_ptr<State> state;

    JUCE_DECLARE_NON_COPYABLE (SimulatedHidBus)
};
