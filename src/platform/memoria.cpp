/*
 * Trims the heap under glibc; with other C libraries does nothing.
 */
#include "platform/memoria.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace plataforma {

void devuelveLaMemoriaLibre() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace plataforma
