// libjpeg's Windows jconfig.h leaves out its `boolean` typedef once windows.h
// has declared ::boolean, but JUCE wraps jpeglib.h in its own namespace and
// looks for the type there. Declaring it up front keeps both happy.
#pragma once
namespace juce { namespace jpeglibNamespace { typedef unsigned char boolean; } }
