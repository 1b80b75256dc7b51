/*
 * Collects the names an object defines for others to bind to, by filtering the dynamic symbol
 * table that ElfImage walks: undefined entries are imports, and local ones stay private.
 */
#include "ElfDynamicSymbols.h"

#include "ElfImage.h"

namespace qvtest
{
juce::String ElfDynamicSymbols::load (const juce::File& objectFile)
{
    defined.clear();
    ElfImage image;

    if (auto error = image.load (objectFile); error.isNotEmpty())
        return error;

    return image.forEachSymbol (SHT_DYNSYM, [this] (const Elf64_Sym& s, const juce::String& name)
    {
        const auto binding = ELF64_ST_BIND (s.st_info);

        if (s.st_shndx != SHN_UNDEF && binding != STB_LOCAL)
            defined.push_back ({ name, ELF64_ST_TYPE (s.st_info), binding });
    });
}
} // namespace qvtest
