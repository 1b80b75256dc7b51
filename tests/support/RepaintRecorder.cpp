/*
 * Hands a new recorder to the component, which owns it, so the returned reference lasts only as
 * long as that attachment.
 */
#include "RepaintRecorder.h"

namespace qvtest
{
RepaintRecorder& RepaintRecorder::attachTo (juce::Component& component)
{
    auto* recorder = new RepaintRecorder (component);
    component.setCachedComponentImage (recorder);
    return *recorder;
}
} // namespace qvtest
