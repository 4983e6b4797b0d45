/*
 * Sums two ints in long long, then clamps: INT_MAX plus 1 stays INT_MAX.
 */
#include "game/app/BalanceCredit.h"

#include <climits>

int creditBalance(int balance, int amount) {
    const long long sum = static_cast<long long>(balance) + amount;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}
