/*
 * Draws pictures through a cached copy resampled to a whole number of device pixels. draw()
 * remakes the copy when the picture or the combined scale changes, then scales it back to the
 * picture's size in g's coordinates. topLeft plays no part in that test, so moving the picture
 * reuses the copy.
 */
namespace juce
{

void QvDeviceScaledImage::draw (Graphics& g, const Image& picture, float sourceScale, Point<float> topLeft)
{
    if (! picture.isValid())
        return;

    const auto scale = sourceScale * g.getInternalContext().getPhysicalPixelScaleFactor();
    // A picture 101 wide at sourceScale 0.5 and density 1.5 gets scale 0.75, and 75.75 rounds to
    // 76.
    const auto width = roundToInt ((float) picture.getWidth() * scale);
    const auto height = roundToInt ((float) picture.getHeight() * scale);

    if (width <= 0 || height <= 0)
        return;

    // Images compare by the pixel data they share, not by content, so edits made in place do not
    // remake the copy.
    if (picture != source || std::abs (scale - copyScale) > 1.0e-4f)
    {
        source = picture;
        copyScale = scale;
        copy = Image (opaque ? Image::RGB : Image::ARGB, width, height, true);

        Graphics resampler (copy);
        resampler.setImageResamplingQuality (Graphics::highResamplingQuality);
        resampler.drawImageTransformed (picture, AffineTransform::scale ((float) width / (float) picture.getWidth(),
                                                                         (float) height / (float) picture.getHeight()));
    }

    // One copied pixel per device pixel: nearest sampling just rounds the position.
    Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (Graphics::lowResamplingQuality);
    g.drawImageTransformed (copy, AffineTransform::scale ((float) picture.getWidth() * sourceScale / (float) width,
                                                          (float) picture.getHeight() * sourceScale / (float) height)
                                      .translated (topLeft));
}

void QvDeviceScaledImage::reset()
{
    source = {};
    copy = {};
    copyScale = 0.0f;
}

} // namespace juce
