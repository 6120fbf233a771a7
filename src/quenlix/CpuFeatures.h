#pragma once
// Which vector instructions the running processor offers; the build itself
// targets the baseline x86-64, so the faster paths are chosen at run time.

#if defined(__x86_64__)
inline bool CpuHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#else
inline bool CpuHasAvx2() { return false; }
#endif
