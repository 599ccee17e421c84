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

}  // namespace plataforma
