#include <gtest/gtest.h>

#include <HidapiHidPlatform.h>

#include "FakeHidapiCalls.h"

#include <future>

namespace
{
constexpr juce::uint16 vid = 0x1209, pid = 0x4851;

/** The hidraw back end on the fake library, driven slice by slice on the test's thread. */
struct HidapiPlatformTest : testing::Test
{
    struct Report { HidPlatform::DeviceRef device; juce::uint32 reportId; std::vector<juce::uint8> bytes; };

    FakeHidapiCalls fake;
    std::unique_ptr<HidapiHidPlatform> platform;
    std::vector<HidPlatform::DeviceRef> arrived, removed;
    std::vector<Report> reports;
    std::map<HidPlatform::DeviceRef, std::array<juce::uint8, 128>> buffers;

    // The back end's writers close their handles on their own threads; the next
    // test's units come under the same paths, which open only once they have.
    void TearDown() override
    {
        platform.reset();
        EXPECT_TRUE (fake.waitFor ([this] { return fake.getNumOpenHandles() == 0; }));
    }

    void start (int enumerationInterval = 0)
    {
        platform = std::make_unique<HidapiHidPlatform> (fake.makeCalls(), enumerationInterval);
        platform->setDeviceMatching (vid, pid);
        platform->registerDeviceMatchingCallback ([] (void* c, int result, void*, HidPlatform::DeviceRef d)
        {
            ASSERT_EQ (result, HidPlatform::success);
            static_cast<HidapiPlatformTest*> (c)->arrived.push_back (d);
        }, this);
        platform->registerDeviceRemovalCallback ([] (void* c, int, void*, HidPlatform::DeviceRef d)
        {
            static_cast<HidapiPlatformTest*> (c)->removed.push_back (d);
        }, this);
        ASSERT_TRUE (platform->open());
    }

    void slices (int n = 1)
    {
        for (int i = 0; i < n; ++i)
            platform->runSlice (10);
    }

    /** Opens a device and has its reports recorded. */
    void openAndListen (HidPlatform::DeviceRef d, long bufferSize = 64)
    {
        ASSERT_TRUE (platform->openDevice (d));
        platform->registerInputReportCallback (d, buffers[d].data(), bufferSize,
            [] (void* c, int, void*, HidPlatform::ReportType type, juce::uint32 id, juce::uint8* r, long length)
            {
                auto* self = static_cast<HidapiPlatformTest*> (c);
                ASSERT_EQ (type, HidPlatform::ReportType::input);
                self->reports.push_back ({ self->currentDevice (r), id, { r, r + length } });
            }, this);
    }

    /** Two units attached, enumerated once, both open and read. */
    void startWithTwoOpenUnits()
    {
        fake.attach ("/dev/hidraw1", vid, pid);
        fake.attach ("/dev/hidraw2", vid, pid);
        start (60000);
        slices();
        ASSERT_EQ (arrived.size(), 2u);
        openAndListen (arrived[0]);
        openAndListen (arrived[1]);
    }

    HidPlatform::DeviceRef currentDevice (const juce::uint8* buffer) const
    {
        for (auto& b : buffers)
            if (b.second.data() == buffer)
                return b.first;

        return 0;
    }
};

//==============================================================================
TEST_F (HidapiPlatformTest, ArrivalsAndRemovalsComeFromComparingEnumerations)
{
    fake.attach ("/dev/hidraw1", vid, pid);
    fake.attach ("/dev/hidraw2", 0x046D, 0xC077);   // someone else's device
    start();

    slices (3);
    ASSERT_EQ (arrived.size(), 1u);
    const auto first = arrived[0];
    EXPECT_TRUE (platform->isDevice (first));

    fake.attach ("/dev/hidraw3", vid, pid);
    slices (2);
    ASSERT_EQ (arrived.size(), 2u);

    fake.detach ("/dev/hidraw1");
    slices (2);
    EXPECT_EQ (removed, std::vector<HidPlatform::DeviceRef> { first });
    EXPECT_FALSE (platform->isDevice (first));

    // The same node coming back is a new device.
    fake.attach ("/dev/hidraw1", vid, pid);
    slices();
    ASSERT_EQ (arrived.size(), 3u);
    EXPECT_NE (arrived[2], first);
}

TEST_F (HidapiPlatformTest, EnumeratesOnTheFirstSliceAndThenOnlyEveryInterval)
{
    fake.attach ("/dev/hidraw1", vid, pid);
    start (60000);
    slices (5);
    EXPECT_EQ (fake.getNumEnumerations(), 1);
    EXPECT_EQ (arrived.size(), 1u);
}

TEST_F (HidapiPlatformTest, ReportSizesComeFromTheReportDescriptor)
{
    fake.attach ("/dev/hidraw1", vid, pid, FakeHidapiCalls::unitDescriptor (64, 64));
    fake.attach ("/dev/hidraw2", vid, pid, FakeHidapiCalls::unitDescriptor (64, 32, 3));
    fake.attach ("/dev/hidraw3", vid, pid, { 0x75 });   // unreadable
    start();
    slices();
    ASSERT_EQ (arrived.size(), 3u);

    struct { int in; int out; } expected[] = { { 64, 64 }, { 65, 33 }, { -1, -1 } };

    for (size_t i = 0; i < 3; ++i)
    {
        ASSERT_TRUE (platform->openDevice (arrived[i]));
        const auto in = platform->getProperty (arrived[i], HidPlatform::maxInputReportSizeKey);
        const auto out = platform->getProperty (arrived[i], HidPlatform::maxOutputReportSizeKey);
        EXPECT_EQ (in.isVoid() ? -1 : (int) in, expected[i].in) << i;
        EXPECT_EQ (out.isVoid() ? -1 : (int) out, expected[i].out) << i;
    }

    EXPECT_TRUE (platform->getProperty (arrived[0], "SomethingElse").isVoid());
}

TEST_F (HidapiPlatformTest, OutputReportsGetTheReportIdByteTheLibraryWants)
{
    fake.attach ("/dev/hidraw1", vid, pid, FakeHidapiCalls::unitDescriptor (64, 64));
    fake.attach ("/dev/hidraw2", vid, pid, FakeHidapiCalls::unitDescriptor (64, 64, 7));
    start();
    slices();
    const auto plain = arrived[0], numbered = arrived[1];

    std::vector<juce::uint8> frame (64, 0x33);
    EXPECT_EQ (platform->setReport (plain, HidPlatform::ReportType::output, 0, frame.data(), 64), HidPlatform::failure);   // not open yet

    ASSERT_TRUE (platform->openDevice (plain));
    ASSERT_TRUE (platform->openDevice (numbered));

    EXPECT_EQ (platform->setReport (plain, HidPlatform::ReportType::output, 0, frame.data(), 64), HidPlatform::success);
    ASSERT_TRUE (fake.waitFor ([&] { return fake.getWrites ("/dev/hidraw1").size() == 1; }));
    auto writes = fake.getWrites ("/dev/hidraw1");
    ASSERT_EQ (writes[0].size(), 65u);
    EXPECT_EQ (writes[0][0], 0);
    EXPECT_TRUE (std::equal (frame.begin(), frame.end(), writes[0].begin() + 1));

    // Numbered reports carry their id already.
    std::vector<juce::uint8> numberedFrame (65, 0x44);
    numberedFrame[0] = 7;
    EXPECT_EQ (platform->setReport (numbered, HidPlatform::ReportType::output, 7, numberedFrame.data(), 65), HidPlatform::success);
    ASSERT_TRUE (fake.waitFor ([&] { return fake.getWrites ("/dev/hidraw2").size() == 1; }));
    writes = fake.getWrites ("/dev/hidraw2");
    EXPECT_EQ (writes[0], numberedFrame);

    // Longer than the device takes, the wrong kind of id, or not an output report: nothing is written.
    std::vector<juce::uint8> tooLong (65, 0x55);
    EXPECT_EQ (platform->setReport (plain, HidPlatform::ReportType::output, 0, tooLong.data(), 65), HidPlatform::failure);
    EXPECT_EQ (platform->setReport (plain, HidPlatform::ReportType::output, 2, frame.data(), 64), HidPlatform::failure);
    EXPECT_EQ (platform->setReport (numbered, HidPlatform::ReportType::output, 0, frame.data(), 64), HidPlatform::failure);
    EXPECT_EQ (platform->setReport (plain, HidPlatform::ReportType::feature, 0, frame.data(), 64), HidPlatform::failure);
    platform->closeDevice (plain);   // its writer ends after what it was given
    platform->closeDevice (numbered);
    ASSERT_TRUE (fake.waitFor ([&] { return fake.getNumOpenHandles() == 0; }));
    EXPECT_EQ (fake.getWrites ("/dev/hidraw1").size(), 1u);
    EXPECT_EQ (fake.getWrites ("/dev/hidraw2").size(), 1u);
}

TEST_F (HidapiPlatformTest, ReportsArriveWithTheirLengthAndReadsWaitOnlyWhenNothingIsThere)
{
    fake.attach ("/dev/hidraw1", vid, pid, FakeHidapiCalls::unitDescriptor (64, 64, 9));
    start (60000);
    slices();
    const auto d = arrived[0];
    openAndListen (d, 65);

    std::vector<juce::uint8> report (65, 0x21);
    report[0] = 9;
    fake.queueRead ("/dev/hidraw1", report);
    fake.queueRead ("/dev/hidraw1", std::vector<juce::uint8> (10, 0x22));
    slices (3);

    ASSERT_EQ (reports.size(), 2u);
    EXPECT_EQ (reports[0].bytes, report);
    EXPECT_EQ (reports[0].reportId, 9u);
    EXPECT_EQ (reports[1].bytes.size(), 10u);

    // A slice first looks without waiting, and waits its time only when nothing came.
    EXPECT_EQ (fake.getReadTimeouts(), (std::vector<int> { 0, 0, 0, 10 }));

    // A report longer than the buffer is cut to it.
    fake.queueRead ("/dev/hidraw1", std::vector<juce::uint8> (100, 0x23));
    slices();
    ASSERT_EQ (reports.size(), 3u);
    EXPECT_EQ (reports[2].bytes.size(), 65u);

    // Once the callback is withdrawn, nothing is read.
    platform->registerInputReportCallback (d, nullptr, 0, nullptr, nullptr);
    fake.queueRead ("/dev/hidraw1", report);
    slices (2);
    EXPECT_EQ (reports.size(), 3u);
}

TEST_F (HidapiPlatformTest, TwoBusyDevicesAreReadInTurn)
{
    startWithTwoOpenUnits();

    for (int i = 0; i < 4; ++i)
    {
        fake.queueRead ("/dev/hidraw1", std::vector<juce::uint8> (64, 1));
        fake.queueRead ("/dev/hidraw2", std::vector<juce::uint8> (64, 2));
    }

    slices (4);
    ASSERT_EQ (reports.size(), 4u);
    EXPECT_NE (reports[0].bytes[0], reports[1].bytes[0]);
    EXPECT_NE (reports[1].bytes[0], reports[2].bytes[0]);
}

TEST_F (HidapiPlatformTest, AReadErrorOrAVanishedNodeIsARemoval)
{
    startWithTwoOpenUnits();
    EXPECT_EQ (fake.getNumOpenHandles(), 4);   // a reading and a writing one each

    fake.queueReadError ("/dev/hidraw1");
    slices (2);
    EXPECT_EQ (removed, std::vector<HidPlatform::DeviceRef> { arrived[0] });
    EXPECT_FALSE (platform->isDevice (arrived[0]));
    EXPECT_TRUE (fake.waitFor ([&] { return ! fake.isOpen ("/dev/hidraw1"); }));

    // Pulled out between two reads: found at the next enumeration, closed, removed.
    // (The writers of the back end that went close their handles on their own.)
    platform.reset();
    ASSERT_TRUE (fake.waitFor ([&] { return fake.getNumOpenHandles() == 0; }));
    removed.clear();
    arrived.clear();
    start (0);
    slices();
    ASSERT_EQ (arrived.size(), 2u);
    openAndListen (arrived[1]);
    fake.detach ("/dev/hidraw2");
    slices();
    EXPECT_EQ (removed, std::vector<HidPlatform::DeviceRef> { arrived[1] });
    EXPECT_TRUE (fake.waitFor ([&] { return fake.getNumOpenHandles() == 0; }));
}

TEST_F (HidapiPlatformTest, AUnitThatTakesNoReportsHoldsUpOnlyItsOwnLaterReports)
{
    startWithTwoOpenUnits();
    const auto stalled = arrived[0], other = arrived[1];
    fake.setWritesBlock ("/dev/hidraw1", true);

    auto report = [] (int n) { return std::vector<juce::uint8> (64, (juce::uint8) n); };
    auto send = [&] (HidPlatform::DeviceRef d, int n)
    {
        const auto r = report (n);
        return platform->setReport (d, HidPlatform::ReportType::output, 0, r.data(), 64);
    };

    // The first report blocks in the write; the calls return at once all the same.
    EXPECT_EQ (send (stalled, 0), HidPlatform::success);
    ASSERT_TRUE (fake.waitFor ([&] { return fake.getNumBlockedWrites ("/dev/hidraw1") == 1; }));

    for (int n = 1; n < 12; ++n)
        EXPECT_EQ (send (stalled, n), HidPlatform::success);

    // The other unit's reports go both ways meanwhile.
    fake.queueRead ("/dev/hidraw2", std::vector<juce::uint8> (64, 0x77));
    slices (2);
    ASSERT_EQ (reports.size(), 1u);
    EXPECT_EQ (reports[0].device, other);
    EXPECT_EQ (send (other, 50), HidPlatform::success);
    EXPECT_TRUE (fake.waitFor ([&] { return fake.getWrites ("/dev/hidraw2").size() == 1; }));

    // Taken again: the one under way and the newest eight, in order.
    fake.setWritesBlock ("/dev/hidraw1", false);
    ASSERT_TRUE (fake.waitFor ([&] { return fake.getWrites ("/dev/hidraw1").size() == 9; }));
    std::vector<int> written;

    for (auto& w : fake.getWrites ("/dev/hidraw1"))
        written.push_back (w[1]);

    EXPECT_EQ (written, (std::vector<int> { 0, 4, 5, 6, 7, 8, 9, 10, 11 }));

    // A unit closed while its write waits: the close returns at once, and both
    // handles go when the write does (the kernel would hold up closing either).
    fake.setWritesBlock ("/dev/hidraw1", true);
    EXPECT_EQ (send (stalled, 20), HidPlatform::success);
    ASSERT_TRUE (fake.waitFor ([&] { return fake.getNumBlockedWrites ("/dev/hidraw1") == 1; }));
    platform->closeDevice (stalled);
    EXPECT_EQ (send (stalled, 21), HidPlatform::failure);
    EXPECT_EQ (fake.getNumOpenHandles(), 4);
    fake.setWritesBlock ("/dev/hidraw1", false);
    EXPECT_TRUE (fake.waitFor ([&] { return ! fake.isOpen ("/dev/hidraw1"); }));
    EXPECT_EQ (fake.getWrites ("/dev/hidraw1").size(), 10u);
}

TEST_F (HidapiPlatformTest, ClosingTheBackEndWaitsForNoWriteAndAStalledUnitsHandlesCloseAfterIt)
{
    startWithTwoOpenUnits();
    fake.setWritesBlock ("/dev/hidraw1", true);
    const std::vector<juce::uint8> frame (64, 0x31);
    EXPECT_EQ (platform->setReport (arrived[0], HidPlatform::ReportType::output, 0, frame.data(), 64), HidPlatform::success);
    ASSERT_TRUE (fake.waitFor ([&] { return fake.getNumBlockedWrites ("/dev/hidraw1") == 1; }));

    // The back end goes while the write stays blocked.
    auto closing = std::async (std::launch::async, [this] { platform.reset(); });
    EXPECT_EQ (closing.wait_for (std::chrono::seconds (2)), std::future_status::ready);

    // The other unit's handles close at once; the stalled one's both once its write returns.
    EXPECT_TRUE (fake.waitFor ([&] { return ! fake.isOpen ("/dev/hidraw2"); }));
    EXPECT_EQ (fake.getNumOpenHandles(), 2);
    fake.setWritesBlock ("/dev/hidraw1", false);
    closing.wait();
    EXPECT_TRUE (fake.waitFor ([&] { return fake.getNumOpenHandles() == 0; }));
    EXPECT_EQ (fake.getWrites ("/dev/hidraw1").size(), 1u);
}

TEST_F (HidapiPlatformTest, AUnitClosedDuringAStalledWriteIsOpenedAgainOnlyOnceTheWriteHasReturned)
{
    startWithTwoOpenUnits();
    const auto stalled = arrived[0];
    fake.setWritesBlock ("/dev/hidraw1", true);
    const std::vector<juce::uint8> frame (64, 0x31);
    EXPECT_EQ (platform->setReport (stalled, HidPlatform::ReportType::output, 0, frame.data(), 64), HidPlatform::success);
    ASSERT_TRUE (fake.waitFor ([&] { return fake.getNumBlockedWrites ("/dev/hidraw1") == 1; }));

    // Closed and asked for again at once: the kernel would make the open wait
    // behind the stuck write, and the other units' writes behind the open, so no
    // open is made, and nothing is said to be wrong with the unit.
    platform->closeDevice (stalled);
    EXPECT_FALSE (platform->openDevice (stalled));
    EXPECT_EQ (platform->getOpenError (stalled), HidPlatform::OpenError::stillClosing);
    EXPECT_EQ (fake.getNumOpenHandles(), 4);

    // The same from a back end made after this one has gone (the HID thread of a
    // later instance, once the last one was deleted), while the other unit opens.
    start (60000);
    ASSERT_TRUE (fake.waitFor ([&] { return ! fake.isOpen ("/dev/hidraw2"); }));
    arrived.clear();
    slices();
    ASSERT_EQ (arrived.size(), 2u);
    EXPECT_FALSE (platform->openDevice (arrived[0]));
    EXPECT_EQ (platform->getOpenError (arrived[0]), HidPlatform::OpenError::stillClosing);
    EXPECT_TRUE (platform->openDevice (arrived[1]));
    EXPECT_EQ (fake.getNumOpenHandles(), 4);

    // Once the write returns, the unit opens as usual.
    fake.setWritesBlock ("/dev/hidraw1", false);
    ASSERT_TRUE (fake.waitFor ([&] { return ! fake.isOpen ("/dev/hidraw1"); }));
    EXPECT_TRUE (platform->openDevice (arrived[0]));
    EXPECT_EQ (platform->getOpenError (arrived[0]), HidPlatform::OpenError::none);
}

TEST_F (HidapiPlatformTest, KeepAlivesNeverPushOutAReportThatCarriesValuesAndOnlyOneWaits)
{
    startWithTwoOpenUnits();
    const auto stalled = arrived[0];
    fake.setWritesBlock ("/dev/hidraw1", true);

    const std::vector<juce::uint8> keepAlive (64, 0);
    auto frame = [] (int n) { auto f = std::vector<juce::uint8> (64, (juce::uint8) n); f[0] = 6; return f; };
    auto send = [&] (const std::vector<juce::uint8>& r)
    {
        return platform->setReport (stalled, HidPlatform::ReportType::output, 0, r.data(), 64);
    };

    // A keep-alive blocks in the write; a one-off frame (a revert) comes, then a
    // long run of keep-alives, as while a unit stalls for seconds.
    EXPECT_EQ (send (keepAlive), HidPlatform::success);
    ASSERT_TRUE (fake.waitFor ([&] { return fake.getNumBlockedWrites ("/dev/hidraw1") == 1; }));
    EXPECT_EQ (send (frame (1)), HidPlatform::success);

    for (int i = 0; i < 50; ++i)
        EXPECT_EQ (send (keepAlive), HidPlatform::success);

    // Frames that carry values fill the queue and push the waiting keep-alive
    // out first; keep-alives that find the queue full are left out.
    for (int n = 2; n <= 8; ++n)
    {
        EXPECT_EQ (send (frame (n)), HidPlatform::success);
        EXPECT_EQ (send (keepAlive), HidPlatform::success);
    }

    fake.setWritesBlock ("/dev/hidraw1", false);
    ASSERT_TRUE (fake.waitFor ([&] { return fake.getWrites ("/dev/hidraw1").size() == 9; }));
    std::vector<int> written;

    for (auto& w : fake.getWrites ("/dev/hidraw1"))
        written.push_back (w[1] == 0 ? 0 : w[2]);   // 0: a keep-alive, else the frame's number

    EXPECT_EQ (written, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8 }));

    // Once the unit takes reports again nothing is held back.
    EXPECT_EQ (send (frame (10)), HidPlatform::success);
    EXPECT_EQ (send (keepAlive), HidPlatform::success);
    ASSERT_TRUE (fake.waitFor ([&] { return fake.getWrites ("/dev/hidraw1").size() == 11; }));
}

TEST_F (HidapiPlatformTest, DevicesThatCannotBeOpenedAndALibraryThatCannotStart)
{
    fake.attach ("/dev/hidraw1", vid, pid);
    fake.setOpenFails ("/dev/hidraw1", true);
    start();
    slices();
    EXPECT_FALSE (platform->openDevice (arrived[0]));
    EXPECT_EQ (platform->getOpenError (arrived[0]), HidPlatform::OpenError::failed);
    EXPECT_FALSE (platform->openDevice (12345));

    // A node the user may not open (no udev rule) says so.
    for (auto refusal : { EACCES, EPERM })
    {
        fake.setOpenFails ("/dev/hidraw1", true, refusal);
        EXPECT_FALSE (platform->openDevice (arrived[0]));
        EXPECT_EQ (platform->getOpenError (arrived[0]), HidPlatform::OpenError::accessDenied);
    }

    fake.setOpenFails ("/dev/hidraw1", false);
    EXPECT_TRUE (platform->openDevice (arrived[0]));
    EXPECT_EQ (platform->getOpenError (arrived[0]), HidPlatform::OpenError::none);

    fake.setInitFails (true);
    HidapiHidPlatform failing (fake.makeCalls());
    EXPECT_FALSE (failing.open());
}

TEST (HidapiSystemLibrary, ANodeThatOpensButAnswersNoHidrawIoctlIsRefusedWithItsReason)
{
    // What a unit's node does when the unit goes between the open and the ioctl
    // that follows it; /dev/null opens for everyone and answers no ioctl.
    auto calls = HidapiCalls::createSystem();
    ASSERT_EQ (calls->init(), 0);

    for (int attempt = 0; attempt < 3; ++attempt)
    {
        int error = 0;
        EXPECT_EQ (calls->openPath ("/dev/null", error), HidapiCalls::noHandle);
        EXPECT_EQ (error, ENOTTY);
    }

    int error = 0;
    EXPECT_EQ (calls->openPath ("/dev/no-such-hidraw-node", error), HidapiCalls::noHandle);
    EXPECT_EQ (error, ENOENT);
}

TEST (HidapiSystemLibrary, EnumeratesOnThisMachine)
{
    // What the kernel lists: the hidraw nodes of USB HID devices with the unit's ids.
    const auto id = juce::String::formatted ("HID_ID=0003:%08X:%08X", (unsigned) vid, (unsigned) pid);
    int listed = 0;

    for (const auto& node : juce::RangedDirectoryIterator (juce::File ("/sys/class/hidraw"), false, "hidraw*",
                                                           juce::File::findFilesAndDirectories))
        if (node.getFile().getChildFile ("device/uevent").loadFileAsString().contains (id))
            ++listed;

    // The real library finds the same devices, each once, however often it looks.
    HidapiHidPlatform platform (HidapiCalls::createSystem(), 0);
    int arrivals = 0;
    platform.setDeviceMatching (vid, pid);
    platform.registerDeviceMatchingCallback ([] (void* c, int, void*, HidPlatform::DeviceRef) { ++*static_cast<int*> (c); }, &arrivals);
    ASSERT_TRUE (platform.open());
    platform.runSlice (1);
    platform.runSlice (1);
    EXPECT_EQ (arrivals, listed);
    platform.close();
}
} // namespace
