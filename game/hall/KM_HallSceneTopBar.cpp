// The hall's top bar: balances, level panel with the next level's price, and the dialogs it
// opens. Not built yet: each entry point only notes that it was reached.
#include "engine/core/Log.h"
#include "game/hall/KM_HallScene.h"

using namespace engine;

void KM_HallScene::uiTopCoinBarPanelsInit(float) { logDebug("hall: top bar panels are not built yet"); }

void KM_HallScene::updateMyCoinsLabel(Ref*) { logDebug("hall: top bar refresh is not built yet"); }

void KM_HallScene::applyLevelArrowRule(int, int) {
    logDebug("hall: the level arrow rule is not built yet; the arrow stays as it is");
}

void KM_HallScene::topbarByCoinsClickCallback(Ref*) { logDebug("hall: free coins are not built yet"); }

void KM_HallScene::topbarByGemsClickCallback(Ref*) { logDebug("hall: free gems are not built yet"); }

void KM_HallScene::topbarUpLevelClickCallback(Ref*) { logDebug("hall: level-up is not built yet"); }

void KM_HallScene::upLevelSuccess() { logDebug("hall: upLevelSuccess is not built yet"); }

void KM_HallScene::closeUpLevelDialog() { logDebug("hall: closeUpLevelDialog is not built yet"); }

void KM_HallScene::onPurchaseCoinsSucceeded() {
    logDebug("hall: onPurchaseCoinsSucceeded is not built yet");
}

void KM_HallScene::onClosePurchaseCoins() { logDebug("hall: onClosePurchaseCoins is not built yet"); }

void KM_HallScene::onPurchaseGemsSucceeded() {
    logDebug("hall: onPurchaseGemsSucceeded is not built yet");
}

void KM_HallScene::onClosePurchaseGems() { logDebug("hall: onClosePurchaseGems is not built yet"); }
