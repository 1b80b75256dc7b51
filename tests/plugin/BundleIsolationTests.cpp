#include "HostedPlugin.h"

#include "BundleSymbols.h"
#include "ElfDynamicSymbols.h"
#include "HostState.h"
#include "HostTorture.h"
#include "LibraryNamesakes.h"
#include "SessionHost.h"

#include <elf.h>

// The bundle links FFTW and hidapi in statically. A host may carry libraries of
// the same names (an audio host often links the system's FFTW); the bundle must
// neither offer its copies to the process nor have its calls bound to the host's.
// This program is such a host: it exports namesakes of those functions.
namespace
{
/** Setting ids of the plug-in's state. */
enum SettingId { analyserOnOff = 30, analyserHeight = 32 };

TEST (BundleExports, OnlyTheVst3EntryPointsAreVisibleToTheProcess)
{
    qvtest::ElfDynamicSymbols exports;
    const auto error = exports.load (HostedPlugin::bundleObject());
    ASSERT_TRUE (error.isEmpty()) << error;

    const juce::StringArray entryPoints { "GetPluginFactory", "ModuleEntry", "ModuleExit" };
    juce::StringArray found, others;
    int fftw = 0, hidapi = 0;

    for (const auto& symbol : exports.defined)
    {
        if (entryPoints.contains (symbol.name))
        {
            found.add (symbol.name);
            EXPECT_EQ (symbol.type, STT_FUNC) << symbol.name;
            continue;
        }

        others.add (symbol.name);
        fftw += symbol.name.startsWith ("fftwf_") ? 1 : 0;
        hidapi += symbol.name.startsWith ("hid_") ? 1 : 0;
    }

    found.sort (false);
    EXPECT_EQ (found, entryPoints);
    EXPECT_TRUE (others.isEmpty()) << others.size() << " other symbols (" << fftw << " of FFTW, " << hidapi
                                   << " of hidapi), among them:\n" << others.joinIntoString ("\n", 0, 20);
}

/** True when the analyser's worker thread runs in this process. */
bool analyserWorkerRuns()
{
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        if (task.getChildFile ("comm").loadFileAsString().trim() == "QV FFT thread")
            return true;

    return false;
}

/** memalign calls made by the marked functions of the bundle (FFTW's planner allocates through it). */
int allocationsOfTheBundlesFftw (const qvtest::BundleSymbols& symbols)
{
    int n = 0;

    for (auto* caller : qvtest::LibraryNamesakes::getAlignedAllocationCallers())
        if (auto* f = symbols.find (static_cast<const char*> (caller) - 1))   // a return address follows its call
            n += f->marked ? 1 : 0;

    return n;
}

TEST (NamesakeHost, TheBundleRunsItsOwnFftwAndHidapiAndNotTheHosts)
{
    qvtest::SessionHost host (HostedPlugin::bundle());
    juce::String error;
    auto instance = host.createInstance (error);
    ASSERT_NE (instance, nullptr) << error;

    // The full symbol table names the bundle's functions, hidden ones included.
    // A bundle built on the framework's own transform (QV_USE_FFTW=OFF) has no FFTW.
    qvtest::BundleSymbols symbols;
    const auto symbolsError = symbols.load (HostedPlugin::bundleObject());
    ASSERT_TRUE (symbolsError.isEmpty()) << symbolsError;
    const auto watchFftw = symbols.markFunctions ([] (const juce::String& name) { return name.startsWith ("fftwf_"); }) > 0
                            && qvtest::LibraryNamesakes::watchesAlignedAllocations();

    // With the analyser on and its window shown, the plug-in plans its transforms
    // and turns the audio into frames for the window; its HID thread meanwhile
    // searches for units twice a second.
    qvtest::setComponentChunk (*instance, qvtest::settingsChunk ({ { analyserOnOff, true }, { analyserHeight, 1 } }));
    instance->prepareToPlay (48000.0, 256);
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    host.show (*editor);

    bool workerRan = false;
    int planAllocations = 0;

    {
        qvtest::HostAudioThread audio (*instance, 256, false);

        const auto running = [&]
        {
            workerRan = workerRan || analyserWorkerRuns();
            planAllocations = allocationsOfTheBundlesFftw (symbols);
            return editor->isShowing() && workerRan && qvtest::LibraryNamesakes::getDeviceScans() >= 2
                && (planAllocations > 0 || ! watchFftw);
        };

        EXPECT_TRUE (qvtest::eventuallyWithin (60.0, running));

        // Two seconds of audio: dozens of frames at the analyser's defaults.
        EXPECT_TRUE (audio.waitForBlocks (375));
    }

    host.getWindow().removeChildComponent (editor.get());
    editor.reset();
    instance->releaseResources();
    instance.reset();

    std::cout << "Searches for units: " << qvtest::LibraryNamesakes::getDeviceScans()
              << "; memalign calls kept from the bundle's FFTW: " << planAllocations << std::endl;

    // What the test set out to run did run...
    EXPECT_TRUE (workerRan) << "the analyser's worker never ran";
    EXPECT_GE (qvtest::LibraryNamesakes::getDeviceScans(), 2) << "no search for units reached the process's libudev";

    if (watchFftw)
        EXPECT_GT (planAllocations, 0) << "the bundle's own FFTW made no plan";

    // ...and none of it on the host's namesakes.
    juce::String called;

    for (const auto& calls : qvtest::LibraryNamesakes::getCalls())
        if (calls.count != 0)
            called << calls.name << ": " << calls.count << "\n";

    EXPECT_TRUE (called.isEmpty()) << "calls the bundle made to the host's namesakes:\n" << called;
}
} // namespace
