/*
 * Binds the C table of function pointers to the one EmulatedHidraw object and its simulated units.
 * A test gets the table from qvHidrawEmulation(), and each entry either calls the emulation or
 * first looks up a unit by its serial number. Changes to a unit go through changeUnit(), which
 * also wakes waiting calls, while queries give a plain fallback value for an unknown serial.
 */
#include "HidrawEmulation.h"
#include "EmulatedHidraw.h"

#include <HidPlatform.h>

namespace
{
    EmulatedHidraw& emulation()    { return EmulatedHidraw::get(); }

    /** Runs a change on the unit, then wakes whatever waits on its nodes. */
    template <typename Change>
    void changeUnit (uint32_t serial, Change&& change)
    {
        // A serial without a unit drops the change silently and wakes nobody.
        if (auto unit = emulation().findUnit (serial))
        {
            change (*unit);
            emulation().notify();
        }
    }

    // Filled by position, so the lambdas must keep the order of the struct's members. Neighbours
    // of the same type, such as getNumOpens and getNumOpenFiles, could be swapped without a
    // compile error. The lambdas capture nothing, as only then do they convert to function
    // pointers.
    const QvHidrawEmulation table
    {
        [] { emulation().reset(); },
        [] (uint32_t serial, uint8_t firmware) { emulation().plug (serial, firmware); },
        [] (uint32_t serial) { emulation().unplug (serial); },

        [] (uint32_t serial, double ms) { changeUnit (serial, [ms] (SimulatedHidUnit& u) { u.setReportInterval (ms); }); },

        [] (uint32_t serial, int offset, uint8_t value)
        {
            changeUnit (serial, [=] (SimulatedHidUnit& u) { u.setPanelByte (offset, value); });
        },
        [] (uint32_t serial, int offset)
        {
            auto unit = emulation().findUnit (serial);
            // -1 lies outside the range of a uint8_t, so it cannot be mistaken for a panel byte.
            return unit != nullptr ? (int) unit->getPanelByte (offset) : -1;
        },

        [] (uint32_t serial)
        {
            auto unit = emulation().findUnit (serial);
            return unit != nullptr ? (int) unit->getNumReceivedReports() : 0;
        },
        [] (uint32_t serial, int index, uint8_t* bytes, int capacity)
        {
            auto unit = emulation().findUnit (serial);

            if (unit == nullptr || index < 0 || bytes == nullptr)
                return -1;

            const auto reports = unit->getReceivedReports();

            if ((size_t) index >= reports.size())
                return -1;

            auto& report = reports[(size_t) index];
            // Copies what fits but returns the full length: a 64-byte report with a capacity of 16
            // fills 16 bytes and returns 64. A negative capacity counts as 0.
            std::memcpy (bytes, report.data(), std::min (report.size(), (size_t) juce::jmax (0, capacity)));
            return (int) report.size();
        },
        [] (uint32_t serial) { changeUnit (serial, [] (SimulatedHidUnit& u) { u.clearReceivedReports(); }); },

        [] (uint32_t serial, int denied) { changeUnit (serial, [denied] (SimulatedHidUnit& u) { u.setAccessDenied (denied != 0); }); },
        [] (uint32_t serial, int inputBytes, int outputBytes)
        {
            changeUnit (serial, [=] (SimulatedHidUnit& u)
            {
                u.setProperty (HidPlatform::maxInputReportSizeKey, inputBytes);
                u.setProperty (HidPlatform::maxOutputReportSizeKey, outputBytes);
            });
        },

        [] (uint32_t serial) { return emulation().getNumOpens (serial); },
        [] (uint32_t serial) { return emulation().getNumOpenFiles (serial); },

        [] (uint32_t serial, int count) { emulation().interruptWaits (serial, count); },
        [] (uint32_t serial) { return emulation().getPendingInterrupts (serial); },

        [] (uint32_t serial, int stalled) { emulation().setWritesStalled (serial, stalled != 0); },
        [] (uint32_t serial) { return emulation().getNumBlockedWrites (serial); },

        [] (int64_t ms) { EmulatedHidraw::setWallClockOffset (ms); },

        [] (uint32_t serial, int count) { emulation().failDescriptorSizeQueries (serial, count); },
        [] (uint32_t serial) { return emulation().getPendingDescriptorSizeFailures (serial); },

        [] (int on) { emulation().setTableLockModelled (on != 0); },
        [] (double ms) { emulation().setWriteTimeout (ms); }
    };
}

// C linkage and default visibility keep the plain name in the library's symbol table, where
// findHidrawEmulation() looks it up with dlsym.
extern "C" __attribute__ ((visibility ("default"))) const QvHidrawEmulation* qvHidrawEmulation()
{
    return &table;
}
