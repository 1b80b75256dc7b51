/*
 * Exported C functions stand in front of library calls made by other objects in the process. A
 * namesake passes its return address to handOn, which counts the call, finds the same-named
 * function in the calling object on first use, caches it and forwards the arguments. The device
 * scan and memalign take shorter routes, to libudev and to glibc. The counters and caches are
 * process-wide atomics, so calls may come from several threads; nothing resets them, so a test
 * that wants the calls of one step has to compare readings from before and after it.
 */
#include "LibraryNamesakes.h"

#if ! defined (__SANITIZE_ADDRESS__) && ! defined (__SANITIZE_THREAD__)
 #define QV_WATCH_MEMALIGN 1
#else
 #define QV_WATCH_MEMALIGN 0
#endif

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace qvtest
{
namespace
{
    // These values index the namesakes table, so both lists must keep the same order: hidInit is
    // 7, and namesakes[7] is "hid_init". A name out of step would count and forward calls under
    // another function's signature.
    enum NamesakeId
    {
        planDft, planR2c, planC2r, destroyPlan, executeDft, executeR2c, executeC2r,
        hidInit, hidExit, hidEnumerate, hidFreeEnumeration, hidOpenPath, hidClose, hidReadTimeout, hidWrite,
        numNamesakes
    };

    struct Namesake
    {
        const char* name;
        std::atomic<int> calls { 0 };
        std::atomic<void*> original { nullptr };    // the caller's own function of the name
    };

    Namesake namesakes[numNamesakes] = {
        { "fftwf_plan_dft_1d" }, { "fftwf_plan_dft_r2c_1d" }, { "fftwf_plan_dft_c2r_1d" }, { "fftwf_destroy_plan" },
        { "fftwf_execute_dft" }, { "fftwf_execute_dft_r2c" }, { "fftwf_execute_dft_c2r" },
        { "hid_init" }, { "hid_exit" }, { "hid_enumerate" }, { "hid_free_enumeration" }, { "hid_open_path" },
        { "hid_close" }, { "hid_read_timeout" }, { "hid_write" }
    };

    /** The named function as the calling object itself defines it. A lookup through
        the object's own handle starts at the object and never reaches this program. */
    void* findInCaller (const char* name, const void* caller) noexcept
    {
        void* function = nullptr;
        Dl_info info {};

        // The return address lies inside the calling object, so dladdr can name the file it was
        // loaded from. If that fails, the zeroed info leaves dli_fname null, which the message
        // below allows for.
        if (dladdr (caller, &info) != 0 && info.dli_fname != nullptr)
        {
            // RTLD_NOLOAD yields a handle only for an object that is already loaded, so no second
            // copy comes in. The dlclose below just gives back this extra reference; the object
            // stays loaded, because its code is waiting for this call to return.
            if (auto* handle = dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD))
            {
                function = dlsym (handle, name);
                dlclose (handle);
            }
        }

        // There is no result that could be made up for the caller, so the process ends here with
        // the function and the object named on stderr.
        if (function == nullptr)
        {
            std::fprintf (stderr, "%s: called on the host's namesake from %s, which does not define it\n",
                          name, info.dli_fname != nullptr ? info.dli_fname : "an unknown object");
            std::abort();
        }

        return function;
    }

    // Function is the exported function's own pointer type, so the untyped address from dlsym is
    // called with the right signature. The auto return type also covers the functions that return
    // void.
    template <typename Function, typename... Args>
    auto handOn (NamesakeId id, const void* caller, Args... args)
    {
        auto& namesake = namesakes[id];
        namesake.calls.fetch_add (1, std::memory_order_relaxed);
        auto* original = namesake.original.load (std::memory_order_acquire);

        // Two threads may both see null here and both do the lookup. For calls from the same
        // object they store the same address, so no lock is needed.
        if (original == nullptr)
        {
            original = findInCaller (namesake.name, caller);
            namesake.original.store (original, std::memory_order_release);
        }

        return reinterpret_cast<Function> (original) (args...);
    }

    std::atomic<int> deviceScans { 0 };

    // The storage is fixed because memalign writes to it: a container that grows could call back
    // into the allocator while an allocation is being recorded.
    constexpr int maxAlignedCallers = 4096;
    std::atomic<const void*> alignedCallers[maxAlignedCallers];
    std::atomic<int> numAlignedAllocations { 0 };
} // namespace

std::vector<LibraryNamesakes::Calls> LibraryNamesakes::getCalls()
{
    std::vector<Calls> calls;

    for (auto& namesake : namesakes)
        calls.push_back ({ namesake.name, namesake.calls.load() });

    return calls;
}

int LibraryNamesakes::getDeviceScans() noexcept
{
    return deviceScans.load();
}

bool LibraryNamesakes::watchesAlignedAllocations() noexcept
{
    return QV_WATCH_MEMALIGN != 0;
}

std::vector<const void*> LibraryNamesakes::getAlignedAllocationCallers()
{
    std::vector<const void*> callers;
    // The counter runs on past the array's end: after 5000 calls it reads 5000, but only 4096
    // slots exist, so the smaller number bounds the loop.
    const auto n = std::min (numAlignedAllocations.load (std::memory_order_acquire), maxAlignedCallers);

    for (int i = 0; i < n; ++i)
        if (auto* caller = alignedCallers[i].load (std::memory_order_acquire))   // null while still being recorded
            callers.push_back (caller);

    return callers;
}
} // namespace qvtest

//==============================================================================
// The namesakes, with the signatures the plug-in's callers declare. The program
// exports them (see its link options).
using qvtest::handOn;


// C linkage keeps the names unmangled, as the dynamic linker matches them. Each function reads its
// return address itself, since inside handOn it could point into this program instead of the
// caller.
extern "C"
{
    void* fftwf_plan_dft_1d (int n, void* in, void* out, int sign, unsigned flags)
    {
        return handOn<decltype (&fftwf_plan_dft_1d)> (qvtest::planDft, __builtin_return_address (0), n, in, out, sign, flags);
    }

    void* fftwf_plan_dft_r2c_1d (int n, void* in, void* out, unsigned flags)
    {
        return handOn<decltype (&fftwf_plan_dft_r2c_1d)> (qvtest::planR2c, __builtin_return_address (0), n, in, out, flags);
    }

    void* fftwf_plan_dft_c2r_1d (int n, void* in, void* out, unsigned flags)
    {
        return handOn<decltype (&fftwf_plan_dft_c2r_1d)> (qvtest::planC2r, __builtin_return_address (0), n, in, out, flags);
    }

    void fftwf_destroy_plan (void* plan)
    {
        handOn<decltype (&fftwf_destroy_plan)> (qvtest::destroyPlan, __builtin_return_address (0), plan);
    }

    void fftwf_execute_dft (void* plan, void* in, void* out)
    {
        handOn<decltype (&fftwf_execute_dft)> (qvtest::executeDft, __builtin_return_address (0), plan, in, out);
    }

    void fftwf_execute_dft_r2c (void* plan, void* in, void* out)
    {
        handOn<decltype (&fftwf_execute_dft_r2c)> (qvtest::executeR2c, __builtin_return_address (0), plan, in, out);
    }

    void fftwf_execute_dft_c2r (void* plan, void* in, void* out)
    {
        handOn<decltype (&fftwf_execute_dft_c2r)> (qvtest::executeC2r, __builtin_return_address (0), plan, in, out);
    }

    int hid_init()
    {
        return handOn<decltype (&hid_init)> (qvtest::hidInit, __builtin_return_address (0));
    }

    int hid_exit()
    {
        return handOn<decltype (&hid_exit)> (qvtest::hidExit, __builtin_return_address (0));
    }

    void* hid_enumerate (unsigned short vendorId, unsigned short productId)
    {
        return handOn<decltype (&hid_enumerate)> (qvtest::hidEnumerate, __builtin_return_address (0), vendorId, productId);
    }

    void hid_free_enumeration (void* devices)
    {
        handOn<decltype (&hid_free_enumeration)> (qvtest::hidFreeEnumeration, __builtin_return_address (0), devices);
    }

    void* hid_open_path (const char* path)
    {
        return handOn<decltype (&hid_open_path)> (qvtest::hidOpenPath, __builtin_return_address (0), path);
    }

    void hid_close (void* device)
    {
        handOn<decltype (&hid_close)> (qvtest::hidClose, __builtin_return_address (0), device);
    }

    int hid_read_timeout (void* device, unsigned char* data, size_t length, int milliseconds)
    {
        return handOn<decltype (&hid_read_timeout)> (qvtest::hidReadTimeout, __builtin_return_address (0), device, data, length, milliseconds);
    }

    int hid_write (void* device, const unsigned char* data, size_t length)
    {
        return handOn<decltype (&hid_write)> (qvtest::hidWrite, __builtin_return_address (0), device, data, length);
    }

    // An import, not a namesake: counted, then passed to the process's libudev.
    int udev_enumerate_scan_devices (void* enumeration)
    {
        using Function = decltype (&udev_enumerate_scan_devices);
        static std::atomic<Function> next { nullptr };
        auto* f = next.load (std::memory_order_acquire);

        if (f == nullptr)
        {
            // The lookup goes through libudev's own handle, because a search in the global scope
            // could find this very function and recurse without end.
            if (auto* handle = dlopen ("libudev.so.1", RTLD_NOW | RTLD_NOLOAD))
            {
                f = reinterpret_cast<Function> (dlsym (handle, "udev_enumerate_scan_devices"));
                dlclose (handle);
            }

            if (f == nullptr)
                std::abort();   // only the bundle calls it, and the bundle needs libudev

            next.store (f, std::memory_order_release);
        }

        qvtest::deviceScans.fetch_add (1);
        return f (enumeration);
    }

   #if QV_WATCH_MEMALIGN
    // glibc's own entry point for the same allocation. Calling it directly avoids a dlsym lookup,
    // which may itself allocate.
    void* __libc_memalign (size_t, size_t) noexcept;

    void* memalign (size_t alignment, size_t size) noexcept
    {
        // The increment hands each call its own index, so concurrent callers never write to the
        // same slot. Calls beyond the last slot are still counted and served, but their callers
        // are not kept.
        const auto index = qvtest::numAlignedAllocations.fetch_add (1, std::memory_order_relaxed);

        if (index < qvtest::maxAlignedCallers)
            qvtest::alignedCallers[index].store (__builtin_return_address (0), std::memory_order_release);

        return __libc_memalign (alignment, size);
    }
   #endif
}
