#pragma once

#include "core/ParamData.h"

class HRNqParamsManager;

/**
    The 32 snapshots (complete rows of the 19 automatable values, physical units)
    and the clipboard row. The current row always takes every change, so it is
    the live setting; column 12 holds the last "SNAPSHOT" value in every row.
*/
struct HRNqPresetManager
{
    explicit HRNqPresetManager (HRNqParamsManager* registry) : owner (registry) {}

    HRNqParamsManager* owner;
    float clipboard[ParamData::numParams] {};
    float snapshots[ParamData::numSnapshots][ParamData::numParams] {};
    bool clipboardValid = false;
    int currentSnapshot = 0;
};
