#include "platform/memoria.hpp"

#include <cstdlib>  // defines __GLIBC__ on the C library that has malloc_trim

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace plataforma {

void devuelveLaMemoriaLibre() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void reservaAparteLoGrande() {
#if defined(__GLIBC__)
    // glibc raises its own threshold to the size of the first large block
    // freed, and from then on every raster is carved out of the heap: with
    // the 16 screens of pictures coming and going, the heap stood some
    // 7 MiB above what was live in a window of 1280 x 930, and 10 MiB at
    // 2400 x 1080. A fixed threshold keeps them apart. It is a mebibyte, not
    // less, because the software renderer scales a blended picture through
    // a scratch surface of the size it is drawn at, made and freed in every
    // frame: below the threshold those come from the heap, with no call to
    // the system and no fresh pages to fault in (at a quarter of a mebibyte
    // the busiest frame of mide_fotograma cost some 5 % more).
    constexpr int kGrande = 1 << 20;
    mallopt(M_MMAP_THRESHOLD, kGrande);
#endif
}

}  // namespace plataforma
