#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace qvtest
{
/**
    The symbols a shared object offers the process that loads it: the defined
    global and weak entries of its dynamic symbol table, read from the file.
    These are the names the dynamic linker may bind other objects' references
    to, and the ones that may be bound to a namesake elsewhere in the process.
*/
struct ElfDynamicSymbols
{
    struct Symbol
    {
        juce::String name;      ///< as stored (not demangled)
        int type = 0;           ///< STT_FUNC, STT_OBJECT, ...
        int binding = 0;        ///< STB_GLOBAL, STB_WEAK or STB_GNU_UNIQUE
    };

    /** Reads a 64-bit ELF file. Returns an error text, or an empty string on success. */
    juce::String load (const juce::File& objectFile);

    /** The defined symbols, in table order. */
    std::vector<Symbol> defined;
};
} // namespace qvtest
