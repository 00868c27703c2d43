// Opening system libraries through the dynamic loader.
#include "rtl/SystemLibrary.h"

#include <dlfcn.h>

// Loads libraries through dlopen with their symbols bound at once, so an unresolvable one fails
// here, not in a later call.
void* OpenSystemLibrary(const char* soname, std::string& error) {
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // Read once and kept, since dlerror clears its message.
        const char* why = ::dlerror();
        error = std::string("Cannot load ") + soname + (why ? std::string(": ") + why : std::string());
    }
    return handle;
}

void* SystemLibraryFunction(void* handle, const char* name) { return ::dlsym(handle, name); }
