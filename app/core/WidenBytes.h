#pragma once
// Screen bytes into 16-bit samples, as the file readers take them: each byte b becomes
// clamp(b, lo, hi) + add, kept to 16 bits. One pass, sixteen bytes at a time where the machine
// has the vector instructions, the same values as the plain expression everywhere.

#include <QList>
#include <cstdint>

namespace tv {

// `n` bytes at `src` into `n` samples at `dst`. The two may overlap only so that the bytes lie in
// the upper part of the samples' own storage: `src` at or past byte `n` of `dst` (a block read
// into the top of its array and widened where it lies).
void WidenBytes(const std::uint8_t* src, std::int16_t* dst, std::int64_t n, int lo, int hi, int add);

// A list of n samples whose storage the caller fills (no zeroing pass over long blocks); `data`
// is null when the storage could not be had (the list is then empty).
QList<std::int16_t> UnfilledSamples(qsizetype n, std::int16_t** data);

}  // namespace tv
