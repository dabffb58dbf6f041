// Marks the module's one exported symbol (vqmoduleinfo). The whole module is built with hidden
// visibility; on Windows the .def file (res/vidiv.def) exports it. Elsewhere it is exported as
// protected: visible to the loader, while the module's own references to it stay bound to the
// module's copy even when the host library, loaded first, exports a symbol of the same name.
#pragma once

#if defined(_WIN32)
#define VIDIV_EXPORT
#elif defined(__GNUC__)
#define VIDIV_EXPORT __attribute__((visibility("protected")))
#else
#define VIDIV_EXPORT
#endif
