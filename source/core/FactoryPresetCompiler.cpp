// Build tool: turns the factory preset table into the value tree the plug-in
// embeds, written as a C++ source file. Any mistake in the table stops the build
// with the line it is on.
//
// Usage: qv_factory_preset_compiler <table> <output.cpp>

#include "core/HRNqHostState.h"

#include <iostream>

using namespace ParamData;

namespace
{
// A name passes only if createLegalFileName leaves it unchanged, so "A/B", which would become
// "AB", is refused rather than silently renamed. The test covers folder names as well as preset
// names. A leading dot is refused separately, because such files are hidden on Unix-like systems.
bool isUsableName (const juce::String& name)
{
    return name.isNotEmpty() && ! name.startsWithChar ('.') && juce::File::createLegalFileName (name) == name;
}

// The match is exact, including upper and lower case. The result -1 must be caught before it is
// used as an index.
int findParam (const juce::String& name)
{
    for (int id = 0; id < numParams; ++id)
        if (name == paramName[id])
            return id;

    return -1;
}

/** The knob detents a position must sit on to mean the same with and without quantising. */
bool isOnDetent (int id, double value)
{
    // The knob tables hold positions in tenths, so 2.5 is looked up as 25. A second decimal cannot
    // match: 2.55 gives 25.5, half a step from any whole number. The small tolerance only absorbs
    // binary rounding of decimals.
    const auto percent = juce::roundToInt (value * 10.0);

    // This applies to every continuous parameter, including those without a table below, so none
    // can be written finer than 0.1.
    if (std::abs (percent - value * 10.0) > 1e-9)
        return false;

    auto contains = [percent] (const int* table, int size) { return std::find (table, table + size, percent) != table + size; };

    switch (id)
    {
        case loBoost: case loCut: case hiBoostCurve: case hiBoost:  return contains (knobTableA, 17);
        case hiCut:                                                 return contains (knobTableB, 17);
        default:                                                    return true;
    }
}

/** The physical value of a setting's text, or an error message. */
std::optional<float> parseValue (int id, const juce::String& text, juce::String& error)
{
    if (paramKinds[id] != continuousParam)
    {
        // A choice is stored as its position in the list of texts, so reordering that list changes
        // what the compiled number means.
        const auto index = getChoiceTexts (id).indexOf (text);

        if (index < 0)
            error = "\"" + text + "\" is no choice of " + paramName[id];
        else
            return (float) index;

        return {};
    }

    const auto value = text.getDoubleValue();

    // The order matters for the message: text that is not numeric has already been converted
    // above, but that value is not looked at until this test has passed.
    if (text.isEmpty() || ! text.containsOnly ("0123456789.-"))
        error = "\"" + text + "\" is no number";
    else if (value < paramMinimum[id] || value > paramMaximum[id])
        error = juce::String (paramName[id]) + " " + text + " is out of range";
    else if (! isOnDetent (id, value))
        error = juce::String (paramName[id]) + " " + text + " is between two knob detents";
    else
        return (float) value;

    return {};
}

/** One preset line, or an error message. */
juce::ValueTree compilePreset (const juce::String& line, const juce::String& folder, juce::String& error)
{
    auto fields = juce::StringArray::fromTokens (line, "|", "");
    fields.trim();

    const auto name = fields[0];

    if (! isUsableName (name))
    {
        error = "\"" + name + "\" cannot be a file name";
        return {};
    }

    // Starting from the defaults lets a line name only the settings that differ from them.
    float values[numParams];
    std::copy (std::begin (snapshotRowDefaults), std::end (snapshotRowDefaults), values);
    bool named[numParams] {};

    for (int f = 1; f < fields.size(); ++f)
    {
        const auto setting = fields[f];
        // Parameter names may contain spaces, so the split is at the last one: "LO BOOST 2.5"
        // gives the name "LO BOOST" and the text "2.5". A value therefore cannot contain a space
        // itself.
        const auto id = findParam (setting.upToLastOccurrenceOf (" ", false, false).trim());

        if (id < 0 || id == snapshot)
            error = "\"" + setting + "\" names no parameter a preset sets";
        else if (named[id])
            error = juce::String (paramName[id]) + " is set twice";

        // Leaving here keeps an unknown id of -1 from indexing the arrays below.
        if (error.isNotEmpty())
            return {};

        named[id] = true;
        const auto value = parseValue (id, setting.fromLastOccurrenceOf (" ", false, false), error);

        if (! value)
            return {};

        values[id] = *value;
    }

    // A factory preset fills snapshot 1 only and leaves knob quantising off.
    values[snapshot] = 0.0f;
    auto preset = HRNqHostState::createSingleRowTree (values, { { quantizeKnobs, false } });
    preset.setProperty (HRNqHostState::parentPath, folder, nullptr);
    preset.setProperty (HRNqHostState::presetName, name, nullptr);
    return preset;
}

/** The whole collection, or an error message with its line number. */
juce::ValueTree compile (const juce::StringArray& lines, juce::String& error)
{
    juce::ValueTree collection (HRNqHostState::factoryRootType);
    juce::String folder;
    juce::StringArray namesInFolder;

    for (int i = 0; i < lines.size(); ++i)
    {
        const auto text = lines[i].trim();
        // Lines are counted from 1, and main puts the table's path in front, giving the usual
        // path:line: message form that editors can follow.
        auto fail = [&] (const juce::String& message) { error = juce::String (i + 1) + ": " + message; return juce::ValueTree(); };

        if (text.isEmpty() || text.startsWithChar ('#'))
            continue;

        if (text.startsWithChar ('['))
        {
            folder = text.fromFirstOccurrenceOf ("[", false, false).upToLastOccurrenceOf ("]", false, false).trim();

            if (! text.endsWithChar (']') || ! isUsableName (folder))
                return fail ("a folder is written [Name], with a name that can be a folder's");

            // Names need to be unique within a folder only, so two folders may hold presets of the
            // same name.
            namesInFolder.clear();
            continue;
        }

        if (folder.isEmpty())
            return fail ("a preset before the first [Folder]");

        juce::String message;
        auto preset = compilePreset (text, folder, message);

        if (message.isNotEmpty())
            return fail (message);

        const auto name = preset[HRNqHostState::presetName].toString();

        // Case is ignored because "Warm" and "warm" would be the same file on a case-insensitive
        // file system.
        if (namesInFolder.contains (name, true))
            return fail ("\"" + name + "\" appears twice in [" + folder + "]");

        namesInFolder.add (name);
        collection.appendChild (preset, nullptr);
    }

    return collection;
}

juce::String toSource (const juce::MemoryBlock& bytes)
{
    juce::String source;
    // The generated source includes the header for its extern declarations. Without them, const
    // objects at namespace scope would be local to that source file and the linker would not find
    // them.
    source << "// Made at build time from FactoryPresets.txt; edit the table, not this file.\n"
           << "#include \"core/FactoryPresetData.h\"\n\n"
           << "namespace FactoryPresetData\n{\n"
           << "const size_t treeSize = " << (int) bytes.getSize() << ";\n"
           << "const unsigned char tree[] = {";

    for (size_t i = 0; i < bytes.getSize(); ++i)
        source << (i % 20 == 0 ? "\n    " : " ") << (int) static_cast<const juce::uint8*> (bytes.getData())[i] << ",";

    source << "\n};\n}\n";
    return source;
}
} // namespace

// The exit code is 2 for wrong usage and 1 for a bad table or a failed write. The output is
// written last, so a mistake in the table leaves an earlier output file as it was.
int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: qv_factory_preset_compiler <table> <output.cpp>\n";
        return 2;
    }

    const juce::File table (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    juce::StringArray lines;
    table.readLines (lines);

    juce::String error;
    const auto collection = compile (lines, error);

    // The error text is the signal of failure, since a table holding only remarks gives a valid
    // but empty collection.
    if (error.isNotEmpty())
    {
        std::cerr << table.getFullPathName() << ":" << error << "\n";
        return 1;
    }

    juce::MemoryOutputStream stream;
    collection.writeToStream (stream);

    if (! output.replaceWithText (toSource (stream.getMemoryBlock())))
    {
        std::cerr << output.getFullPathName() << ": cannot be written\n";
        return 1;
    }

    return 0;
}
