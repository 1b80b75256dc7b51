/*
 * Holds QvValueTreeReader to the framework's ValueTree stream format: what the framework writes
 * must be accepted and measured to the byte, and what the reader accepts must be what the
 * framework reads. The data comes either from sampleTree, serialised by bytesOf, or from Stream,
 * which assembles the format piece by piece so that one detail can be wrong. A measured size of 0
 * means refusal; otherwise it is the length of the tree without the bytes after it.
 */
#include <gtest/gtest.h>

#include <qv_core/qv_core.h>

#include <random>

namespace
{
using juce::QvValueTreeReader;

juce::MemoryBlock bytesOf (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

/** A tree with every kind of value the framework streams. */
juce::ValueTree sampleTree()
{
    juce::ValueTree root ("ROOT");
    root.setProperty ("int", 42, nullptr);
    // The cast applies before the shift, so 1 is already 64 bits wide; shifting a 32-bit int by 40
    // would be undefined.
    root.setProperty ("int64", (juce::int64) 1 << 40, nullptr);
    root.setProperty ("double", -90.5, nullptr);
    root.setProperty ("yes", true, nullptr);
    root.setProperty ("no", false, nullptr);
    // The literal is split because a hex escape swallows every hex digit after it: joined, the e
    // would become part of the last escape.
    root.setProperty ("text", juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc\xc3\x9f" "e")), nullptr);
    root.setProperty ("nothing", juce::var(), nullptr);
    root.setProperty ("blob", juce::var (juce::MemoryBlock ("abc", 3)), nullptr);

    juce::Array<juce::var> inner { 1.0, 2.0 };
    root.setProperty ("array", juce::Array<juce::var> { 1, "two", juce::var (inner) }, nullptr);

    for (int i = 0; i < 3; ++i)
    {
        juce::ValueTree child ("CHILD");
        child.setProperty ("index", i, nullptr);
        child.appendChild (juce::ValueTree ("GRANDCHILD"), nullptr);
        root.appendChild (child, nullptr);
    }

    return root;
}

TEST (ValueTreeReader, ReadsWhatTheFrameworkWritesAndIgnoresTrailingBytes)
{
    const auto tree = sampleTree();
    auto data = bytesOf (tree);
    const auto size = data.getSize();

    EXPECT_EQ (QvValueTreeReader::measureTree (data.getData(), size, {}), size);
    EXPECT_TRUE (QvValueTreeReader::readFromData (data.getData(), size).isEquivalentTo (tree));

    data.append ("\x01\x02 trailing", 10);
    EXPECT_EQ (QvValueTreeReader::measureTree (data.getData(), data.getSize(), {}), size);
    EXPECT_TRUE (QvValueTreeReader::readFromData (data.getData(), data.getSize()).isEquivalentTo (tree));
}

TEST (ValueTreeReader, EveryTruncationIsRefused)
{
    // The framework's own reader returns part of the tree for most of these.
    const auto data = bytesOf (sampleTree());

    // n stops one short of the full size, so even the longest prefix lacks a byte: the child count
    // of the last GRANDCHILD.
    for (size_t n = 0; n < data.getSize(); ++n)
        ASSERT_FALSE (QvValueTreeReader::readFromData (data.getData(), n).isValid()) << n;

    EXPECT_FALSE (QvValueTreeReader::readFromData (nullptr, 100).isValid());
}

/** Bytes built by hand, for streams the framework never writes. */
struct Stream
{
    Stream& name (const char* s)          { out.write (s, strlen (s) + 1); return *this; }
    Stream& count (int n)                 { out.writeCompressedInt (n); return *this; }
    Stream& raw (std::initializer_list<int> bytes)
    {
        for (auto b : bytes)
            out.writeByte ((char) b);

        return *this;
    }

    juce::MemoryOutputStream out;
};

TEST (ValueTreeReader, DamagedStreamsAreRefusedWithoutReservingOrRecursing)
{
    struct Case { const char* what; std::function<void (Stream&)> build; };

    // Layout: type name, property count, the properties, child count, the children. A property is
    // a name, a size and, unless the size is 0, a marker byte with its data. A count is a length
    // byte followed by that many bytes, low byte first, and the top bit of the length byte marks a
    // negative number. So { 0x81, 1 } is -1, and size 3 with marker 1 leaves two bytes for an int
    // that needs four.
    const Case cases[] = {
        { "property count beyond the data",  [] (Stream& s) { s.name ("A").count (0x7fffffff); } },
        { "child count beyond the data",     [] (Stream& s) { s.name ("A").count (0).count (0x40000000).name ("B").count (0).count (0); } },
        { "array item count beyond the data",[] (Stream& s) { s.name ("A").count (1).name ("p").count (6).raw ({ 7 }).count (0x7fffffff).count (0); } },
        { "binary size beyond the data",     [] (Stream& s) { s.name ("A").count (1).name ("p").count (0x7ffffff0).raw ({ 8, 1, 2 }).count (0); } },
        { "negative count",                  [] (Stream& s) { s.name ("A").raw ({ 0x81, 1 }).count (0); } },
        { "five-byte count",                 [] (Stream& s) { s.name ("A").raw ({ 5, 0, 0, 0, 0, 0 }).count (0); } },
        { "unknown value marker",            [] (Stream& s) { s.name ("A").count (1).name ("p").count (2).raw ({ 42, 0 }).count (0); } },
        { "int of the wrong size",           [] (Stream& s) { s.name ("A").count (1).name ("p").count (3).raw ({ 1, 0, 0 }).count (0); } },
        { "string without its zero",         [] (Stream& s) { s.name ("A").count (1).name ("p").count (3).raw ({ 5, 'h', 'i' }).count (0); } },
        { "array size disagreeing",          [] (Stream& s) { s.name ("A").count (1).name ("p").count (9).raw ({ 7 }).count (1).count (0).count (0); } },
        { "name that is not UTF-8",          [] (Stream& s) { s.raw ({ 'A', 0xc3, 0x28, 0 }).count (0).count (0); } },
        { "empty type",                      [] (Stream& s) { s.raw ({ 0 }).count (0).count (0); } },
        { "empty property name",             [] (Stream& s) { s.name ("A").count (1).raw ({ 0 }).count (0).count (0); } },
        { "repeated property name",          [] (Stream& s) { s.name ("A").count (2).name ("p").count (0).name ("p").count (0).count (0); } },
        { "missing child count",             [] (Stream& s) { s.name ("A").count (0); } },
    };

    // The same builder makes a stream that is accepted when nothing is wrong with it.
    Stream good;
    // Size 5 is the marker 1 plus the four bytes of the int 7. Without this accepted stream, a
    // mistake in the builder could pass for a refusal below.
    good.name ("A").count (1).name ("p").count (5).raw ({ 1, 7, 0, 0, 0 }).count (0);
    EXPECT_EQ (QvValueTreeReader::measureTree (good.out.getData(), good.out.getDataSize(), {}), good.out.getDataSize());

    for (const auto& c : cases)
    {
        Stream s;
        c.build (s);
        EXPECT_EQ (QvValueTreeReader::measureTree (s.out.getData(), s.out.getDataSize(), {}), 0u) << c.what;
    }
}

TEST (ValueTreeReader, NestingAndSizeAreLimited)
{
    // Each tree is the only child of the one before, so its bytes simply follow. With depth 3 the
    // child counts written are 1, 1, 0.
    auto nested = [] (int depth)
    {
        Stream s;

        for (int i = 0; i < depth; ++i)
            s.name ("N").count (0).count (i + 1 < depth ? 1 : 0);

        return s.out.getMemoryBlock();
    };

    auto measure = [] (const juce::MemoryBlock& data, QvValueTreeReader::Limits limits)
    {
        return QvValueTreeReader::measureTree (data.getData(), data.getSize(), limits);
    };

    // Deep enough to exhaust the stack of a recursive reader.
    EXPECT_EQ (measure (nested (200000), {}), 0u);

    const auto shallow = nested (16);
    EXPECT_EQ (measure (shallow, {}), shallow.getSize());
    // The 16 levels that the default limits accept are refused when the first limit is 15, however
    // roomy the second, and when the second is 15, one less than the number of trees.
    EXPECT_EQ (measure (shallow, { 15, 1000 }), 0u);
    EXPECT_EQ (measure (shallow, { 16, 15 }), 0u);

    juce::var value (1);

    for (int i = 0; i < 20; ++i)
        value = juce::Array<juce::var> { value };

    juce::ValueTree withArray ("A");
    withArray.setProperty ("p", value, nullptr);
    EXPECT_EQ (measure (bytesOf (withArray), {}), 0u);
}

TEST (ValueTreeReader, WhateverItAcceptsTheFrameworkReadsTheSameWay)
{
    // Damaged copies of a real tree: each one is either refused, or it is exactly
    // the stream of the tree the framework then reads from it.
    const auto original = bytesOf (sampleTree());
    std::mt19937 random (12345);
    int accepted = 0;

    for (int trial = 0; trial < 4000; ++trial)
    {
        auto data = original;
        auto* bytes = static_cast<juce::uint8*> (data.getData());
        const auto flips = 1 + (int) (random() % 3);

        // A position can be drawn twice and a new byte can equal the old one, so a copy may even
        // stay undamaged.
        for (int f = 0; f < flips; ++f)
            bytes[random() % data.getSize()] = (juce::uint8) random();

        const auto size = QvValueTreeReader::measureTree (data.getData(), data.getSize(), {});

        if (size == 0)
            continue;

        ++accepted;
        // Only the measured part is read and compared, since a damaged child count can make the
        // tree end before the data does.
        const auto tree = juce::ValueTree::readFromData (data.getData(), size);
        const auto rewritten = bytesOf (tree);
        ASSERT_EQ (rewritten, juce::MemoryBlock (data.getData(), size)) << trial;
    }

    // Keeps the test from passing with nothing compared, as it would if all 4000 copies were
    // refused.
    EXPECT_GT (accepted, 100);   // damage to values alone keeps the structure
}
} // namespace
