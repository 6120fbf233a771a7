#pragma once
// HDR pictures (PQ or HLG signals) brought to SDR by one stated rule, as a
// table from every stored level to an 8-bit level, the same for each channel:
//
//   1. the signal to display light in cd/m2: PQ by SMPTE ST 2084; HLG by the
//      inverse of its camera curve, then 1000 x E^1.2 (a 1000 cd/m2 display);
//   2. relative to SDR white at 203 cd/m2 (BT.2408): L = light / 203;
//   3. up to 0.8 kept as is; above, a smooth shoulder that never reaches 1:
//      0.8 + 0.2 x (1 - exp(-(L - 0.8) / 0.2));
//   4. the sRGB curve, to 8 bits rounded to nearest.
//
// The primaries are left as they are; the colour conversion that follows
// brings them to sRGB's.
#include <cstdint>
#include <vector>

namespace quenlix {

enum class THdrTransfer { Pq, Hlg };

// 2^Bits entries, for Bits from 8 to 16.
std::vector<uint8_t> HdrToSdrTable(THdrTransfer Transfer, int Bits);

// The mapping of relative light (step 3), for tests and the table.
double SdrShoulder(double Relative);

}  // namespace quenlix
