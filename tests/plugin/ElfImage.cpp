/*
 * Reads an ELF file into memory and walks one of its symbol tables in place, through pointers into
 * the loaded bytes. Loading checks the header and the extent of the section table, which the walk
 * relies on; the walk itself checks each section and name offset it follows.
 */
#include "ElfImage.h"

#include <cstring>

namespace qvtest
{
juce::String ElfImage::load (const juce::File& objectFile)
{
    image.reset();

    if (! objectFile.loadFileAsData (image) || image.getSize() < sizeof (Elf64_Ehdr))
        return "unreadable: " + objectFile.getFullPathName();

    const auto size = image.getSize();
    const auto& header = *static_cast<const Elf64_Ehdr*> (image.getData());

    // The offset is compared with the size first so that the subtraction cannot wrap, and dividing
    // the rest avoids an overflowing multiplication. In a file of 1000 bytes, an offset of 800
    // leaves 200, room for three section headers of 64 bytes.
    if (std::memcmp (header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64
         || header.e_shoff > size || (size - header.e_shoff) / sizeof (Elf64_Shdr) < header.e_shnum)
    {
        image.reset();
        return "not a 64-bit ELF object";
    }

    return {};
}

juce::String ElfImage::forEachSymbol (Elf64_Word sectionType,
                                      const std::function<void (const Elf64_Sym&, const juce::String&)>& visit) const
{
    if (image.isEmpty())
        return "nothing loaded";

    const auto* bytes = static_cast<const char*> (image.getData());
    const auto size = image.getSize();
    const auto& header = *reinterpret_cast<const Elf64_Ehdr*> (bytes);
    const auto* sections = reinterpret_cast<const Elf64_Shdr*> (bytes + header.e_shoff);
    const auto within = [size] (const Elf64_Shdr& s) { return s.sh_offset <= size && s.sh_size <= size - s.sh_offset; };

    for (int i = 0; i < header.e_shnum; ++i)
    {
        const auto& table = sections[i];

        if (table.sh_type != sectionType)
            continue;

        // A symbol table's sh_link is the index of the string table holding its names, so it is
        // checked before it is used as an index.
        if (table.sh_link >= header.e_shnum || ! within (table) || ! within (sections[table.sh_link]))
            return "symbol table out of bounds";

        const auto& names = sections[table.sh_link];
        const auto* symbols = reinterpret_cast<const Elf64_Sym*> (bytes + table.sh_offset);
        const auto* text = bytes + names.sh_offset;

        // Entry 0 is the undefined placeholder every table starts with.
        for (size_t k = 1; k < table.sh_size / sizeof (Elf64_Sym); ++k)
        {
            const auto& s = symbols[k];

            if (s.st_name >= names.sh_size)
                return "symbol name out of bounds";

            const auto* name = text + s.st_name;
            // The length is capped at the end of the string table, in case the last name has no
            // terminator.
            visit (s, juce::String::fromUTF8 (name, (int) ::strnlen (name, names.sh_size - s.st_name)));
        }

        return {};
    }

    return "no symbol table of that kind";
}
} // namespace qvtest
