// JUCE includes <jpeglib.h> inside a namespace of its own and then names
// jpeglibNamespace::boolean. On Windows, jconfig.h leaves boolean to rpcndr.h when <windows.h>
// came first, as it always has in JUCE, so the type exists only at global scope; this brings it
// into the namespace that includes us. The type is unsigned char either way, as libjpeg.a was
// built with.
//
// For the Windows build only, and its folder must come before the one holding the real
// jpeglib.h on the include path (cmake/QuillmereWindows.cmake).
// include_next is a GCC extension, which -Wpedantic would otherwise point out.
#pragma GCC system_header
#include_next <jpeglib.h>

#ifdef __RPCNDR_H__
using ::boolean;
#endif
