namespace juce
{

/**
    Reads a value tree from bytes that come from outside: a host's state chunk or
    a preset file.

    The framework's reader trusts the counts inside the stream. A damaged count
    makes it reserve gigabytes or loop for minutes, deep nesting exhausts the
    stack, and a truncated stream still yields part of a tree. This reader first
    walks the bytes the way the framework's reader would, checking every count
    against the bytes that are left and against limits on nesting and size, and
    hands them to the framework's reader only when they hold one complete tree in
    exactly the form the framework writes.
*/
class QvValueTreeReader
{
public:
    /** What a tree from outside may hold at most. */
    struct Limits
    {
        int maxDepth = 16;              ///< nesting of trees and of arrays inside values
        int maxElements = 1 << 17;      ///< trees, properties and array items together
    };

    /** The number of bytes taken by the tree at the start of the data, or 0 when
        they do not hold one complete, well-formed tree within the limits. */
    static size_t measureTree (const void* data, size_t numBytes, Limits limits);

    /** The tree at the start of the data, or an invalid tree when measureTree
        finds none. Bytes after the tree are ignored. */
    static ValueTree readFromData (const void* data, size_t numBytes, Limits limits);

    /** readFromData with the default limits. */
    static ValueTree readFromData (const void* data, size_t numBytes);
};

} // namespace juce
