/*
 * Chooses the back end for each new device layer: the installed factory when there is one,
 * otherwise hidraw, with one mutex guarding the shared factory.
 */
#include "HidPlatform.h"
#include "HidapiHidPlatform.h"

#include <mutex>

namespace
{
    std::mutex& factoryLock()
    {
        static std::mutex m;
        return m;
    }

    HidPlatform::Factory& installedFactory()
    {
        static HidPlatform::Factory f;
        return f;
    }
}

std::unique_ptr<HidPlatform> HidPlatform::create()
{
    Factory factory;

    {
        const std::lock_guard<std::mutex> lock (factoryLock());
        // Copied under the lock and called outside it, so a factory may itself call setFactory
        // without deadlock.
        factory = installedFactory();
    }

    if (factory)
        return factory();

    return std::make_unique<HidapiHidPlatform> (HidapiCalls::createSystem());
}

void HidPlatform::setFactory (Factory factory)
{
    const std::lock_guard<std::mutex> lock (factoryLock());
    installedFactory() = std::move (factory);
}
