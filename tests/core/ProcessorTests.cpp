#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "MessageLoop.h"
#include "TimerMark.h"
#include "core/HRNqPluginInstance.h"
#include "gui/theme/QvIdentifiers.h"

using namespace ParamData;

namespace
{
TEST (Processor, WhatTheHostSees)
{
    HRNqPluginInstance p;

    EXPECT_EQ (p.getName(), "QV HRN");
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Default");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_TRUE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (p.hasEditor());
    EXPECT_FALSE (p.supportsDoublePrecisionProcessing());

    ASSERT_EQ (p.getBusCount (true), 1);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (p.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());

    // Any layout is accepted; the audio path adapts to what it is given.
    auto monoIn = p.getBusesLayout();
    monoIn.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    EXPECT_TRUE (p.checkBusesLayoutSupported (monoIn));
}

TEST (Processor, InstancesShareOneUnitManagerUntilTheLastLeaves)
{
    auto first = std::make_unique<HRNqPluginInstance>();
    auto second = std::make_unique<HRNqPluginInstance>();

    auto* manager = first->getHidManager();
    ASSERT_NE (manager, nullptr);
    EXPECT_EQ (manager, second->getHidManager());
    EXPECT_EQ (manager->getInstanceCount(), 2);
    EXPECT_TRUE (manager->isThreadRunning());

    first.reset();
    EXPECT_EQ (HRNqHidManager::singletonHolder.instance, manager);
    EXPECT_EQ (manager->getInstanceCount(), 1);

    second.reset();
    EXPECT_EQ (HRNqHidManager::singletonHolder.instance, nullptr);

    // A processor made afterwards starts a fresh manager.
    HRNqPluginInstance third;
    ASSERT_NE (third.getHidManager(), nullptr);
    EXPECT_EQ (third.getHidManager()->getInstanceCount(), 1);
    EXPECT_TRUE (third.getHidManager()->isThreadRunning());
}

TEST (Processor, InstancesMadeAndDeletedOnSeveralHostThreadsAtOnceShareOneManager)
{
    // Hosts build and delete processors on threads of their own, several at once;
    // the manager must be made by the first and deleted by the last every time.
    constexpr int numThreads = 4, rounds = 12;
    std::atomic<int> differentManagers { 0 }, noManager { 0 };
    std::atomic<bool> go { false };
    std::vector<std::thread> hosts;

    for (int t = 0; t < numThreads; ++t)
    {
        hosts.emplace_back ([&]
        {
            while (! go)
                std::this_thread::yield();

            for (int r = 0; r < rounds; ++r)
            {
                auto a = std::make_unique<HRNqPluginInstance>();
                auto b = std::make_unique<HRNqPluginInstance>();

                if (a->getHidManager() == nullptr)
                    ++noManager;
                else if (a->getHidManager() != b->getHidManager())
                    ++differentManagers;

                b.reset();
                a.reset();
            }
        });
    }

    go = true;

    for (auto& h : hosts)
        h.join();

    EXPECT_EQ (noManager, 0);
    EXPECT_EQ (differentManagers, 0);
    EXPECT_EQ (HRNqHidManager::singletonHolder.instance, nullptr);
    EXPECT_TRUE (qvtest::deliverPostedMessages());   // what the instances posted to the message thread
}

TEST (Processor, UnitManagerThreadSleepsWhileThereIsNothingToDo)
{
    // With no unit attached there is nothing to poll, so the unit manager's
    // thread must not keep waking the machine: the kernel counts its context switches.
    HRNqPluginInstance p;
    ASSERT_TRUE (p.getHidManager()->isThreadRunning());

    auto taskOfThread = [] (const juce::String& name)
    {
        for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
            if (task.getChildFile ("comm").loadFileAsString().trim() == name)
                return task;

        return juce::File();
    };

    auto switchesOf = [] (const juce::File& task) -> juce::int64
    {
        juce::int64 total = 0;

        for (const auto& line : juce::StringArray::fromLines (task.getChildFile ("status").loadFileAsString()))
            if (line.contains ("ctxt_switches:"))
                total += line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();

        return total;
    };

    auto isAsleep = [] (const juce::File& task)
    {
        const auto stat = task.getChildFile ("stat").loadFileAsString();
        return stat.fromLastOccurrenceOf (")", false, false).trim().startsWith ("S");
    };

    juce::File task;
    ASSERT_TRUE (qvtest::pumpUntil ([&] { return (task = taskOfThread ("HRNHidThread")).isDirectory(); }))
        << "no thread named HRNHidThread";

    // Started up and asleep in its wait: asleep, with no switch since the last look.
    juce::int64 before = -1;
    ASSERT_TRUE (qvtest::pumpUntil ([&]
    {
        const auto seen = before;
        before = isAsleep (task) ? switchesOf (task) : -1;
        return seen >= 0 && before == seen;
    }, 5000)) << "the thread never settled in its wait";

    // A window in which the thread must not wake more than once.
    juce::Thread::sleep (300);
    EXPECT_LE (switchesOf (task) - before, 2);
}

TEST (Processor, HostThreadsLeaveTheRegistryToTheMessageThread)
{
    // Drives the processor as a host does: prepare and reset on a host thread,
    // blocks and automation on an audio thread, registry changes and the pump on
    // this (message) thread. The registry counts every call it receives on
    // another thread, and a listener on every id checks where it is told; the
    // ThreadSanitizer build (scripts/sanitize.sh thread) also checks every field
    // the threads share.
    HRNqPluginInstance p;
    auto& registry = p.getParamsManager();

    struct ThreadWatcher : juce::QvParamsManager::AutomatableParamListener
    {
        void paramValueChanged (int id, float) override
        {
            (juce::MessageManager::getInstance()->isThisTheMessageThread() ? onMessageThread : elsewhere)++;
            automatedChanges += (id == ParamData::hpfFrequency || id == ParamData::makeup) ? 1 : 0;
        }

        int onMessageThread = 0, elsewhere = 0, automatedChanges = 0;
    } watcher;

    for (int id = 0; id < numParams; ++id)
        registry.addParamListener (&watcher, id, juce::QvParamsManager::registerSilently);

    const int changedByTheMessageThread[] = { lpfFrequency, lpfEngage, lpfSlope, hpfEngage, hpfSlope, thd, engage };
    juce::Random random (5);

    for (int round = 0; round < 3; ++round)
    {
        std::thread hostThread ([&p, round] { p.prepareToPlay (round == 1 ? 96000.0 : 48000.0, 256); });
        hostThread.join();

        std::atomic<bool> stop { false };
        std::atomic<int> blocks { 0 };

        std::thread audioThread ([&]
        {
            juce::Random r (round);
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;

            while (! stop.load())
            {
                p.getParameters()[hpfFrequency]->setValue (r.nextFloat());
                p.getParameters()[makeup]->setValue (r.nextFloat());

                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 256; ++i)
                        buffer.setSample (c, i, r.nextFloat() - 0.5f);

                p.processBlock (buffer, midi);
                ++blocks;
            }
        });

        const auto end = juce::Time::getMillisecondCounter() + 150;

        while (juce::Time::getMillisecondCounter() < end || blocks.load() < 20)
        {
            const auto id = changedByTheMessageThread[random.nextInt ((int) std::size (changedByTheMessageThread))];
            registry.setParamValue (nullptr, id, (float) registry.getRangeForId (id).convertFrom0to1 (random.nextDouble()));
            registry.setNonAutomatableParamValue (nullptr, filterAudition, random.nextInt (3));
            EXPECT_TRUE (qvtest::deliverPostedMessages (1));
        }

        stop.store (true);
        audioThread.join();

        std::thread stoppingThread ([&p] { p.reset(); p.releaseResources(); });
        stoppingThread.join();
    }

    // The last round's automation is taken over at the hand-off's next look.
    ASSERT_TRUE (qvtest::letTimersRun (2 * juce::QvMessageThreadHandOff::intervalMs));
    ASSERT_TRUE (qvtest::deliverPostedMessages());

    EXPECT_EQ (registry.getNumCallsOffMessageThread(), 0);
    EXPECT_EQ (watcher.elsewhere, 0);
    EXPECT_GT (watcher.onMessageThread, 0);
    EXPECT_GT (watcher.automatedChanges, 0);   // the audio thread's automation arrived

    for (int id = 0; id < numParams; ++id)
        registry.removeParamListener (&watcher, id);
}

TEST (Processor, DeviceSelectorRequestWaitsForTheNextWindow)
{
    struct Menu : juce::CommandListener
    {
        bool commandListenerCallback (juce::QvCommand* c) override
        {
            if (c->name != Ids::qvHRNq::showDeviceSelector)
                return false;

            ++opened;
            return true;
        }

        int opened = 0;
    } menu;

    HRNqPluginInstance p;
    p.sendCommand (std::make_unique<juce::QvCommand> (Ids::qvHRNq::showDeviceSelector));
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    EXPECT_TRUE (p.hasPendingCommand());

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
        p.addCommandListener (&menu);   // the window's menu bar registers itself while it is built
        EXPECT_FALSE (p.hasPendingCommand());
        ASSERT_TRUE (qvtest::deliverPostedMessages());
        p.removeCommandListener (&menu);
    }

    EXPECT_EQ (menu.opened, 1);

    std::unique_ptr<juce::AudioProcessorEditor> again (p.createEditorIfNeeded());
    ASSERT_TRUE (qvtest::deliverPostedMessages());
    EXPECT_EQ (menu.opened, 1);
}

TEST (Processor, DefaultsPassAudioAndMidiThroughUntouched)
{
    HRNqPluginInstance p;
    p.prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (c, i, std::sin ((float) i * 0.01f * (float) (c + 1)));

    juce::AudioBuffer<float> original (buffer);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 3);

    p.processBlock (buffer, midi);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (buffer.getSample (c, i), original.getSample (c, i));

    EXPECT_EQ (midi.getNumEvents(), 1);
}
} // namespace
