#pragma once

#include "core/ParamData.h"

class HRNqParamsManager;

/**
    The 32 snapshots (complete rows of the 19 automatable values, physical units)
    and the clipboard row. The current row always takes every change, so it is
    the live setting; column 12 holds the last "SNAPSHOT" value in every row.

    The registry owns it on the message thread. Because the host state may be
    written from any thread, the registry changes the snapshot rows and the
    current row only under its saved-state lock; message-thread code reads them
    without it.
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
