/*
 * Builds and copies the entries of the analyser's list of buffer sets, which are held by value in
 * a vector and copied whole when the engine takes over a layout.
 */
namespace juce
{

QvFftBufferSetLayout::BufferLayout::BufferLayout (bool isInputSet, int channels, bool isActive) noexcept
    : isInput (isInputSet), numChannels (channels), active (isActive)
{
}

QvFftBufferSetLayout::BufferLayout::BufferLayout (const BufferLayout& other) noexcept
    : isInput (other.isInput), numChannels (other.numChannels), active (other.active.load())
{
}

QvFftBufferSetLayout::BufferLayout& QvFftBufferSetLayout::BufferLayout::operator= (const BufferLayout& other) noexcept
{
    isInput = other.isInput;
    numChannels = other.numChannels;
    // An atomic cannot be assigned from another, so the flag's value is loaded and then stored.
    active = other.active.load();
    return *this;
}

void QvFftBufferSetLayout::appendLayout (bool isInput, int numChannels, bool active)
{
    layouts.emplace_back (isInput, numChannels, active);
}

} // namespace juce
