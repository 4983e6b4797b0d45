// Credits to a coin or gem balance: every payout of the game adds through this, so a balance
// near the top of the range stays at the largest value instead of wrapping round.
#pragma once

// balance + amount, held within the range of int.
int creditBalance(int balance, int amount);
