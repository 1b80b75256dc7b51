/*
 * Renders a component into an image and writes it as a PNG; the shorter overload passes the
 * component's whole bounds to the other.
 */
#include "Screenshot.h"

namespace qvtest
{
bool saveScreenshot (juce::Component& c, const juce::File& file, float scale)
{
    return saveScreenshot (c, c.getLocalBounds(), file, scale);
}

bool saveScreenshot (juce::Component& c, juce::Rectangle<int> area, const juce::File& file, float scale)
{
    const auto image = c.createComponentSnapshot (area, true, scale);
    // FileOutputStream appends to an existing file, so an old picture has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}
} // namespace qvtest
