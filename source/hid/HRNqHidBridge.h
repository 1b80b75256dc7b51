#pragma once

#include <qv_core/qv_core.h>
#include <qv_hid/qv_hid.h>

#include <array>

class HRNqPluginInstance;
class HRNqParamsManager;

/**
    One plug-in instance's link to the unit it has claimed.

    On the HID thread it receives every input frame of the unit, runs a small
    state machine, feeds the hardware parameters and the values the unit
    reports (connection, firmware version, limited edition, the four meters)
    and answers when the unit has to learn something: every value after a
    connection or a preset, changed values in steady operation, the unit's own
    first frame on a revert, and keep-alive frames for newer firmware. Values
    reach the registry only through the hardware parameters' asynchronous
    updates and the hand-off objects.

    A bridge serves one connection; the next claim brings a new bridge.
*/
class HRNqHidBridge : public juce::HidDevice::Listener
{
public:
    /** The bridge states; each step leaves only the state it expects. */
    enum State
    {
        waitingForFirstFrame = 0,   ///< the next frame is kept as the unit's own settings
        sendingAll = 1,             ///< the next frame is answered with every value
        steady = 2,                 ///< front-panel changes come in, changed values go out
        loadingPreset = 3,          ///< frames are ignored while the parameters change
        sendingAllAfterPreset = 4,  ///< as sendingAll, after a preset or reset
        reverting = 5,              ///< the unit is sent its own first frame back
        settlingRevert = 6          ///< one frame is skipped after a revert
    };

    /** Builds the 19 hardware parameters (all dirty with the registry's values), the
        knob-quantising one and the hand-off objects. Message thread. */
    HRNqHidBridge (HRNqPluginInstance& processor, HRNqParamsManager& registry);

    /** Message thread, after the unit manager has released the bridge. */
    ~HRNqHidBridge() override;

    //==============================================================================
    /** HID thread: one step of the state machine, then the keep-alive rule. Reports
        shorter than a frame are dropped. */
    void hidDeviceReceiveCallback (char* report, int length, char*& outBuffer, int& outSize) override;

    /** true after the unit opened; false when it is lost or released (any thread). */
    void hidConnectionCallback (bool connected) override;

    /** Writes every value waiting to be sent into frame (byte 4 becomes 0xFF); true when any did. */
    bool writeHidFrame (char* frame, int& size);

    /** Passes a changed input frame on to the parameters, meters and flags. */
    void readHidFrame (char* frame, int length);

    //==============================================================================
    /** Message thread, before a preset or reset changes the parameters: frames are
        ignored until endLoadingPreset, and what is dirty now becomes pending. */
    void beginLoadingPreset();

    /** Message thread, after the preset or reset: the next frame carries every value. */
    void endLoadingPreset();

    /** Message thread: sends the unit the settings it had when it connected. Refused
        (false) before the unit's first frame has arrived, while a preset is being
        applied and while disconnected. */
    bool revertHardwareSettings();

    int getState() const noexcept                    { return state.load(); }

    /** True once the unit's first frame after the connection has been kept. */
    bool hasInitialFrame() const noexcept            { return initialFrameCaptured.load(); }

    juce::HidAutomatableParameter& getHardwareParameter (int id) const  { return *hardwareParameters.getUnchecked (id); }
    juce::HidNonAutomatableParameter& getQuantizeParameter() const      { return *quantizeParameter; }

    //==============================================================================
    /** The conversions of an automatable id: unit value to physical value,
        physical value to unit value, and the writer into an output frame. */
    static std::function<float (int)> getLambdaHidIntToFloat (int id);
    static std::function<int (float)> getLambdaHidFloatToInt (int id);
    static std::function<void (char*, int)> getLambdaUpdateFrame (int id);

    /** The same for "QUANTIZE KNOBS", whose value is a boolean. */
    static std::function<juce::var (int)> getNonAutomatableLambdaHidIntToVar (int id);
    static std::function<int (juce::var)> getNonAutomatableLambdaHidVarToInt (int id);
    static std::function<void (char*, int)> getNonAutomatableLambdaUpdateFrame (int id);

private:
    void answerWithValues (const char* report, char* outBuffer, int& outSize, bool always);
    void keepAlive (char* outBuffer, int& outSize);
    bool moveState (int expected, int desired) noexcept { return state.compare_exchange_strong (expected, desired); }

    using Frame = std::array<char, 64>;

    HRNqPluginInstance& processor;
    HRNqParamsManager& registry;
    Frame lastFrame {};
    juce::OwnedArray<juce::HidAutomatableParameter> hardwareParameters;
    std::unique_ptr<juce::HidNonAutomatableParameter> quantizeParameter;

    juce::ThreadBarierNonAutomatableParameter isConnectedHandOff;
    juce::ThreadBarierNonAutomatableParameter inLevelLHandOff;
    juce::ThreadBarierNonAutomatableParameter inLevelRHandOff;
    juce::ThreadBarierNonAutomatableParameter outLevelLHandOff;
    juce::ThreadBarierNonAutomatableParameter outLevelRHandOff;
    juce::ThreadBarierNonAutomatableParameter firmwareVersionHandOff;
    juce::ThreadBarierNonAutomatableParameter limitedEditionHandOff;

    std::atomic<int> state { waitingForFirstFrame };
    Frame initialFrame {};
    std::atomic<bool> initialFrameCaptured { false };
    std::atomic<float> unitFirmware { 0.0f };
    juce::int64 lastSendTime = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HRNqHidBridge)
};
