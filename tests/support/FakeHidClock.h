#pragma once

#include <qv_hid/qv_hid.h>

namespace qvtest
{
/** Puts a clock the test moves by hand in place of the unit link's clock,
    for as long as the object lives. */
class FakeHidClock
{
public:
    explicit FakeHidClock (juce::int64 startMs = 1000000)
    {
        value().store (startMs);
        juce::HidClock::setSource (&read);
    }

    ~FakeHidClock() { juce::HidClock::setSource (nullptr); }

    void advance (juce::int64 ms)   { value() += ms; }
    juce::int64 now() const         { return value().load(); }

private:
    static juce::int64 read()       { return value().load(); }

    static std::atomic<juce::int64>& value()
    {
        static std::atomic<juce::int64> v { 0 };
        return v;
    }
};
} // namespace qvtest
