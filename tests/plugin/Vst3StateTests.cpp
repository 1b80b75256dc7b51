#include "HostedPlugin.h"
#include "HostState.h"

#include <random>

// Host state as a host sees it: the chunk the bundle hands out and takes back,
// inside what JUCE's VST3 hosting stores. The tree format is written out here by
// hand, as any other reader of the stored data would know it.
namespace
{
constexpr int numParams = 19, numSnapshots = 32, snapshotId = 12;

// Range of every automatable id; choices hold whole indexes.
const float lowest[numParams]  = { 0, 0, 0, 0, 0, 0, 0, 0, 0, -8, 20, 0, 0, 0, 1000, 0, 0, 0, -10 };
const float highest[numParams] = { 1, 10, 10, 3, 10, 10, 9, 10, 2, 8, 250, 1, 31, 1, 20000, 1, 1, 100, 10 };
const bool isChoice[numParams] = { true, false, false, true, false, false, true, false, true, false,
                                   false, true, true, true, false, true, true, false, false };

/** A value for every cell, different from row to row and from the defaults. */
float cellValue (int row, int id)
{
    if (id == snapshotId)
        return 5.0f;   // snapshot 6 was selected when this was saved

    const auto fraction = (float) ((row * 7 + id * 3) % 11) / 10.0f;
    const auto v = lowest[id] + fraction * (highest[id] - lowest[id]);
    return isChoice[id] ? std::round (v) : v;
}

/** Settings the state brings back, as (id, value). */
std::vector<std::pair<int, juce::var>> savedSettings()
{
    return { { 1, (juce::int64) 5551234 }, { 2, false }, { 3, 1.5 }, { 4, true }, { 14, false }, { 22, false },
             { 25, 10 }, { 26, 0.25 }, { 27, -3.0 }, { 28, -60.0 }, { 29, true }, { 30, true }, { 31, 0 },
             { 32, 2 }, { 39, true }, { 40, false }, { 47, true }, { 55, "/presets/Mastering/Gentle Air.qvrp" } };
}

juce::ValueTree makeState (const char* rootType = "HRNq_QV_1_0_6_BUILD")
{
    juce::ValueTree root ((juce::Identifier (rootType)));

    for (int row = 0; row < numSnapshots; ++row)
    {
        juce::ValueTree snapshot ("SNAPSHOT");
        snapshot.setProperty ("SNAP_NO", row, nullptr);

        for (int id = 0; id < numParams; ++id)
        {
            juce::ValueTree param ("PARAM");
            param.setProperty ("NAME", "P" + juce::String (id), nullptr);
            param.setProperty ("PARAM_ID", id, nullptr);
            param.setProperty ("VALUE", (double) cellValue (row, id), nullptr);
            snapshot.appendChild (param, nullptr);
        }

        root.appendChild (snapshot, nullptr);
    }

    juce::ValueTree settings ("SETTINGS");

    for (auto& [id, value] : savedSettings())
    {
        juce::ValueTree setting ("NA_PARAM");
        setting.setProperty ("PARAM_ID", id, nullptr);
        setting.setProperty ("VALUE", value, nullptr);
        settings.appendChild (setting, nullptr);
    }

    root.appendChild (settings, nullptr);
    return root;
}

juce::MemoryBlock bytesOf (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

using qvtest::componentChunk;
using qvtest::setComponentChunk;

/** The plug-in's tree in a component chunk; JUCE's own data follows it. */
juce::ValueTree treeIn (const juce::MemoryBlock& chunk)
{
    return juce::ValueTree::readFromData (chunk.getData(), chunk.getSize());
}

float cell (const juce::ValueTree& state, int row, int id)
{
    return (float) (double) state.getChild (row).getChild (id)["VALUE"];
}

juce::var setting (const juce::ValueTree& state, int id)
{
    for (const auto& s : state.getChildWithName ("SETTINGS"))
        if ((int) s["PARAM_ID"] == id)
            return s["VALUE"];

    return {};
}

void expectRowsOf (const juce::ValueTree& state, const juce::String& what)
{
    ASSERT_EQ (state.getNumChildren(), numSnapshots + 1) << what;

    for (int row = 0; row < numSnapshots; ++row)
        for (int id = 0; id < numParams; ++id)
            ASSERT_EQ (cell (state, row, id), cellValue (row, id)) << what << ": row " << row << " id " << id;
}

TEST_F (HostedPlugin, AProjectSavedAndReopenedRestoresEverySnapshotAndSetting)
{
    setComponentChunk (*instance, bytesOf (makeState()));

    const auto saved = treeIn (componentChunk (*instance));
    ASSERT_EQ (saved.getType().toString(), "HRNq_QV_1_0_6_BUILD");
    expectRowsOf (saved, "saved");

    for (auto& [id, value] : savedSettings())
        EXPECT_EQ (setting (saved, id), value) << "setting " << id;

    // The host sees the selected snapshot's values on its parameters.
    const auto& params = instance->getParameters();
    auto shows = [] (juce::AudioProcessorParameter* p, const juce::String& text) { return p->getText (p->getValue(), 100) == text; };
    EXPECT_TRUE (eventually ([&] { return shows (params[snapshotId], "6"); }));
    EXPECT_EQ (params[9]->getText (params[9]->getValue(), 100), juce::String (std::round (cellValue (5, 9)), 2));
    EXPECT_EQ (params[3]->getText (params[3]->getValue(), 100), juce::StringArray ({ "20", "30", "60", "100" })[(int) cellValue (5, 3)]);

    // The whole host state, as the host keeps it, opens a new instance the same way.
    juce::MemoryBlock hostState;
    instance->getStateInformation (hostState);

    auto reopened = createInstance();
    ASSERT_NE (reopened, nullptr);
    reopened->setStateInformation (hostState.getData(), (int) hostState.getSize());

    EXPECT_TRUE (treeIn (componentChunk (*reopened)).isEquivalentTo (saved));

    for (int id = 0; id < numParams; ++id)
        EXPECT_TRUE (eventually ([&] { return reopened->getParameters()[id]->getValue() == params[id]->getValue(); })) << id;
}

TEST_F (HostedPlugin, StatesOfTheOlderBuildLoad)
{
    setComponentChunk (*instance, bytesOf (makeState ("HRNq_QV_0_9_0_BUILD")));
    expectRowsOf (treeIn (componentChunk (*instance)), "older build");
}

TEST_F (HostedPlugin, MalformedChunksChangeNothingOrOnlyWhatTheyMayChange)
{
    setComponentChunk (*instance, bytesOf (makeState()));
    const auto good = bytesOf (makeState());

    auto withParam = [] (std::function<void (juce::ValueTree&)> change)
    {
        auto state = makeState();
        auto param = state.getChild (5).getChild (9);   // snapshot 6's GAIN
        change (param);
        return bytesOf (state);
    };

    std::mt19937 random (99);
    juce::MemoryBlock noise (3000);

    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = (char) random();

    struct Case { const char* what; juce::MemoryBlock chunk; float expectedGain; };   // NaN: nothing changes

    const auto unchanged = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        { "truncated",            juce::MemoryBlock (good.getData(), good.getSize() / 2),             unchanged },
        { "random bytes",         noise,                                                              unchanged },
        { "wrong root",           bytesOf (juce::ValueTree ("SOMETHING_ELSE")),                       unchanged },
        { "PARAM without VALUE",  withParam ([] (auto& p) { p.removeProperty ("VALUE", nullptr); }),  0.0f },    // default of position 9
        { "GAIN far too high",    withParam ([] (auto& p) { p.setProperty ("VALUE", 300.0, nullptr); }), 8.0f },
        { "GAIN not a number",    withParam ([] (auto& p) { p.setProperty ("VALUE", std::nan (""), nullptr); }), unchanged },
    };

    for (const auto& c : cases)
    {
        setComponentChunk (*instance, bytesOf (makeState()));
        ASSERT_TRUE (qvtest::waitForStateToSettle (*instance)) << c.what;
        const auto before = treeIn (componentChunk (*instance));

        setComponentChunk (*instance, c.chunk);
        const auto after = treeIn (componentChunk (*instance));

        if (std::isnan (c.expectedGain))
        {
            EXPECT_TRUE (after.isEquivalentTo (before)) << c.what;
            continue;
        }

        EXPECT_EQ (cell (after, 5, 9), c.expectedGain) << c.what;
        EXPECT_EQ (cell (after, 5, 10), cellValue (5, 10)) << c.what;
    }

    // A setting the analyser would divide by, or loop on, comes back in range.
    auto zoom = makeState();
    auto settings = zoom.getChildWithName ("SETTINGS");
    settings.getChild (9).setProperty ("VALUE", 0.0, nullptr);
    ASSERT_EQ ((int) settings.getChild (9)["PARAM_ID"], 28);
    setComponentChunk (*instance, bytesOf (zoom));
    EXPECT_EQ ((double) setting (treeIn (componentChunk (*instance)), 28), -30.0);
}

TEST_F (HostedPlugin, DamagedFrameworkDataAtTheEndOfAChunkNeverCrashes)
{
    // The bundle's own chunk: the plug-in's tree, then JUCE's private data, its
    // size as 8 bytes and the text "JUCEPrivateData".
    setComponentChunk (*instance, bytesOf (makeState()));
    const auto chunk = componentChunk (*instance);
    const auto treeSize = bytesOf (treeIn (chunk)).getSize();
    ASSERT_GT (chunk.getSize(), treeSize + 8 + 15);
    const auto sizeField = chunk.getSize() - 15 - 8;

    auto expectLoadedOrUntouched = [&] (const juce::MemoryBlock& damaged, const juce::String& what)
    {
        setComponentChunk (*instance, bytesOf (makeState ("HRNq_QV_0_9_0_BUILD")));   // a known state first
        setComponentChunk (*instance, damaged);
        const auto after = treeIn (componentChunk (*instance));
        expectRowsOf (after, what);
    };

    auto withSize = [&] (juce::uint64 size)
    {
        auto damaged = chunk;
        for (int i = 0; i < 8; ++i)
            damaged[sizeField + (size_t) i] = (char) ((size >> (8 * i)) & 0xff);
        return damaged;
    };

    for (auto size : { ~(juce::uint64) 0, (juce::uint64) chunk.getSize(), (juce::uint64) chunk.getSize() - 23,
                       (juce::uint64) 0x7fffffff, (juce::uint64) 1 << 40 })
        expectLoadedOrUntouched (withSize (size), "private size " + juce::String ((juce::int64) size));

    std::mt19937 random (2024);
    const auto tailStart = treeSize;

    for (int trial = 0; trial < 200; ++trial)
    {
        auto damaged = chunk;

        for (int flips = 1 + (int) (random() % 4); flips > 0; --flips)
            damaged[tailStart + random() % (chunk.getSize() - tailStart)] = (char) random();

        // The plug-in's tree is intact, so it either loads in full or, when the
        // damaged size cuts into it, changes nothing.
        setComponentChunk (*instance, bytesOf (makeState()));
        setComponentChunk (*instance, damaged);
        expectRowsOf (treeIn (componentChunk (*instance)), "trial " + juce::String (trial));
    }
}
} // namespace
