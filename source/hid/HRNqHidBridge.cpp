/*
 * Runs the exchange of frames between one claimed unit and the plug-in's registry. Each report of
 * full length enters the receive callback, which keeps the first one as the unit's own settings
 * and lets the state decide what happens to later ones: they are read, answered, or ignored.
 * Reading goes through the hardware parameters and hand-off objects, and answering overlays
 * waiting values on a copy of the report. Other threads steer this only through the atomic state,
 * so a step that expected another state leaves it alone. The conversions themselves are delegated
 * to HRNqHidFrame.
 */
#include "hid/HRNqHidBridge.h"
#include "hid/HRNqHidFrame.h"
#include "core/HRNqPluginInstance.h"

using namespace ParamData;

namespace
{
    constexpr int frameSize = HRNqHidFrame::size;

    // Keep-alive frames go out when nothing was sent for longer than this (seconds).
    constexpr double keepAliveInterval = 0.1;
}

//==============================================================================
std::function<float (int)> HRNqHidBridge::getLambdaHidIntToFloat (int id)
{
    // The id is captured by value because the parameter keeps this function long after the
    // constructor's loop variable has gone.
    return [id] (int u) { return HRNqHidFrame::toPhysicalValue (id, u); };
}

std::function<int (float)> HRNqHidBridge::getLambdaHidFloatToInt (int id)
{
    return [id] (float v) { return HRNqHidFrame::toUnitValue (id, v); };
}

std::function<void (char*, int)> HRNqHidBridge::getLambdaUpdateFrame (int id)
{
    return [id] (char* frame, int u) { HRNqHidFrame::writeUnitValue (frame, id, u); };
}

std::function<juce::var (int)> HRNqHidBridge::getNonAutomatableLambdaHidIntToVar (int)
{
    return [] (int u) { return juce::var (u != 0); };
}

std::function<int (juce::var)> HRNqHidBridge::getNonAutomatableLambdaHidVarToInt (int)
{
    // True becomes the bit at its place in the flags byte, 8 and not 1, so the frame writer can
    // merge it without shifting.
    return [] (juce::var v) { return (bool) v ? (int) HRNqHidFrame::quantizeKnobsBit : 0; };
}

std::function<void (char*, int)> HRNqHidBridge::getNonAutomatableLambdaUpdateFrame (int)
{
    return [] (char* frame, int u) { HRNqHidFrame::writeQuantizeKnobs (frame, u); };
}

//==============================================================================
HRNqHidBridge::HRNqHidBridge (HRNqPluginInstance& owner, HRNqParamsManager& params)
    : processor (owner),
      registry (params),
      isConnectedHandOff (params, isConnected),
      inLevelLHandOff (params, hardwareInLevelL),
      inLevelRHandOff (params, hardwareInLevelR),
      outLevelLHandOff (params, hardwareOutLevelL),
      outLevelRHandOff (params, hardwareOutLevelR),
      firmwareVersionHandOff (params, ParamData::firmwareVersion),
      limitedEditionHandOff (params, limitedEdition)
{
    // Parameters are added in id order so that the array index equals the id; readHidFrame and
    // getHardwareParameter index by id and depend on it.
    for (int id = 0; id < numParams; ++id)
    {
        auto* parameter = hardwareParameters.add (new juce::HidAutomatableParameter (registry, id,
                                                                                      getLambdaHidIntToFloat (id),
                                                                                      getLambdaHidFloatToInt (id),
                                                                                      getLambdaUpdateFrame (id)));
        registry.addParamListener (parameter, id, juce::QvParamsManager::registerSilently);
        parameter->paramInit (registry.getParamValue (id));
    }

    // The quantise object holds its conversions as numbers; the boolean travels as 1.0 or 0.0.
    auto toVar = getNonAutomatableLambdaHidIntToVar (quantizeKnobs);
    auto fromVar = getNonAutomatableLambdaHidVarToInt (quantizeKnobs);

    // Both wrappers go through the boolean conversions: unit value 8 becomes true and then 1.0,
    // and 1.0 becomes true and then 8 again.
    quantizeParameter = std::make_unique<juce::HidNonAutomatableParameter> (
        registry, quantizeKnobs,
        [toVar] (int u) { return (bool) toVar (u) ? 1.0f : 0.0f; },
        [fromVar] (float v) { return fromVar (juce::var ((double) v)); },
        getNonAutomatableLambdaUpdateFrame (quantizeKnobs));
}

HRNqHidBridge::~HRNqHidBridge()
{
    // The registry holds plain pointers to the parameters as listeners, so they are taken out
    // while the objects still exist.
    for (auto* parameter : hardwareParameters)
        registry.removeParamListener (parameter, parameter->getId());

    registry.removeNonAutomatableParamListener (quantizeParameter.get(), quantizeKnobs);

    // The members then go in reverse order: the hand-off objects, the quantise
    // object, and the 19 parameters from the last to the first.
}

//==============================================================================
void HRNqHidBridge::hidDeviceReceiveCallback (char* report, int length, char*& outBuffer, int& outSize)
{
    // The length is checked before anything else because the copies and reads below take all 64
    // bytes without looking at it again.
    if (report == nullptr || outBuffer == nullptr || length < frameSize)
        return;

    if (! initialFrameCaptured.load())
    {
        // The unit's first frame is its own settings, kept for a revert, whatever
        // the owner has asked for meanwhile.
        std::memcpy (initialFrame.data(), report, frameSize);
        const auto version = HRNqHidFrame::readFirmwareVersion (report);
        unitFirmware.store (version);
        firmwareVersionHandOff.setValue ((double) version);
        // Set only after the frame and firmware version are stored, since revertHardwareSettings
        // on another thread takes this flag as proof that the frame is complete.
        initialFrameCaptured.store (true);
        // Has no effect if a preset began loading before the first frame came; loadingPreset then
        // stays, and endLoadingPreset leads to the full answer instead.
        moveState (waitingForFirstFrame, sendingAll);
    }
    else
    {
        switch (state.load())
        {
            // The report is not read here, so the unit's old settings can't replace the registry's
            // values before the unit has been given them.
            case sendingAll:
                answerWithValues (report, outBuffer, outSize, true);
                moveState (sendingAll, steady);
                break;

            case steady:
                // Reading comes before answering, so front-panel changes in this report reach the
                // parameters before they are asked what they have to send.
                readHidFrame (report, length);
                answerWithValues (report, outBuffer, outSize, false);
                break;

            case sendingAllAfterPreset:
                answerWithValues (report, outBuffer, outSize, true);
                moveState (sendingAllAfterPreset, steady);
                break;

            case reverting:
                // The kept frame is treated as if the unit had just sent it, which moves the
                // parameters to those settings as well; the same bytes then go out with only the
                // command byte replaced.
                readHidFrame (initialFrame.data(), frameSize);
                std::memcpy (outBuffer, initialFrame.data(), frameSize);
                outBuffer[HRNqHidFrame::commandOffset] = (char) HRNqHidFrame::controlCommand;
                outSize = frameSize;
                moveState (reverting, settlingRevert);
                break;

            // This report may still show the settings from before the revert, so it is neither
            // read nor answered.
            case settlingRevert:
                moveState (settlingRevert, steady);
                break;

            // Reached while a preset is loading, and after a disconnect, when the state is
            // waitingForFirstFrame again but the first frame has already been kept.
            default:
                break;
        }
    }

    keepAlive (outBuffer, outSize);
}

void HRNqHidBridge::answerWithValues (const char* report, char* outBuffer, int& outSize, bool always)
{
    // Every byte nothing writes stays the unit's own, from the frame being answered.
    Frame frame;
    std::memcpy (frame.data(), report, frameSize);
    int size = frameSize;
    // Called even when the answer goes out regardless, because the parameters write their waiting
    // values and update their own bookkeeping inside it.
    const auto changed = writeHidFrame (frame.data(), size);

    // With nothing to tell the unit, outBuffer and outSize stay as the caller passed them, and
    // keepAlive judges by that size.
    if (! (always || changed))
        return;

    frame[HRNqHidFrame::commandOffset] = (char) HRNqHidFrame::controlCommand;
    std::memcpy (outBuffer, frame.data(), frameSize);
    outSize = frameSize;
}

void HRNqHidBridge::keepAlive (char* outBuffer, int& outSize)
{
    // Firmware up to 1.15 gets no keep-alive frames, and neither does a call that arrives here
    // with a size of zero.
    if (! HRNqHidFrame::isNewFirmware (unitFirmware.load()) || outSize == 0)
        return;

    const auto now = juce::HidClock::now();

    if (outSize == frameSize)
    {
        // A full-sized answer counts as a sign of life and restarts the interval.
        lastSendTime = now;
    }
    else if ((double) (now - lastSendTime) * 0.001 > keepAliveInterval)
    {
        // The clock difference is scaled to seconds: 150 gives 0.15, which exceeds 0.1 and sends a
        // zeroed frame, while 60 gives 0.06 and sends nothing.
        std::memset (outBuffer, 0, frameSize);
        outSize = frameSize;
        lastSendTime = now;
    }
}

//==============================================================================
bool HRNqHidBridge::writeHidFrame (char* frame, int&)
{
    frame[HRNqHidFrame::serialNumberLowOffset] = (char) 0xFF;

    bool changed = false;

    // The call stands left of the || on purpose: the other way round, the first change would
    // short-circuit the rest and their values would not be written.
    for (auto* parameter : hardwareParameters)
        changed = parameter->shouldUpdate (frame) || changed;

    // The firmware test comes first, so on an older unit the quantise parameter isn't even asked
    // and its value is not taken as sent.
    if (HRNqHidFrame::isNewFirmware (unitFirmware.load()) && quantizeParameter->shouldUpdate (frame))
        changed = true;

    return changed;
}

void HRNqHidBridge::readHidFrame (char* frame, int length)
{
    // A report identical to the last one read is dropped whole. One differing byte, a meter
    // reading for example, is enough to have every value passed on again.
    if (frame == nullptr || length < frameSize || std::memcmp (frame, lastFrame.data(), frameSize) == 0)
        return;

    // These ten ids are the ones with a place in the frame; for the others readUnitValue would
    // return -1.
    for (auto id : { engage, loBoost, loCut, hiBoost, hiCut, hiBoostCurve, gain, loHz, hiBoostKHz, hiCutKHz })
        hardwareParameters.getUnchecked (id)->checkAndSendHidChanges (HRNqHidFrame::readUnitValue (frame, id));

    inLevelLHandOff.setValue (HRNqHidFrame::readLevel (frame, 0));
    inLevelRHandOff.setValue (HRNqHidFrame::readLevel (frame, 1));
    outLevelLHandOff.setValue (HRNqHidFrame::readLevel (frame, 2));
    outLevelRHandOff.setValue (HRNqHidFrame::readLevel (frame, 3));

    if (HRNqHidFrame::isNewFirmware (unitFirmware.load()))
        quantizeParameter->checkAndSendHidChanges (HRNqHidFrame::readQuantizeKnobs (frame));

    limitedEditionHandOff.setValue (HRNqHidFrame::readLimitedEdition (frame));
    // A revert also ends here with the kept frame, so the unit's next report is compared with the
    // restored settings.
    std::memcpy (lastFrame.data(), frame, frameSize);
}

//==============================================================================
void HRNqHidBridge::hidConnectionCallback (bool connected)
{
    // The state is overwritten whatever it was, which cancels a pending revert or full answer.
    if (! connected)
    {
        // The claiming timer runs again before anyone can see the connection gone.
        state.store (waitingForFirstFrame);
        processor.startTimer (1000);
        processor.getIsConnectedBarrier().setValue (false);
    }

    isConnectedHandOff.setValue (connected);
}

void HRNqHidBridge::beginLoadingPreset()
{
    state.store (loadingPreset);

    // What is dirty now becomes pending without being sent; if the unit does not
    // show it, the confirmation timer makes it dirty again.
    if ((bool) registry.getNonAutomatableParamValue (isConnected))
    {
        Frame scratch {};
        int size = frameSize;
        writeHidFrame (scratch.data(), size);
    }
}

void HRNqHidBridge::endLoadingPreset()
{
    // A conditional move, so that a disconnect during the load, which set waitingForFirstFrame, is
    // not overwritten.
    moveState (loadingPreset, sendingAllAfterPreset);
}

bool HRNqHidBridge::revertHardwareSettings()
{
    if (! initialFrameCaptured.load())
        return false;

    auto current = state.load();

    // A failed exchange reloads current, so the refusing states are tested again before each
    // retry. A second request while one is pending leaves the loop at once and still reports true.
    while (current != waitingForFirstFrame && current != loadingPreset && current != reverting)
        if (state.compare_exchange_weak (current, reverting))
            return true;

    return current == reverting;
}
