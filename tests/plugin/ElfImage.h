#pragma once

#include <juce_core/juce_core.h>

#include <elf.h>

#include <functional>

namespace qvtest
{
/**
    A 64-bit ELF file read whole into memory, with its symbol tables walked
    safely: every offset read from the file is checked against its size first.
*/
class ElfImage
{
public:
    /** Reads the file and checks its header. Returns an error text, or an empty string on success. */
    juce::String load (const juce::File& objectFile);

    /** Calls the visitor for every entry but the leading placeholder of the first
        section of the given type (SHT_SYMTAB or SHT_DYNSYM), with the entry's name.
        Returns an error text, or an empty string on success. */
    juce::String forEachSymbol (Elf64_Word sectionType,
                                const std::function<void (const Elf64_Sym&, const juce::String& name)>& visit) const;

private:
    juce::MemoryBlock image;
};
} // namespace qvtest
