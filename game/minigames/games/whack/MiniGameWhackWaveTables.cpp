// The whack game's wave composer: stages with quotas of the special kinds by the seconds
// played, and the six tables that draw each wave's size and kinds.
#include <functional>

#include "game/minigames/games/whack/MiniGameWhackBooLayer.h"

namespace {

// One draw of a wave: the band, and p drawn once on first use; q draws afresh each time.
struct WaveDraw {
    // A band drawn from 0 to 999 picks how many targets rise; P and Q then pick their kinds.
    int band = 0;
    // -1 lies outside the drawn range 0 to 99, so it marks p as not drawn yet.
    int p = -1;
    // Keeps one number for the whole wave, which makes the thresholds of a chain cumulative: tests
    // for below 33 and then below 66 give shares of 33, 33 and 34 percent. A fresh draw at each
    // test would change those odds.
    int P() {
        if (p < 0) p = MiniGameWhackBooLayer::random() % 100;
        return p;
    }
    static int Q() { return MiniGameWhackBooLayer::random() % 100; }
};

// Stage number of a second, with both ends of each range included: 15 gives 2 and 16 gives 3.
// Seconds outside 1 to 55 give 0, which means no stage.
int rangeOf(int seconds) {
    if (seconds >= 1 && seconds <= 5) return 1;
    if (seconds >= 6 && seconds <= 15) return 2;
    if (seconds >= 16 && seconds <= 25) return 3;
    if (seconds >= 26 && seconds <= 35) return 4;
    if (seconds >= 36 && seconds <= 45) return 5;
    if (seconds >= 46 && seconds <= 55) return 6;
    return 0;
}

}  // namespace

// Clears the slots, brings the stage up to date and lets one table fill the wave. The order
// matters: the tables work with quota minus used, and updateCurrentStep may just have rolled new
// quotas and reset the used counts.
void MiniGameWhackBooLayer::composeWave() {
    for (auto& slot : selectStates) {
        slot->isPlaced = false;
        // Slots the table does not fill keep 255, so a wave of two leaves the rest marked as
        // having no kind.
        slot->kind = 255;
    }
    const int e = elapsedSeconds;
    updateCurrentStep(e);
    if (e >= 1 && e <= 5) {
        init10To20Info();
    } else if (e >= 6 && e <= 15) {
        init20To30Info();
    } else if (e >= 16 && e <= 25) {
        init30To40Info();
    } else if (e >= 26 && e <= 35) {
        init40To50Info();
    } else if (e >= 36 && e <= 45) {
        init50To60Info();
    } else {
        // Takes seconds 46 and later, and also second 0. From 56 on updateCurrentStep returns
        // early, so the bomb quota already in place goes on being used up.
        init60To70Info();
    }
}

// Rolls the quotas once per stage. The first wave of stage k finds both counters at k, raises
// nextStep and rolls; the second wave raises currentStep too. With both at k + 1, later waves of
// stage k roll nothing, and the first wave of the next stage finds the state it needs.
void MiniGameWhackBooLayer::updateCurrentStep(int seconds) {
    const int k = rangeOf(seconds);
    if (k == 0) return;
    if (currentStep == k && nextStep == k) {
        nextStep = k + 1;
        resetStepNum();
        switch (k) {
            // The ranges are 3 to 5 double coins and, in the later cases, 1 to 3 shields. A quota
            // that a case does not name stays at -1 from resetStepNum.
            case 1: doubleCoinQuota = random() % 3 + 3; break;
            case 2:
                doubleCoinQuota = random() % 3 + 3;
                shieldQuota = random() % 3 + 1;
                break;
            case 3:
                doubleCoinQuota = random() % 3 + 3;
                shieldQuota = random() % 3 + 1;
                clockQuota = 1;
                break;
            case 4: bombQuota = random() % 3 + 1; break;
            case 5:
                bombQuota = random() % 3 + 2;
                clockQuota = 1;
                // Unlike the earlier stages this may roll 0, so a stage can pass without a shield
                // quota; the largest value is 3.
                shieldQuota = random() % 4;
                break;
            default: bombQuota = random() % 2 + 3; break;
        }
    } else if (nextStep == k + 1) {
        currentStep = k + 1;
    }
    // Runs after a possible reset, so the first wave of a stage counts as 1, not 0. init20To30Info
    // relies on this number.
    ++stepWaveCount;
}

// Unset quotas become -1, so quota minus used is below 1 and the tables read that kind as used up.
void MiniGameWhackBooLayer::resetStepNum() {
    stepWaveCount = 0;
    doubleCoinQuota = shieldQuota = clockQuota = bombQuota = -1;
    doubleCoinUsed = shieldUsed = clockUsed = bombUsed = 0;
}

// Writes the chosen wave into the slots and charges it to the stage. Each path through a table
// ends in exactly one call, so a wave is charged once. The position in `counts` is the kind stored
// in the slot: 2, 1, 0, 0, 1 gives the first two slots kind 0, the third kind 1 and the fourth
// kind 4.
void MiniGameWhackBooLayer::resetCardTypeInfo(int plain, int doubleCoins, int shields, int clocks, int bombs) {
    doubleCoinUsed += doubleCoins;
    shieldUsed += shields;
    clockUsed += clocks;
    bombUsed += bombs;
    const int counts[5] = {plain, doubleCoins, shields, clocks, bombs};
    size_t slot = 0;
    for (int kind = 0; kind < 5; ++kind) {
        // Filling stops at the last slot, but the used counts above have already grown by the full
        // numbers.
        for (int n = 0; n < counts[kind] && slot < selectStates.size(); ++n, ++slot) {
            selectStates[slot]->kind = kind;
            selectStates[slot]->isPlaced = false;
        }
    }
}

// One target in 65 percent of the waves, otherwise two. Only double coins are special here, and
// none comes once their quota is used up.
void MiniGameWhackBooLayer::init10To20Info() {
    const int rD = doubleCoinQuota - doubleCoinUsed;
    WaveDraw w;
    w.band = random() % 1000;
    if (w.band <= 649) {
        if (rD >= 1 && w.P() < 50) return resetCardTypeInfo(0, 1, 0, 0, 0);
        return resetCardTypeInfo(1, 0, 0, 0, 0);
    }
    if (rD < 1) return resetCardTypeInfo(2, 0, 0, 0, 0);
    if (w.P() < 50) return resetCardTypeInfo(1, 1, 0, 0, 0);
    // Needs a fresh draw, because P is at least 50 here and a test of P below 30 could not
    // succeed. With two coins left, two doubles come in 50 times 30 percent, or 15 percent, of the
    // pairs.
    if (rD >= 2 && WaveDraw::Q() < 30) return resetCardTypeInfo(0, 2, 0, 0, 0);
    resetCardTypeInfo(2, 0, 0, 0, 0);
}

// The single-target band of tables 2 and 3: a double or shielded coin while its quota lasts.
static void singleCoinRules(MiniGameWhackBooLayer& layer, WaveDraw& w, int rD, int rS) {
    if (rD < 1 && rS < 1) return layer.resetCardTypeInfo(1, 0, 0, 0, 0);
    if (rS < 1) {
        // The first double coin of the stage does not depend on luck: while none has been used,
        // this rule gives one whatever P is. The shield rule below does the same.
        if (w.P() < 50 || layer.doubleCoinUsed == 0) return layer.resetCardTypeInfo(0, 1, 0, 0, 0);
        return layer.resetCardTypeInfo(1, 0, 0, 0, 0);
    }
    if (rD < 1) {
        if (w.P() < 50 || layer.shieldUsed == 0) return layer.resetCardTypeInfo(0, 0, 1, 0, 0);
        return layer.resetCardTypeInfo(1, 0, 0, 0, 0);
    }
    // With both quotas open the shares are 33 percent double coin, 33 percent shield and 34
    // percent plain.
    if (w.P() < 33) return layer.resetCardTypeInfo(0, 1, 0, 0, 0);
    if (w.P() < 66) return layer.resetCardTypeInfo(0, 0, 1, 0, 0);
    layer.resetCardTypeInfo(1, 0, 0, 0, 0);
}

// A band of `size` targets, of which a double coins or b shielded coins may be special.
// When a + b exceeds 2 the last rule's mixed wave is given.
static void mixedCoinRules(MiniGameWhackBooLayer& layer, WaveDraw& w, int size, int rD, int rS, int a, int b) {
    if (rD < 1 && rS < 1) return layer.resetCardTypeInfo(size, 0, 0, 0, 0);
    // For size 3, rD 5, rS 1, a 2 and b 0, P = 25 gives one plain and two doubles. P = 60 fails
    // both tests, and as both quotas are open it ends in the mixed wave of one plain, one double
    // and one shield.
    if (a + b <= 2) {
        if (w.P() < 40 && a >= 1) return layer.resetCardTypeInfo(size - a, a, 0, 0, 0);
        if (w.P() < 80 && b >= 1) return layer.resetCardTypeInfo(size - b, 0, b, 0, 0);
        // The mixed wave takes one of each special kind, so it must not be reached from here with
        // either quota empty.
        if (rD < 1 || rS < 1) return layer.resetCardTypeInfo(size, 0, 0, 0, 0);
    }
    layer.resetCardTypeInfo(size - 2, 1, 1, 0, 0);
}

// The two-target band of tables 2 and 3.
static void pairCoinRules(MiniGameWhackBooLayer& layer, WaveDraw& w, int rD, int rS) {
    // A pair is all plain only when both quotas are used up; otherwise one of its two targets is
    // special.
    if (rD < 1 && rS < 1) return layer.resetCardTypeInfo(2, 0, 0, 0, 0);
    if (rS < 1) return layer.resetCardTypeInfo(1, 1, 0, 0, 0);
    if (rD < 1) return layer.resetCardTypeInfo(1, 0, 1, 0, 0);
    if (w.P() < 50) return layer.resetCardTypeInfo(1, 1, 0, 0, 0);
    layer.resetCardTypeInfo(1, 0, 1, 0, 0);
}

void MiniGameWhackBooLayer::init20To30Info() {
    const int rD = doubleCoinQuota - doubleCoinUsed, rS = shieldQuota - shieldUsed;
    const int n = stepWaveCount;
    // The special coins per wave shrink as the stage goes on. With 5 double coins left, wave 1
    // gives 5 * 5 * 10 / 100 = 2, and wave 5 gives 1 * 5 * 10 / 100 = 0. After wave 6 the factor
    // is negative, which the tests for at least 1 in mixedCoinRules reject.
    const int a = (6 - n) * rD * 10 / 100, b = (6 - n) * rS * 10 / 100;
    WaveDraw w;
    w.band = random() % 1000;
    // Of 1000 bands, 351 give three targets, 333 give two and 316 give one.
    if (w.band <= 350) return mixedCoinRules(*this, w, 3, rD, rS, a, b);
    if (w.band <= 683) return pairCoinRules(*this, w, rD, rS);
    singleCoinRules(*this, w, rD, rS);
}

void MiniGameWhackBooLayer::init30To40Info() {
    const int rD = doubleCoinQuota - doubleCoinUsed, rS = shieldQuota - shieldUsed, rT = clockQuota - clockUsed;
    const int a = rD / 2, b = rS / 2;
    WaveDraw w;
    w.band = random() % 1000;
    if (w.band <= 52) {
        // Tests the clock with Q so that P is still undrawn when the coin rules start and their
        // shares stay whole.
        if (rT >= 1 && WaveDraw::Q() < 50) return resetCardTypeInfo(3, 0, 0, 1, 0);
        return mixedCoinRules(*this, w, 4, rD, rS, a, b);
    }
    if (w.band <= 262) {
        if (rT >= 1 && WaveDraw::Q() < 50) return resetCardTypeInfo(2, 0, 0, 1, 0);
        return mixedCoinRules(*this, w, 3, rD, rS, a, b);
    }
    if (w.band <= 630) {
        if (rT >= 1 && WaveDraw::Q() < 50) return resetCardTypeInfo(1, 0, 0, 1, 0);
        return pairCoinRules(*this, w, rD, rS);
    }
    // Here the clock uses P. If a clock is left and not given, P is already 50 or more in
    // singleCoinRules, so with both coin quotas open 50 to 65 gives a shield and the rest a plain
    // target.
    if (rT >= 1 && w.P() < 50) return resetCardTypeInfo(0, 0, 0, 1, 0);
    singleCoinRules(*this, w, rD, rS);
}

// Only bombs follow a quota in this table; double coins and shields are given without asking what
// is left. The bands give four, three, two or one target in 53, 105, 474 and 368 of 1000 cases.
void MiniGameWhackBooLayer::init40To50Info() {
    const int rB = bombQuota - bombUsed;
    WaveDraw w;
    w.band = random() % 1000;
    if (w.band <= 52) {
        if (rB >= 1 && w.P() < 30) return resetCardTypeInfo(3, 0, 0, 0, 1);
        if (rB >= 1 && w.P() < 60) return resetCardTypeInfo(2, 1, 0, 0, 1);
        if (rB >= 1 && w.P() < 80) return resetCardTypeInfo(1, 1, 1, 0, 1);
        // While a bomb is left the three rules above take every P below 80, so only the last row
        // of this band can follow. The rows from here to there matter once the bombs are used up.
        if (w.P() < 40) return resetCardTypeInfo(2, 1, 1, 0, 0);
        if (w.P() < 60) return resetCardTypeInfo(3, 0, 1, 0, 0);
        if (w.P() < 80) return resetCardTypeInfo(3, 1, 0, 0, 0);
        return resetCardTypeInfo(0, 3, 1, 0, 0);
    }
    if (w.band <= 157) {
        // With a bomb left, Q gives this row half the time. P then splits the other half, so the
        // rows come to 50, 30 and 10 percent, and the last 10 percent falls to the band's final
        // row.
        if (rB >= 1 && WaveDraw::Q() < 50) return resetCardTypeInfo(2, 0, 0, 0, 1);
        if (rB >= 1 && w.P() < 60) return resetCardTypeInfo(1, 1, 0, 0, 1);
        if (rB >= 1 && w.P() < 80) return resetCardTypeInfo(0, 1, 1, 0, 1);
        if (w.P() < 30) return resetCardTypeInfo(1, 1, 1, 0, 0);
        if (w.P() < 50) return resetCardTypeInfo(2, 0, 1, 0, 0);
        if (w.P() < 70) return resetCardTypeInfo(2, 1, 0, 0, 0);
        return resetCardTypeInfo(0, 2, 1, 0, 0);
    }
    if (w.band <= 631) {
        if (rB >= 1 && WaveDraw::Q() < 50) return resetCardTypeInfo(1, 0, 0, 0, 1);
        if (rB >= 1 && w.P() < 60) return resetCardTypeInfo(0, 1, 0, 0, 1);
        if (rB >= 1 && w.P() < 80) return resetCardTypeInfo(0, 0, 1, 0, 1);
        if (w.P() < 33) return resetCardTypeInfo(0, 1, 1, 0, 0);
        if (w.P() < 66) return resetCardTypeInfo(1, 0, 1, 0, 0);
        return resetCardTypeInfo(1, 1, 0, 0, 0);
    }
    if (rB >= 1 && w.P() < 50) return resetCardTypeInfo(0, 0, 0, 0, 1);
    if (w.P() < 33) return resetCardTypeInfo(1, 0, 0, 0, 0);
    if (w.P() < 66) return resetCardTypeInfo(0, 0, 1, 0, 0);
    resetCardTypeInfo(0, 1, 0, 0, 0);
}

void MiniGameWhackBooLayer::init50To60Info() {
    const int rS = shieldQuota - shieldUsed, rT = clockQuota - clockUsed, rB = bombQuota - bombUsed;
    WaveDraw w;
    w.band = random() % 1000;
    // Single targets are handled first because the shared rules below take one or two places off
    // the size, and size - 2 would be negative for one target.
    if (w.band >= 974) {
        if (rB >= 1 && w.P() < 50) return resetCardTypeInfo(0, 0, 0, 0, 1);
        if (rT >= 1 && w.P() < 50) return resetCardTypeInfo(0, 0, 0, 1, 0);
        if (rS < 1) {
            if (w.P() < 60) return resetCardTypeInfo(0, 1, 0, 0, 0);
            if (w.P() < 80) return resetCardTypeInfo(1, 0, 0, 0, 0);
            return resetCardTypeInfo(0, 1, 0, 0, 0);
        }
        if (w.P() < 70) return resetCardTypeInfo(0, 0, 1, 0, 0);
        return resetCardTypeInfo(1, 0, 0, 0, 0);
    }
    // 436 bands give four targets, 384 give three and 154 give two.
    const int size = w.band <= 435 ? 4 : (w.band <= 819 ? 3 : 2);
    // All three rules test the same P, so a wave has a 50 percent chance of a bomb or clock
    // whether one or both are left. When either is left, the coin rows below see only P from 50
    // up.
    if (rB >= 1 && rT >= 1 && w.P() < 50) return resetCardTypeInfo(size - 2, 0, 0, 1, 1);
    if (rB >= 1 && w.P() < 50) return resetCardTypeInfo(size - 1, 0, 0, 0, 1);
    if (rT >= 1 && w.P() < 50) return resetCardTypeInfo(size - 1, 0, 0, 1, 0);
    if (size == 4) {
        if (rS < 1) {
            if (w.P() < 40) return resetCardTypeInfo(3, 1, 0, 0, 0);
            if (w.P() < 80) return resetCardTypeInfo(2, 2, 0, 0, 0);
            if (w.P() < 90) return resetCardTypeInfo(1, 3, 0, 0, 0);
            return resetCardTypeInfo(4, 0, 0, 0, 0);
        }
        if (w.P() < 40) return resetCardTypeInfo(2, 1, 1, 0, 0);
        // Gives all remaining shields at once. The quota is at most 3, so the plain count stays at
        // 1 or more here, and at 0 or more in the same rule for three targets.
        if (w.P() < 80) return resetCardTypeInfo(4 - rS, 0, rS, 0, 0);
        return resetCardTypeInfo(3, 0, 1, 0, 0);
    }
    if (size == 3) {
        if (rS < 1) {
            if (w.P() < 40) return resetCardTypeInfo(2, 1, 0, 0, 0);
            if (w.P() < 90) return resetCardTypeInfo(1, 2, 0, 0, 0);
            return resetCardTypeInfo(3, 0, 0, 0, 0);
        }
        if (w.P() < 60) return resetCardTypeInfo(1, 1, 1, 0, 0);
        if (w.P() < 80) return resetCardTypeInfo(3 - rS, 0, rS, 0, 0);
        return resetCardTypeInfo(2, 0, 1, 0, 0);
    }
    if (rS < 1) {
        if (w.P() < 40) return resetCardTypeInfo(1, 1, 0, 0, 0);
        return resetCardTypeInfo(0, 2, 0, 0, 0);
    }
    if (w.P() < 60) return resetCardTypeInfo(1, 0, 1, 0, 0);
    resetCardTypeInfo(0, 1, 1, 0, 0);
}

// Bombs alone follow a quota. Four, three, two or one target rise in 568, 227, 136 and 69 of 1000
// cases.
void MiniGameWhackBooLayer::init60To70Info() {
    const int rB = bombQuota - bombUsed;
    WaveDraw w;
    w.band = random() % 1000;
    if (w.band <= 567) {
        if (rB >= 1 && w.P() < 50) return resetCardTypeInfo(3, 0, 0, 0, 1);
        if (rB >= 1 && w.P() < 80) return resetCardTypeInfo(2, 1, 0, 0, 1);
        // With a bomb left, P is at least 80 here, so only the last two rows of the band can
        // follow.
        if (w.P() < 50) return resetCardTypeInfo(1, 2, 1, 0, 0);
        if (w.P() < 80) return resetCardTypeInfo(2, 1, 1, 0, 0);
        if (w.P() < 90) return resetCardTypeInfo(1, 1, 2, 0, 0);
        return resetCardTypeInfo(4, 0, 0, 0, 0);
    }
    if (w.band <= 794) {
        if (rB >= 1 && w.P() < 50) return resetCardTypeInfo(2, 0, 0, 0, 1);
        if (rB >= 1 && w.P() < 80) return resetCardTypeInfo(1, 1, 0, 0, 1);
        if (w.P() < 40) return resetCardTypeInfo(0, 2, 1, 0, 0);
        if (w.P() < 70) return resetCardTypeInfo(1, 1, 1, 0, 0);
        if (w.P() < 90) return resetCardTypeInfo(0, 1, 2, 0, 0);
        return resetCardTypeInfo(3, 0, 0, 0, 0);
    }
    if (w.band <= 930) {
        if (rB >= 1 && w.P() < 50) return resetCardTypeInfo(1, 0, 0, 0, 1);
        if (rB >= 1 && w.P() < 70) return resetCardTypeInfo(0, 1, 0, 0, 1);
        if (w.P() < 43) return resetCardTypeInfo(1, 0, 1, 0, 0);
        if (w.P() < 66) return resetCardTypeInfo(0, 1, 1, 0, 0);
        return resetCardTypeInfo(1, 1, 0, 0, 0);
    }
    if (rB >= 1 && w.P() < 50) return resetCardTypeInfo(0, 0, 0, 0, 1);
    // A single double coin where the larger band gives a double coin with a bomb.
    if (rB >= 1 && w.P() < 70) return resetCardTypeInfo(0, 1, 0, 0, 0);
    // With a bomb left, P is 70 or more by now and the wave is a single shield; the two tests here
    // decide only when no bomb is left.
    if (w.P() < 43) return resetCardTypeInfo(1, 0, 0, 0, 0);
    if (w.P() < 66) return resetCardTypeInfo(0, 1, 0, 0, 0);
    resetCardTypeInfo(0, 0, 1, 0, 0);
}
