/*******************************************************************************
 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 qv_core
  vendor:             quorvane
  version:            1.0.6
  name:               Quorvane plug-in core
  description:        Plug-in instance base, parameter registry, host parameters, commands, editor base, formatted text, typed-value parsing, safe reading of value trees from outside and a wake-up event the audio thread may signal
  license:            Proprietary
  minimumCppStandard: 17

  dependencies:       juce_audio_processors

 END_JUCE_MODULE_DECLARATION
*******************************************************************************/

#pragma once
#define QV_CORE_H_INCLUDED

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_set>

#include "misc/qv_ListenerCalls.h"
#include "threads/qv_MessageThreadHandOff.h"
#include "threads/qv_WakeEvent.h"
#include "misc/qv_ValueTreeReader.h"
#include "params/qv_ParamsManager.h"
#include "params/qv_ThreadBarierNonAutomatableParameter.h"
#include "params/qv_DawParameter.h"
#include "params/qv_DawParameterChoice.h"
#include "commands/qv_Command.h"
#include "commands/qv_CommandManager.h"
#include "processor/qv_PluginInstance.h"
#include "editor/qv_PluginEditor.h"
#include "text/qv_FormattedNumber.h"
#include "text/qv_FormattedText.h"
