/* mingw-w64 declares alloca in <malloc.h>; the generated module asks for <alloca.h>. */
#ifndef ENGINE_COMPAT_ALLOCA_H_
#define ENGINE_COMPAT_ALLOCA_H_
#include <malloc.h>
#endif
