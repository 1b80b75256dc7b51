namespace juce
{
    /**
        The edge fades of a view, in pixels: how long each fade is, how wide the
        solid strip between the edge and its fade is, the size of the faded area
        and which edges fade. The view that owns it fills it in when it is
        resized and paints the fades from it.
    */
    struct QvGradientMask
    {
        int bottomFade = 80, topFade = 80, leftFade = 80, rightFade = 80;
        int bottomMargin = 0, topMargin = 0, leftMargin = 0, rightMargin = 0;
        int width = 0, height = 0;
        bool bottomOn = true, topOn = false, leftOn = false, rightOn = false;
    };
} // namespace juce
