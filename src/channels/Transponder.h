#pragma once
// TransponderClass belongs to the receiver module; the channel database makes and reads it.
#include "receiver/TransponderClass.h"
