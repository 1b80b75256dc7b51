#include "BundleSymbols.h"

#include <cxxabi.h>
#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qvtest
{
namespace
{
    juce::String demangle (const char* name)
    {
        int status = 0;
        std::unique_ptr<char, decltype (&std::free)> plain (abi::__cxa_demangle (name, nullptr, nullptr, &status), &std::free);
        return status == 0 && plain != nullptr ? juce::String (plain.get()) : juce::String (name);
    }

    struct LoadedObject
    {
        juce::String path;
        std::uintptr_t base = 0;
        bool found = false;
    };

    int findLoadedObject (dl_phdr_info* info, size_t, void* data)
    {
        auto& wanted = *static_cast<LoadedObject*> (data);

        if (info->dlpi_name != nullptr && juce::File (info->dlpi_name) == juce::File (wanted.path))
        {
            wanted.base = (std::uintptr_t) info->dlpi_addr;
            wanted.found = true;
            return 1;
        }

        return 0;
    }
}

juce::String BundleSymbols::load (const juce::File& objectFile)
{
    LoadedObject loaded { objectFile.getFullPathName() };
    dl_iterate_phdr (findLoadedObject, &loaded);

    if (! loaded.found)
        return "not loaded: " + objectFile.getFullPathName();

    juce::MemoryBlock image;

    if (! objectFile.loadFileAsData (image) || image.getSize() < sizeof (Elf64_Ehdr))
        return "unreadable: " + objectFile.getFullPathName();

    const auto* bytes = static_cast<const char*> (image.getData());
    const auto size = image.getSize();
    const auto& header = *reinterpret_cast<const Elf64_Ehdr*> (bytes);

    if (std::memcmp (header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64
         || header.e_shoff + (size_t) header.e_shnum * sizeof (Elf64_Shdr) > size)
        return "not a 64-bit ELF object";

    const auto* sections = reinterpret_cast<const Elf64_Shdr*> (bytes + header.e_shoff);

    for (int i = 0; i < header.e_shnum; ++i)
    {
        const auto& table = sections[i];

        if (table.sh_type != SHT_SYMTAB || table.sh_link >= header.e_shnum)
            continue;

        const auto& names = sections[table.sh_link];

        if (table.sh_offset + table.sh_size > size || names.sh_offset + names.sh_size > size)
            return "symbol table out of bounds";

        const auto* symbols = reinterpret_cast<const Elf64_Sym*> (bytes + table.sh_offset);
        const auto count = table.sh_size / sizeof (Elf64_Sym);

        for (size_t k = 0; k < count; ++k)
        {
            const auto& s = symbols[k];

            if (ELF64_ST_TYPE (s.st_info) != STT_FUNC || s.st_size == 0 || s.st_value == 0 || s.st_name >= names.sh_size)
                continue;

            const auto start = loaded.base + (std::uintptr_t) s.st_value;
            functions.push_back ({ start, start + (std::uintptr_t) s.st_size, demangle (bytes + names.sh_offset + s.st_name) });
        }
    }

    if (functions.empty())
        return "no function symbols (stripped?)";

    std::sort (functions.begin(), functions.end(), [] (const auto& a, const auto& b) { return a.start < b.start; });
    low = functions.front().start;
    high = std::max_element (functions.begin(), functions.end(), [] (const auto& a, const auto& b) { return a.end < b.end; })->end;
    return {};
}

bool BundleSymbols::contains (const void* address) const noexcept
{
    const auto a = (std::uintptr_t) address;
    return a >= low && a < high;
}

const BundleSymbols::Function* BundleSymbols::find (const void* address) const noexcept
{
    const auto a = (std::uintptr_t) address;

    if (! contains (address))
        return nullptr;

    auto it = std::upper_bound (functions.begin(), functions.end(), a, [] (std::uintptr_t v, const Function& f) { return v < f.start; });

    if (it == functions.begin())
        return nullptr;

    --it;
    return a < it->end ? &*it : nullptr;
}
} // namespace qvtest
