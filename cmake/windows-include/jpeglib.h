// JUCE includes <jpeglib.h> inside a namespace of its own and then names that namespace's
// "boolean". The library's Windows configuration leaves the type out once windows.h has declared
// one, so it is declared here, in the including namespace, before the library's header.
typedef unsigned char boolean;
#include_next <jpeglib.h>
