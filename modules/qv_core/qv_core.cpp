#include "qv_core.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "threads/qv_MessageThreadHandOff.cpp"
#include "threads/qv_WakeEvent.cpp"
#include "misc/qv_ValueTreeReader.cpp"
#include "params/qv_ParamsManager.cpp"
#include "params/qv_ThreadBarierNonAutomatableParameter.cpp"
#include "params/qv_DawParameter.cpp"
#include "params/qv_DawParameterChoice.cpp"
#include "commands/qv_CommandManager.cpp"
#include "processor/qv_PluginInstance.cpp"
#include "editor/qv_PluginEditor.cpp"
#include "text/qv_FormattedNumber.cpp"
#include "text/qv_FormattedText.cpp"
