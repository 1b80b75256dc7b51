namespace juce
{
namespace qv_path_helpers
{
    /** Appends the glyph outlines of one line of text, fitted into area, to path.

        The text is laid out on a single line with the framework's fitted-text
        rules (a line that is too long is squeezed, then cut, never wrapped).
        What path held before is kept, so several texts and shapes can be cached
        in one path and filled in one go. An empty text adds nothing.
    */
    void addTextToPath (Path& path, const Font& font, const String& text,
                        const Rectangle<float>& area, Justification justification);
} // namespace qv_path_helpers
} // namespace juce
