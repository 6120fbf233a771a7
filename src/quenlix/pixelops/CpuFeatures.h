#pragma once
// Which vector instructions the running processor offers; the build itself
// targets the baseline x86-64, so the faster paths are chosen at run time.

#if defined(__x86_64__)
inline bool CpuHasAvx2() {
    static const bool has = [] {
        __builtin_cpu_init();  // in case this runs before the library's own set-up
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

// AVX-512 with the byte permutes (VBMI) and byte masks (BW).
inline bool CpuHasAvx512Vbmi() {
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vbmi");
    }();
    return has;
}
#else
inline bool CpuHasAvx2() { return false; }
inline bool CpuHasAvx512Vbmi() { return false; }
#endif
