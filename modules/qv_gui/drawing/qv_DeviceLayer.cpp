namespace juce
{

Point<float> QvDeviceLayer::devicePosition (const Component& component, Point<float> point, float density)
{
    const auto* top = component.getTopLevelComponent();
    const auto at = top->getLocalPoint (&component, point);
    const auto step = top->getLocalPoint (&component, point + Point<float> (1.0f, 0.0f)).getDistanceFrom (at);

    return step > 0.0f ? at * (density / step) : at;
}

void QvDeviceLayer::draw (Graphics& g, const Component& component, Rectangle<int> area, uint64 key,
                          const std::function<void (Graphics&)>& drawLayer)
{
    const auto density = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto origin = devicePosition (component, area.getPosition().toFloat(), density);
    const Point<float> offset (origin.x - std::floor (origin.x), origin.y - std::floor (origin.y));
    const auto width = (int) std::ceil ((float) area.getWidth() * density + offset.x);
    const auto height = (int) std::ceil ((float) area.getHeight() * density + offset.y);

    if (width <= 0 || height <= 0)
        return;

    if (key != pictureKey || density != pictureDensity || offset != pictureOffset
         || picture.getWidth() != width || picture.getHeight() != height)
    {
        pictureKey = key;
        pictureDensity = density;
        pictureOffset = offset;

        if (picture.getWidth() != width || picture.getHeight() != height)
            picture = Image (Image::ARGB, width, height, true);
        else
            picture.clear (picture.getBounds());

        Graphics layer (picture);
        layer.addTransform (AffineTransform::translation ((float) -area.getX(), (float) -area.getY())
                                .scaled (density)
                                .translated (offset));
        drawLayer (layer);
    }

    // Picture pixel (0, 0) is the whole screen pixel at the top left of the area.
    Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (Graphics::lowResamplingQuality);
    g.drawImageTransformed (picture, AffineTransform::translation (-offset.x, -offset.y)
                                         .scaled (1.0f / density)
                                         .translated ((float) area.getX(), (float) area.getY()));
}

void QvDeviceLayer::reset()
{
    picture = {};
    pictureKey = 0;
    pictureDensity = 0.0f;
    pictureOffset = {};
}

} // namespace juce
