#pragma once
// The shared helpers of the whole program (module Globals), by topic.
#include "core/GlobalsDialogs.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsFilters.h"
#include "core/GlobalsLog.h"
#include "core/GlobalsParse.h"
#include "core/GlobalsPrograms.h"
#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "core/GlobalsTime.h"
#include "core/GlobalsWindows.h"
