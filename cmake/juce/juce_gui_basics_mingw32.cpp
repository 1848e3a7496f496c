// Compiled in place of juce_gui_basics.cpp for 32-bit mingw-w64. There
// IID_PPV_ARGS expands to __uuidof(**(pp)), an expression, which JUCE's
// UUIDGetter template (its stand-in for __uuidof) cannot take. Passing the
// pointee type instead gives the same GUID lookup.
#define JUCE_CORE_INCLUDE_OBJC_HELPERS 1
#define JUCE_CORE_INCLUDE_COM_SMART_PTR 1
#define JUCE_CORE_INCLUDE_JNI_HELPERS 1
#define JUCE_CORE_INCLUDE_NATIVE_HEADERS 1
#include <type_traits>
#include <juce_core/juce_core.h>

#undef IID_PPV_ARGS
#define IID_PPV_ARGS(pp) \
    ::juce::UUIDGetter<std::remove_cv_t<std::remove_reference_t<decltype (**(pp))>>>::get(), \
    reinterpret_cast<void**> (pp)

#include <juce_gui_basics/juce_gui_basics.cpp>
