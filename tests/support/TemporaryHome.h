#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace qvtest
{
/** Points HOME at a fresh temporary folder while it lives, so that nothing a test
    makes (the factory presets every processor installs, for one) lands in the
    home of whoever runs the tests. */
class TemporaryHome
{
public:
    TemporaryHome()
        : folder (juce::File ("/tmp").getNonexistentChildFile ("qv-test-home", "", false))
    {
        if (const char* home = std::getenv ("HOME"))
            previous = home;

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
