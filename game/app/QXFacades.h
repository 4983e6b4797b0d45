// All three bridge facades and the analytics event names in one include.
#pragma once

#include "game/app/QXAD.h"
#include "game/app/QXAnalyticsEvents.h"
#include "game/app/QXSharers.h"
#include "game/app/QXSpread.h"
