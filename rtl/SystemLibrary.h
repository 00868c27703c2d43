// SystemLibrary: a library of the system opened by its ABI name when a feature first needs it, rather than
// mapped and relocated with the program at every start, and its functions looked up by name.
#pragma once
#include <string>

// Opens the library for the rest of the process; nullptr when it cannot be loaded, with the reason (which
// names the library) in error.
void* OpenSystemLibrary(const char* soname, std::string& error);

// The address of an opened library's function; nullptr when the library lacks it.
void* SystemLibraryFunction(void* handle, const char* name);

// Sets fn to the library's function of that name; false when the library lacks it.
template <typename F>
bool ResolveSystemFunction(void* handle, const char* name, F& fn) {
    fn = reinterpret_cast<F>(SystemLibraryFunction(handle, name));
    return fn != nullptr;
}
