#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace qvtest
{
/**
    Names the code addresses of a loaded shared object, from the function
    symbols of its ELF symbol table (a bundle built without stripping keeps
    them, hidden ones included).

    Loading reads the file and allocates; find() afterwards allocates nothing,
    so it may run inside a call trap's observer.
*/
class BundleSymbols
{
public:
    struct Function
    {
        std::uintptr_t start = 0, end = 0;  ///< loaded addresses, end exclusive
        juce::String name;                  ///< demangled
        bool marked = false;                ///< set by markFunctions()
    };

    /** Reads the symbols of the object file and finds where the process loaded it.
        Returns an error text, or an empty string on success. */
    juce::String load (const juce::File& objectFile);

    /** The function containing a loaded address, or null (not in this object). */
    const Function* find (const void* address) const noexcept;

    /** The loaded object's address range. */
    bool contains (const void* address) const noexcept;

    /** Marks every function whose name the predicate accepts; returns how many it marked. */
    template <typename Predicate>
    int markFunctions (Predicate&& predicate)
    {
        int n = 0;

        for (auto& f : functions)
            n += (f.marked = predicate (f.name)) ? 1 : 0;

        return n;
    }

private:
    std::vector<Function> functions;    // sorted by start
    std::uintptr_t low = 0, high = 0;
};
} // namespace qvtest
