#include "platform/memoria.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace plataforma {

void devuelveLaMemoriaLibre() {
#if defined(__GLIBC__)
    // glibc raises its threshold for pages of their own each time such a
    // block is freed, until a whole screen of pixels lands in the heap; a
    // fixed threshold keeps every raster out of it.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

}  // namespace plataforma
