#pragma once

#include <cstddef>

/** The factory presets as one value tree in the framework's binary format, made
    at build time from FactoryPresets.txt. */
namespace FactoryPresetData
{
extern const unsigned char tree[];
extern const size_t treeSize;
}
