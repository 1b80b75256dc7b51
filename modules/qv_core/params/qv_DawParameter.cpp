namespace juce
{

namespace
{
    float normaliseSnapped (const NormalisableRange<double>& range, double physical)
    {
        return (float) jlimit (0.0, 1.0, range.convertTo0to1 (range.snapToLegalValue (physical)));
    }
}

QvDawParameter::QvDawParameter (QvParamsManager& ownerToUse, int paramId, const String& paramName,
                                NormalisableRange<double> paramRange, float defaultPhysical, int versionHint)
    : AudioProcessorParameter (versionHint),
      owner (ownerToUse),
      id (paramId),
      range (std::move (paramRange)),
      value (normaliseSnapped (range, (double) defaultPhysical)),
      defaultValue (value.load()),
      name (paramName)
{
}

QvDawParameter::~QvDawParameter() = default;

float QvDawParameter::getValue() const                { return value.load(); }
float QvDawParameter::getDefaultValue() const         { return defaultValue; }
String QvDawParameter::getName (int) const            { return name; }
String QvDawParameter::getLabel() const               { return label; }
bool QvDawParameter::isMetaParameter() const          { return meta; }

AudioProcessorParameter::Category QvDawParameter::getCategory() const { return category; }

void QvDawParameter::setMeta (bool shouldBeMeta) noexcept
{
    if (! handedToHost)
        meta = shouldBeMeta;
}

void QvDawParameter::setValue (float newValue)
{
    // A host's value is outside input: one that is no number would reach the
    // registry, the snapshots, the saved state and the unit, so it is refused.
    if (! std::isfinite (newValue))
        return;

    newValue = jlimit (0.0f, 1.0f, newValue);

    // Host automation arrives here on the audio thread: only atomics are touched.
    // Several host writes before the message thread looks become one registry change.
    if (value.exchange (newValue) != newValue)
    {
        hostWroteSinceLoad.store (true);
        requestDelivery();
    }
}

void QvDawParameter::storeLoadedValue (float physicalValue) noexcept
{
    // Cleared before the value is stored, so a host write that lands after the
    // loaded value is always marked as newer.
    hostWroteSinceLoad.store (false);
    value.store (normaliseSnapped (range, (double) physicalValue));
}

double QvDawParameter::toPhysical (float normalisedValue) const
{
    // Snapped to the finest step the plug-in holds, so the registry, the window
    // and the unit get the value the host's text shows: 0.32 on a 0..10 knob is
    // 3.1999998 before snapping, which the unit's truncating format reads as 3.1.
    return range.snapToLegalValue (range.convertFrom0to1 ((double) normalisedValue));
}

String QvDawParameter::getText (float normalisedValue, int) const
{
    const auto physical = range.snapToLegalValue (range.convertFrom0to1 ((double) normalisedValue));
    const auto scale = std::pow (10.0, (double) decimalPlaces);

    // Halves round away from zero, not to the binary neighbour printf would pick.
    return String (std::round (physical * scale) / scale, decimalPlaces);
}

float QvDawParameter::getValueForText (const String& text) const
{
    auto t = text.trimStart();

    if (label.isNotEmpty() && t.endsWith (label))
        t = t.dropLastCharacters (label.length());

    while (t.startsWith ("+"))
        t = t.substring (1).trimStart();

    t = t.initialSectionContainingOnly ("0123456789.,-").replaceCharacter (',', '.');

    return (float) jlimit (0.0, 1.0, range.convertTo0to1 (t.getDoubleValue()));
}

void QvDawParameter::deliverPending()
{
    owner.setParamValue (this, id, (float) toPhysical (value.load()));
}

void QvDawParameter::storeAppliedValue (float physicalValue) noexcept
{
    if (! hostWroteSinceLoad.load())
        value.store (normaliseSnapped (range, (double) physicalValue));
}

void QvDawParameter::paramValueChanged (int, float newValue)
{
    if (owner.isHostNotificationSuspended())
    {
        // The host is applying a state of its own, whose value this parameter
        // took when the state was loaded. A newer load may have given it a newer
        // value since, which the host may be reading back at this very moment,
        // so nothing is stored here; the registry makes the parameter follow once
        // the state is in. A value the host wrote after the load is newer than
        // the state: it stays, and goes to the registry again once the state is
        // in, so that the plug-in ends where the host does.
        if (hostWroteSinceLoad.load())
            requestDelivery();

        return;
    }

    const auto normalised = normaliseSnapped (range, (double) newValue);
    value.store (normalised);

    // Passes through setValue, which finds the value unchanged and requests nothing.
    setValueNotifyingHost (normalised);
}

void QvDawParameter::paramGestureChanged (int, bool starting)
{
    // A gesture opened before the host was silenced still gets its end, and one
    // opened while it was silent never sends one.
    if (starting)
    {
        if (! owner.isHostNotificationSuspended() && ! hostGestureOpen)
        {
            hostGestureOpen = true;
            beginChangeGesture();
        }
    }
    else if (hostGestureOpen)
    {
        hostGestureOpen = false;
        endChangeGesture();
    }
}

} // namespace juce
