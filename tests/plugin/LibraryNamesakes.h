#pragma once

#include <vector>

namespace qvtest
{
/**
    This test host's own copies of names that the bundle links in privately:
    the FFTW and hidapi functions the plug-in calls, defined in this program and
    exported from it, as a host that links those libraries itself has them.

    Each namesake counts its calls and hands them on to the function of the same
    name in the object that called it. A bundle can only have been bound to a
    namesake if it exports that name itself, so a bundle whose calls leak keeps
    working while it is caught.

    Two imports the bundle must keep taking from the process are watched too,
    so a test can tell that the bundle's own copies ran: libudev's device scan
    (every search for units) and memalign (FFTW's allocator), whose callers are kept.
*/
struct LibraryNamesakes
{
    struct Calls
    {
        const char* name;
        int count;
    };

    /** Every namesake with its calls so far. */
    static std::vector<Calls> getCalls();

    /** libudev device scans so far, made by anything in the process. */
    static int getDeviceScans() noexcept;

    /** False where memalign is not watched: sanitizer builds, whose runtimes own the allocator. */
    static bool watchesAlignedAllocations() noexcept;

    /** Return addresses of the memalign calls so far (the first few thousand of them). */
    static std::vector<const void*> getAlignedAllocationCallers();
};
} // namespace qvtest
