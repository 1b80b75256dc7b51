/*
 * Lays the text out as positioned glyphs, then appends their outlines to the caller's path.
 */
namespace juce
{
namespace qv_path_helpers
{

void addTextToPath (Path& path, const Font& font, const String& text,
                    const Rectangle<float>& area, Justification justification)
{
    if (text.isEmpty())
        return;

    GlyphArrangement glyphs;
    // A minimum scale of 0 selects the framework's default squeeze limit.
    glyphs.addFittedText (font, text, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                          justification, 1, 0.0f);

    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        Path outline;
        glyphs.getGlyph (i).createPath (outline);
        path.addPath (outline);
    }
}

} // namespace qv_path_helpers
} // namespace juce
