// libFuzzer target for the host-state reader: every input is handed to a live
// processor as a host chunk, as a host would hand it over. Afterwards every value
// the state can set must be one its parameter or setting allows, and the state
// the processor then writes must read back. Built and run by scripts/sanitize.sh
// fuzz (clang only); see README.md.

#include "core/HRNqPluginInstance.h"

#include <cstdlib>
#include <unistd.h>

using namespace ParamData;

namespace
{
struct Session
{
    Session()
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        processor = std::make_unique<HRNqPluginInstance> (folder.getChildFile ("presets"));
    }

    ~Session()
    {
        processor.reset();
        folder.deleteRecursively();
    }

    /** Starting points: the states a host and the preset files really hold. */
    void writeSeeds (const juce::File& corpus)
    {
        corpus.createDirectory();

        juce::MemoryBlock state;
        processor->getStateInformation (state);
        corpus.getChildFile ("default.state").replaceWithData (state.getData(), state.getSize());

        for (const auto& preset : HRNqPresetFiles::getFactoryPresets())
        {
            juce::MemoryOutputStream out;
            preset.writeToStream (out);
            corpus.getChildFile (preset[HRNqHostState::presetName].toString() + ".state").replaceWithData (out.getData(), out.getDataSize());
        }
    }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qv-fuzz-" + juce::String ((int) getpid())) };
    std::unique_ptr<HRNqPluginInstance> processor;
    int inputs = 0;
};

Session* session = nullptr;

void check (bool condition)
{
    if (! condition)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    session = new Session();

    if (const char* seeds = std::getenv ("QV_FUZZ_SEEDS"))
        session->writeSeeds (juce::File (seeds));

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = *session->processor;
    auto& registry = processor.getParamsManager();

    processor.setStateInformation (data, (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max()));

    // Now and then: let the snapshot recalls the loads scheduled run, and check
    // that what the processor writes reads back.
    if (++session->inputs % 16 == 0)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

        juce::MemoryBlock written;
        processor.getStateInformation (written);
        check (HRNqHostState::readChanges (juce::QvValueTreeReader::readFromData (written.getData(), written.getSize())).has_value());
    }

    for (int id = 0; id < numParams; ++id)
    {
        const auto value = registry.getParamValue (id);
        check (std::isfinite (value) && value >= paramMinimum[id] && value <= paramMaximum[id]);
    }

    for (int id = 0; id < numNonAutomatableParams; ++id)
    {
        if (! HRNqHostState::isSettingRead (id))
            continue;

        const auto value = registry.getNonAutomatableParamValue (id);
        const auto safe = HRNqHostState::makeSettingSafe (id, value);
        check (safe.has_value() && safe->equalsWithSameType (value));
    }

    return 0;
}
