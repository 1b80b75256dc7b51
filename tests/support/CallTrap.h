#pragma once

#include <cstdint>

namespace qvtest
{
/** Kinds of call a CallTrap sees. */
enum class TrappedCall
{
    allocation,     ///< malloc, calloc, realloc, memalign and friends (operator new ends here too)
    release,        ///< free, or realloc to size 0
    lock            ///< pthread mutex and read-write lock acquisition, trylock included
};

/** Calls a CallTrap has seen on its thread. */
struct TrappedCallCounts
{
    std::int64_t allocations = 0, releases = 0, locks = 0;
};

/**
    Counts the heap and lock calls made on the thread that creates it, for as
    long as it lives.

    The test program replaces the C library's allocation functions and the
    pthread lock functions with wrappers that count and then forward, so it sees
    calls from everything in the process: our code, the framework, and shared
    libraries loaded later (a plug-in bundle included, when the program exports
    the wrappers). Sanitizer builds leave the wrappers out, since their runtimes
    own these functions; there isAvailable() is false and nothing is counted.

    An observer, if given, is called for every trapped call on the trap's thread
    before it is forwarded, with the return address into the code that made the
    call; calls the observer makes itself are not trapped.
*/
class ScopedCallTrap
{
public:
    using Observer = void (*) (TrappedCall, const void* caller, void* context);

    explicit ScopedCallTrap (Observer observer = nullptr, void* context = nullptr) noexcept;
    ~ScopedCallTrap() noexcept;

    /** What this trap has seen so far. */
    const TrappedCallCounts& getCounts() const noexcept     { return counts; }

    /** False where the wrappers are left out (sanitizer builds). */
    static bool isAvailable() noexcept;

    ScopedCallTrap (const ScopedCallTrap&) = delete;
    ScopedCallTrap& operator= (const ScopedCallTrap&) = delete;

    /** @internal called by the wrappers */
    void record (TrappedCall, const void* caller) noexcept;

private:
    TrappedCallCounts counts;
    Observer observer;
    void* context;
    ScopedCallTrap* previous;
};
} // namespace qvtest
