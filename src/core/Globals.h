#pragma once
// The shared helpers of the whole program (module Globals), by topic.
#include "core/GlobalsDialogs.h"
#include "core/GlobalsLog.h"
#include "core/GlobalsParse.h"
#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "core/GlobalsTime.h"
