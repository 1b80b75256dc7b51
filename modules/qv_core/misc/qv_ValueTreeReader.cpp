/*
 * Checks the bytes of a binary value tree before the framework parses them. One recursive pass
 * moves a cursor forward over names, values and child trees, and a failed check at any level ends
 * the whole walk. The cursor, the bytes left and the element budget are shared by every level of
 * the recursion, while the depth is passed down as an argument. Reading measures the tree first
 * and then gives the framework just the measured bytes, so a refused stream yields an invalid
 * tree.
 */
namespace juce
{

namespace
{
    /** Walks one value-tree stream in the framework's binary format without building anything. */
    class ValueTreeStreamWalker
    {
    public:
        ValueTreeStreamWalker (const void* data, size_t numBytes, QvValueTreeReader::Limits l)
            : position (static_cast<const uint8*> (data)), left (numBytes), limits (l), elementsLeft (l.maxElements)
        {
        }

        bool walkTree (int depth)
        {
            if (! enter (depth))
                return false;

            std::string_view type;

            if (! readName (type))
                return false;

            int numProperties = 0;

            if (! readCount (numProperties))
                return false;

            // The views point into the input bytes, so looking for repeats copies no text. The set
            // belongs to one tree, so a child may use the same property names as its parent.
            std::unordered_set<std::string_view> names;

            for (int i = 0; i < numProperties; ++i)
            {
                std::string_view name;

                // The framework writes each name once; a repeat means damaged data.
                if (! readName (name) || ! names.insert (name).second || ! walkValue (depth + 1))
                    return false;
            }

            int numChildren = 0;

            if (! readCount (numChildren))
                return false;

            for (int i = 0; i < numChildren; ++i)
                if (! walkTree (depth + 1))
                    return false;

            return true;
        }

        size_t bytesLeft() const noexcept { return left; }

    private:
        // The markers of the framework's variant stream format.
        enum Marker : uint8 { intMarker = 1, trueMarker, falseMarker, doubleMarker, stringMarker,
                              int64Marker, arrayMarker, binaryMarker, undefinedMarker };

        bool enter (int depth) noexcept
        {
            // One element is spent per tree and per value and is not given back on the way out, so
            // many small siblings use up the budget just as one long list does.
            return depth <= limits.maxDepth && --elementsLeft >= 0;
        }

        bool skip (size_t n) noexcept
        {
            if (n > left)
                return false;

            position += n;
            left -= n;
            return true;
        }

        bool readByte (uint8& b) noexcept
        {
            if (left == 0)
                return false;

            b = *position;
            return skip (1);
        }

        /** A count of properties, children or array items: no more than could follow. */
        bool readCount (int& result) noexcept
        {
            // Each item spends an element when it is entered, so a count above the remaining
            // budget could not be walked to its end and is refused before the loop starts.
            return readCompressedInt (result) && result <= elementsLeft;
        }

        /** A compressed int as the framework writes counts and sizes: never negative,
            never more than the bytes that are left. */
        bool readCompressedInt (int& result) noexcept
        {
            uint8 sizeByte = 0;

            if (! readByte (sizeByte))
                return false;

            // The low seven bits tell how many value bytes follow, and the top bit marks a
            // negative number. The bytes 02 2C 01 announce two bytes, least significant first:
            // 0x2C + 0x0100 = 300.
            const int numBytes = sizeByte & 0x7f;

            if ((sizeByte & 0x80) != 0 || numBytes > 4 || (size_t) numBytes > left)
                return false;

            uint32 value = 0;

            for (int i = 0; i < numBytes; ++i)
                value |= (uint32) position[i] << (8 * i);

            skip ((size_t) numBytes);

            // The cursor is already past the count here, so the value is held against the bytes
            // that follow it. A counted item takes at least one byte, which is why the bound suits
            // counts as well as sizes.
            if (value > (uint32) std::numeric_limits<int>::max() || value > left)
                return false;

            result = (int) value;
            return true;
        }

        /** A non-empty, zero-terminated UTF-8 name: a tree's type or a property's name. */
        bool readName (std::string_view& name) noexcept
        {
            const auto* end = static_cast<const uint8*> (std::memchr (position, 0, left));

            if (end == nullptr || end == position)
                return false;

            const auto length = (size_t) (end - position);

            if (! CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (position), (int) length))
                return false;

            name = std::string_view (reinterpret_cast<const char*> (position), length);
            return skip (length + 1);
        }

        bool walkValue (int depth)
        {
            if (! enter (depth))
                return false;

            int numBytes = 0;

            if (! readCompressedInt (numBytes))
                return false;

            if (numBytes == 0)
                return true;    // void

            uint8 marker = 0;

            if (! readByte (marker))
                return false;

            // The stored size includes the marker byte: an int is written with size 5, one byte of
            // marker and four of value.
            const auto payload = (size_t) numBytes - 1;

            switch (marker)
            {
                case intMarker:         return payload == 4 && skip (4);
                case int64Marker:
                case doubleMarker:      return payload == 8 && skip (8);
                case trueMarker:
                case falseMarker:
                case undefinedMarker:   return payload == 0;
                case binaryMarker:      return skip (payload);

                case stringMarker:
                {
                    // UTF-8 text followed by its terminating zero and nothing else.
                    if (payload == 0 || payload > left || position[payload - 1] != 0)
                        return false;

                    const auto* text = reinterpret_cast<const char*> (position);

                    if (std::memchr (text, 0, payload - 1) != nullptr
                         || ! CharPointer_UTF8::isValidString (text, (int) payload - 1))
                        return false;

                    return skip (payload);
                }

                case arrayMarker:
                {
                    const auto leftBefore = left;
                    int numItems = 0;

                    if (! readCount (numItems))
                        return false;

                    for (int i = 0; i < numItems; ++i)
                        if (! walkValue (depth + 1))
                            return false;

                    // The items must fill the declared size exactly. An array of two voids has the
                    // payload 01 02 00 00, a two-byte count and one zero byte per item, so its
                    // stored size is 5 and four bytes must be used here.
                    return leftBefore - left == payload;
                }

                default:
                    return false;
            }
        }

        const uint8* position;
        size_t left;
        const QvValueTreeReader::Limits limits;
        int elementsLeft;
    };
}

size_t QvValueTreeReader::measureTree (const void* data, size_t numBytes, Limits limits)
{
    if (data == nullptr || numBytes == 0)
        return 0;

    ValueTreeStreamWalker walker (data, numBytes, limits);

    // The root is level 1 and its values and children are level 2, so with a maxDepth of 16 a tree
    // on level 16 passes only when it has neither.
    if (! walker.walkTree (1))
        return 0;

    return numBytes - walker.bytesLeft();
}

ValueTree QvValueTreeReader::readFromData (const void* data, size_t numBytes, Limits limits)
{
    const auto size = measureTree (data, numBytes, limits);

    if (size == 0)
        return {};

    return ValueTree::readFromData (data, size);
}

ValueTree QvValueTreeReader::readFromData (const void* data, size_t numBytes)
{
    return readFromData (data, numBytes, Limits());
}

} // namespace juce
