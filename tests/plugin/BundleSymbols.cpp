/*
 * Turns an address inside a loaded shared object into the function that holds it. Loading asks the
 * dynamic linker where the object sits, adds that base to the symbol values read from the file,
 * and sorts the resulting ranges by start. Lookups are binary searches over that sorted list, so
 * they find nothing until a load has succeeded.
 */
#include "BundleSymbols.h"

#include "ElfImage.h"

#include <cxxabi.h>
#include <link.h>

#include <algorithm>
#include <cstdlib>

namespace qvtest
{
namespace
{
    juce::String demangle (const char* name)
    {
        int status = 0;
        // __cxa_demangle returns a malloc'd buffer, hence the free deleter. It fails on a plain C
        // name such as fftwf_malloc, which is then kept as stored.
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

    ElfImage image;

    if (auto error = image.load (objectFile); error.isNotEmpty())
        return error;

    const auto error = image.forEachSymbol (SHT_SYMTAB, [this, &loaded] (const Elf64_Sym& s, const juce::String& name)
    {
        // An import has value 0 in a shared object, and a zero size would give an empty range that
        // holds no address.
        if (ELF64_ST_TYPE (s.st_info) != STT_FUNC || s.st_size == 0 || s.st_value == 0)
            return;

        const auto start = loaded.base + (std::uintptr_t) s.st_value;
        functions.push_back ({ start, start + (std::uintptr_t) s.st_size, demangle (name.toRawUTF8()) });
    });

    if (error.isNotEmpty())
        return error;

    if (functions.empty())
        return "no function symbols (stripped?)";

    std::sort (functions.begin(), functions.end(), [] (const auto& a, const auto& b) { return a.start < b.start; });
    low = functions.front().start;
    // The last function to start need not be the last to end, so the upper limit is searched for.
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

    // This finds the first function starting after the address; the one before it is the only
    // candidate. With ranges 100-120 and 150-160, both 110 and 130 step back to the first, but 130
    // is past its end and gives null.
    auto it = std::upper_bound (functions.begin(), functions.end(), a, [] (std::uintptr_t v, const Function& f) { return v < f.start; });

    if (it == functions.begin())
        return nullptr;

    --it;
    return a < it->end ? &*it : nullptr;
}
} // namespace qvtest
