#include "CallTrap.h"

#if ! defined (__SANITIZE_ADDRESS__) && ! defined (__SANITIZE_THREAD__)
 #define QV_CALL_TRAP 1
#else
 #define QV_CALL_TRAP 0
#endif

#if QV_CALL_TRAP
 #include <atomic>
 #include <cerrno>
 #include <cstddef>
 #include <dlfcn.h>
 #include <pthread.h>
#endif

namespace qvtest
{
namespace
{
    // Plain thread-locals with constant initialisers: usable from the very
    // first allocation of a thread, without any initialisation code.
    thread_local ScopedCallTrap* armedTrap = nullptr;
    thread_local bool insideTrap = false;
}

ScopedCallTrap::ScopedCallTrap (Observer observerToUse, void* contextToUse) noexcept
    : observer (observerToUse), context (contextToUse), previous (armedTrap)
{
    armedTrap = this;
}

ScopedCallTrap::~ScopedCallTrap() noexcept
{
    armedTrap = previous;
}

bool ScopedCallTrap::isAvailable() noexcept
{
    return QV_CALL_TRAP != 0;
}

void ScopedCallTrap::record (TrappedCall call, const void* caller) noexcept
{
    switch (call)
    {
        case TrappedCall::allocation: ++counts.allocations; break;
        case TrappedCall::release:    ++counts.releases; break;
        case TrappedCall::lock:       ++counts.locks; break;
    }

    if (observer != nullptr)
        observer (call, caller, context);
}

#if QV_CALL_TRAP
namespace
{
    void trap (TrappedCall call, const void* caller) noexcept
    {
        auto* t = armedTrap;

        if (t == nullptr || insideTrap)
            return;

        insideTrap = true;
        t->record (call, caller);
        insideTrap = false;
    }

    template <typename Function>
    Function resolveNext (std::atomic<Function>& slot, const char* name) noexcept
    {
        auto f = slot.load (std::memory_order_acquire);

        if (f == nullptr)
        {
            f = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
            slot.store (f, std::memory_order_release);
        }

        return f;
    }
}
} // namespace qvtest

//==============================================================================
// The replacements. glibc exports its allocator under __libc_* names, so the
// wrappers forward without looking anything up; the lock functions are looked
// up once with RTLD_NEXT.
extern "C"
{
    void* __libc_malloc (size_t) noexcept;
    void* __libc_calloc (size_t, size_t) noexcept;
    void* __libc_realloc (void*, size_t) noexcept;
    void  __libc_free (void*) noexcept;
    void* __libc_memalign (size_t, size_t) noexcept;
    void* __libc_valloc (size_t) noexcept;
    void* __libc_pvalloc (size_t) noexcept;

    void* malloc (size_t size) noexcept
    {
        qvtest::trap (qvtest::TrappedCall::allocation, __builtin_return_address (0));
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size) noexcept
    {
        qvtest::trap (qvtest::TrappedCall::allocation, __builtin_return_address (0));
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, size_t size) noexcept
    {
        // Growing or shrinking a block counts as a new block and a freed one.
        if (size != 0)
            qvtest::trap (qvtest::TrappedCall::allocation, __builtin_return_address (0));

        if (p != nullptr)
            qvtest::trap (qvtest::TrappedCall::release, __builtin_return_address (0));

        return __libc_realloc (p, size);
    }

    void free (void* p) noexcept
    {
        if (p != nullptr)
            qvtest::trap (qvtest::TrappedCall::release, __builtin_return_address (0));

        __libc_free (p);
    }

    void* memalign (size_t alignment, size_t size) noexcept
    {
        qvtest::trap (qvtest::TrappedCall::allocation, __builtin_return_address (0));
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size) noexcept
    {
        qvtest::trap (qvtest::TrappedCall::allocation, __builtin_return_address (0));
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size) noexcept
    {
        if (alignment == 0 || (alignment & (alignment - 1)) != 0 || alignment % sizeof (void*) != 0)
            return EINVAL;

        qvtest::trap (qvtest::TrappedCall::allocation, __builtin_return_address (0));
        auto* p = __libc_memalign (alignment, size);

        if (p == nullptr)
            return ENOMEM;

        *result = p;
        return 0;
    }

    void* valloc (size_t size) noexcept
    {
        qvtest::trap (qvtest::TrappedCall::allocation, __builtin_return_address (0));
        return __libc_valloc (size);
    }

    void* pvalloc (size_t size) noexcept
    {
        qvtest::trap (qvtest::TrappedCall::allocation, __builtin_return_address (0));
        return __libc_pvalloc (size);
    }

    using MutexFunction = int (*) (pthread_mutex_t*);
    using TimedMutexFunction = int (*) (pthread_mutex_t*, const struct timespec*);
    using RwLockFunction = int (*) (pthread_rwlock_t*);

    int pthread_mutex_lock (pthread_mutex_t* m) noexcept
    {
        static std::atomic<MutexFunction> next { nullptr };
        qvtest::trap (qvtest::TrappedCall::lock, __builtin_return_address (0));
        return qvtest::resolveNext (next, "pthread_mutex_lock") (m);
    }

    int pthread_mutex_trylock (pthread_mutex_t* m) noexcept
    {
        static std::atomic<MutexFunction> next { nullptr };
        qvtest::trap (qvtest::TrappedCall::lock, __builtin_return_address (0));
        return qvtest::resolveNext (next, "pthread_mutex_trylock") (m);
    }

    int pthread_mutex_timedlock (pthread_mutex_t* m, const struct timespec* t) noexcept
    {
        static std::atomic<TimedMutexFunction> next { nullptr };
        qvtest::trap (qvtest::TrappedCall::lock, __builtin_return_address (0));
        return qvtest::resolveNext (next, "pthread_mutex_timedlock") (m, t);
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* l) noexcept
    {
        static std::atomic<RwLockFunction> next { nullptr };
        qvtest::trap (qvtest::TrappedCall::lock, __builtin_return_address (0));
        return qvtest::resolveNext (next, "pthread_rwlock_rdlock") (l);
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* l) noexcept
    {
        static std::atomic<RwLockFunction> next { nullptr };
        qvtest::trap (qvtest::TrappedCall::lock, __builtin_return_address (0));
        return qvtest::resolveNext (next, "pthread_rwlock_wrlock") (l);
    }
}
#else
} // namespace qvtest
#endif
