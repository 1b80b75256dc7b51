/*
 * Keeps a drawing as a picture and copies it to the screen until its key or placement changes.
 * draw() finds the area's screen position with devicePosition(), turns it into a size and
 * sub-pixel offset with placementOf(), redraws the picture if needed and hands it to drawPlaced().
 * Only the fraction of the position is kept, so a move by whole screen pixels reuses the picture.
 */
namespace juce
{

Point<float> QvDeviceLayer::devicePosition (const Component& component, Point<float> point, float density)
{
    const auto* top = component.getTopLevelComponent();
    const auto at = top->getLocalPoint (&component, point);
    const auto step = top->getLocalPoint (&component, point + Point<float> (1.0f, 0.0f)).getDistanceFrom (at);

    // density is pixels per component unit and step is top-level units per component unit, so
    // density 4 and step 2 put top-level position 10 at pixel 20. A step of 0 cannot be divided
    // by.
    return step > 0.0f ? at * (density / step) : at;
}

QvDeviceLayer::Placement QvDeviceLayer::placementOf (int width, int height, float density, Point<float> devicePoint)
{
    Placement p;
    p.density = density;
    p.offset = { devicePoint.x - std::floor (devicePoint.x), devicePoint.y - std::floor (devicePoint.y) };
    // The offset adds to the extent: 10 units at density 1.5 starting at pixel 7.25 need 15.25, so
    // 16 pixels.
    p.width = (int) std::ceil ((float) width * density + p.offset.x);
    p.height = (int) std::ceil ((float) height * density + p.offset.y);
    return p;
}

void QvDeviceLayer::drawPlaced (Graphics& g, const Image& image, const Placement& p, Point<int> topLeft)
{
    // Picture pixel (0, 0) is the whole screen pixel at the top left of the area.
    Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (Graphics::lowResamplingQuality);
    g.drawImageTransformed (image, AffineTransform::translation (-p.offset.x, -p.offset.y)
                                       .scaled (1.0f / p.density)
                                       .translated ((float) topLeft.x, (float) topLeft.y));
}

void QvDeviceLayer::draw (Graphics& g, const Component& component, Rectangle<int> area, uint64 key,
                          const std::function<void (Graphics&)>& drawLayer)
{
    const auto density = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto now = placementOf (area.getWidth(), area.getHeight(), density,
                                  devicePosition (component, area.getPosition().toFloat(), density));

    if (now.width <= 0 || now.height <= 0)
        return;

    // Key 0 still makes a first picture, because the default placement has no width and so differs
    // from now.
    if (key != pictureKey || now != placement)
    {
        pictureKey = key;

        if (picture.getWidth() != now.width || picture.getHeight() != now.height)
            picture = Image (Image::ARGB, now.width, now.height, true);
        else
            picture.clear (picture.getBounds());

        placement = now;

        Graphics layer (picture);
        layer.addTransform (AffineTransform::translation ((float) -area.getX(), (float) -area.getY())
                                .followedBy (placement.toPixels()));
        drawLayer (layer);
    }

    drawPlaced (g, picture, placement, area.getPosition());
}

void QvDeviceLayer::reset()
{
    picture = {};
    pictureKey = 0;
    placement = {};
}

} // namespace juce
