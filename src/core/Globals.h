#pragma once
// The shared helpers of the whole program (module Globals) that need no receiver, by topic.
// The parts that work on the current receiver or the channel lists live in those layers:
// receiver/GlobalsPrograms.h, receiver/GlobalsIptv.h, receiver/GlobalsRemote.h,
// receiver/GlobalsTelnet.h, channels/GlobalsChannels.h, receiver/GlobalsPicons.h.
#include "core/GlobalsDialogs.h"
#include "core/GlobalsFiles.h"
#include "core/GlobalsFilters.h"
#include "core/GlobalsLog.h"
#include "core/GlobalsParse.h"
#include "core/GlobalsState.h"
#include "core/GlobalsStrings.h"
#include "core/GlobalsTime.h"
#include "core/GlobalsWeb.h"
#include "core/GlobalsWindows.h"
