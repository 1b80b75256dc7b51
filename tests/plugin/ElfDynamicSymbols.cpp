#include "ElfDynamicSymbols.h"

#include <elf.h>

#include <cstring>

namespace qvtest
{
juce::String ElfDynamicSymbols::load (const juce::File& objectFile)
{
    defined.clear();
    juce::MemoryBlock image;

    if (! objectFile.loadFileAsData (image) || image.getSize() < sizeof (Elf64_Ehdr))
        return "unreadable: " + objectFile.getFullPathName();

    const auto* bytes = static_cast<const char*> (image.getData());
    const auto size = image.getSize();
    const auto& header = *reinterpret_cast<const Elf64_Ehdr*> (bytes);

    if (std::memcmp (header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64
         || header.e_shoff > size || (size - header.e_shoff) / sizeof (Elf64_Shdr) < header.e_shnum)
        return "not a 64-bit ELF object";

    const auto* sections = reinterpret_cast<const Elf64_Shdr*> (bytes + header.e_shoff);
    const auto within = [size] (const Elf64_Shdr& s) { return s.sh_offset <= size && s.sh_size <= size - s.sh_offset; };

    for (int i = 0; i < header.e_shnum; ++i)
    {
        const auto& table = sections[i];

        if (table.sh_type != SHT_DYNSYM)
            continue;

        if (table.sh_link >= header.e_shnum || ! within (table) || ! within (sections[table.sh_link]))
            return "dynamic symbol table out of bounds";

        const auto& names = sections[table.sh_link];
        const auto* symbols = reinterpret_cast<const Elf64_Sym*> (bytes + table.sh_offset);
        const auto* text = bytes + names.sh_offset;

        // Entry 0 is the undefined placeholder every table starts with.
        for (size_t k = 1; k < table.sh_size / sizeof (Elf64_Sym); ++k)
        {
            const auto& s = symbols[k];
            const auto binding = ELF64_ST_BIND (s.st_info);

            if (s.st_shndx == SHN_UNDEF || binding == STB_LOCAL)
                continue;

            if (s.st_name >= names.sh_size)
                return "symbol name out of bounds";

            const auto* name = text + s.st_name;
            defined.push_back ({ juce::String::fromUTF8 (name, (int) ::strnlen (name, names.sh_size - s.st_name)),
                                 ELF64_ST_TYPE (s.st_info), binding });
        }

        return {};
    }

    return "no dynamic symbol table";
}
} // namespace qvtest
