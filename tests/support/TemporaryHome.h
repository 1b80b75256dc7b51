#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <unistd.h>

namespace qvtest
{
/** Points HOME at a fresh temporary folder of this process while it lives, so
    that nothing a test makes (the factory presets every processor installs, for
    one) lands in the home of whoever runs the tests, and test programs running
    side by side never share files. */
class TemporaryHome
{
public:
    TemporaryHome()
        : folder (juce::File ("/tmp").getChildFile ("qv-test-home-" + juce::String ((int) getpid())))
    {
        if (const char* home = std::getenv ("HOME"))
            previous = home;

        folder.deleteRecursively();   // left by an earlier process of the same id
        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        if (previous.isNotEmpty())
            setenv ("HOME", previous.toRawUTF8(), 1);

        folder.deleteRecursively();
    }

    const juce::File& getFolder() const noexcept { return folder; }

private:
    juce::File folder;
    juce::String previous;
};
} // namespace qvtest
