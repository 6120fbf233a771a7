/*
 * Repacks rows of 24-bit and 32-bit pixels, with RowConverter picking the function for a depth
 * pair and a fourth-byte rule. The portable 24/32 loops handle four pixels per step; on x86-64 the
 * SSSE3 versions take sixteen and hand their remainder to the portable ones. Rows need no
 * alignment, as words are moved with memcpy or unaligned loads and stores. The word arithmetic
 * relies on little-endian byte order.
 */
#include "quenlix/framework/gdi/RowConvert.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quenlix {

namespace {

// 4 pixels B,G,R,X to 12 bytes B,G,R at a time.
void Row32To24(const uint8_t* s, uint8_t* d, int32_t n) {
    int32_t x = 0;
    for (; x + 4 <= n; x += 4, s += 16, d += 12) {
        uint32_t p0, p1, p2, p3;
        std::memcpy(&p0, s, 4);
        std::memcpy(&p1, s + 4, 4);
        std::memcpy(&p2, s + 8, 4);
        std::memcpy(&p3, s + 12, 4);
        // Three words take the colour bytes of four pixels and drop each X. With the colour bytes
        // numbered 1 to 12, w0 is 0x04030201, w1 is 0x08070605 and w2 is 0x0C0B0A09.
        const uint32_t w0 = (p0 & 0xFFFFFFu) | (p1 << 24);
        const uint32_t w1 = ((p1 >> 8) & 0xFFFFu) | (p2 << 16);
        const uint32_t w2 = ((p2 >> 16) & 0xFFu) | (p3 << 8);
        std::memcpy(d, &w0, 4);
        std::memcpy(d + 4, &w1, 4);
        std::memcpy(d + 8, &w2, 4);
    }
    // The 0 to 3 pixels left go byte by byte, so nothing past the row's end is touched.
    for (; x < n; ++x, s += 4, d += 3) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
    }
}

void Row24To32(const uint8_t* s, uint8_t* d, int32_t n) {
    int32_t x = 0;
    for (; x + 4 <= n; x += 4, s += 12, d += 16) {
        uint32_t w0, w1, w2;
        std::memcpy(&w0, s, 4);
        std::memcpy(&w1, s + 4, 4);
        std::memcpy(&w2, s + 8, 4);
        // The reverse split: p1 joins the top byte of w0 to the low half of w1, and p2 the high
        // half of w1 to the low byte of w2. The masks and shifts leave each fourth byte 0.
        const uint32_t p0 = w0 & 0xFFFFFFu;
        const uint32_t p1 = (w0 >> 24) | ((w1 & 0xFFFFu) << 8);
        const uint32_t p2 = (w1 >> 16) | ((w2 & 0xFFu) << 16);
        const uint32_t p3 = w2 >> 8;
        std::memcpy(d, &p0, 4);
        std::memcpy(d + 4, &p1, 4);
        std::memcpy(d + 8, &p2, 4);
        std::memcpy(d + 12, &p3, 4);
    }
    for (; x < n; ++x, s += 3, d += 4) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        d[3] = 0;
    }
}

#if defined(__x86_64__)
// The same conversions sixteen pixels at a time with byte shuffles. SSSE3 is
// checked at run time because the build targets the x86-64 baseline.
__attribute__((target("ssse3"))) void Row32To24Ssse3(const uint8_t* s, uint8_t* d, int32_t n) {
    // Each -1 yields a zero byte, so a shuffled register holds 12 colour bytes and then 4 zeros;
    // the ORs below depend on those zeros.
    const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int32_t x = 0;
    for (; x + 16 <= n; x += 16, s += 64, d += 48) {
        const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), pack);
        const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16)), pack);
        const __m128i c = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 32)), pack);
        const __m128i e = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 48)), pack);
        // Four 12-byte groups fill three 16-byte stores: a with 4 bytes of b, the other 8 of b
        // with 8 of c, and the last 4 of c with e.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(a, _mm_slli_si128(b, 12)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 32), _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(e, 4)));
    }
    Row32To24(s, d, n - x);
}

__attribute__((target("ssse3"))) void Row24To32Ssse3(const uint8_t* s, uint8_t* d, int32_t n) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    int32_t x = 0;
    for (; x + 16 <= n; x += 16, s += 48, d += 64) {
        const __m128i in0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        const __m128i in1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
        const __m128i in2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 32));
        // The 12-byte groups start at source bytes 0, 12, 24 and 36. The second and third straddle
        // two loads, so alignr joins them; the last is shifted down within in2, which avoids a
        // load beyond byte 47.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_shuffle_epi8(in0, spread));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), _mm_shuffle_epi8(_mm_alignr_epi8(in1, in0, 12), spread));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 32), _mm_shuffle_epi8(_mm_alignr_epi8(in2, in1, 8), spread));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 48), _mm_shuffle_epi8(_mm_srli_si128(in2, 4), spread));
    }
    Row24To32(s, d, n - x);
}

bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

// Not a plain copy, since the fourth byte must come out as 0.
void Row32To32(const uint8_t* s, uint8_t* d, int32_t n) {
    for (int32_t x = 0; x < n; ++x, s += 4, d += 4) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        d[3] = 0;
    }
}

// Colour only: a picture with alpha keeps its alpha when its colours come back.
void Row24Into32(const uint8_t* s, uint8_t* d, int32_t n) {
    for (int32_t x = 0; x < n; ++x, s += 3, d += 4) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
    }
}

void Row32Into32(const uint8_t* s, uint8_t* d, int32_t n) {
    for (int32_t x = 0; x < n; ++x, s += 4, d += 4) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
    }
}

void Row24To24(const uint8_t* s, uint8_t* d, int32_t n) { std::memcpy(d, s, static_cast<size_t>(n) * 3); }

}  // namespace

TRowConverter RowConverter(int fromBits, int toBits, TFourthByte Fourth) {
    // Tested first, because the pairs below would pick versions that zero the target's alpha. Keep
    // changes nothing for a 24-bit target.
    if (Fourth == TFourthByte::Keep && toBits == 32) {
        if (fromBits == 24) return Row24Into32;
        if (fromBits == 32) return Row32Into32;
    }
#if defined(__x86_64__)
    if (fromBits == 32 && toBits == 24) return HasSsse3() ? Row32To24Ssse3 : Row32To24;
    if (fromBits == 24 && toBits == 32) return HasSsse3() ? Row24To32Ssse3 : Row24To32;
#else
    if (fromBits == 32 && toBits == 24) return Row32To24;
    if (fromBits == 24 && toBits == 32) return Row24To32;
#endif
    if (fromBits == 32 && toBits == 32) return Row32To32;
    if (fromBits == 24 && toBits == 24) return Row24To24;
    return nullptr;
}


}  // namespace quenlix
