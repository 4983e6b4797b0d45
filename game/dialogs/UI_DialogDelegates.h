// Every delegate interface of the game's dialogs, for callers that implement several.
#pragma once

#include "game/dialogs/KWLevelUpDialogDelegate.h"
#include "game/dialogs/UI_CheerfulBalloonDelegate.h"
#include "game/dialogs/UI_CongratulationsDelegate.h"
#include "game/dialogs/UI_GameToolsResultDialogDelegate.h"
#include "game/dialogs/UI_PurchaseCoinsDelegate.h"
#include "game/dialogs/UI_PurchaseGemsDelegate.h"
#include "game/dialogs/UI_ToolPurchaseDelegate.h"
