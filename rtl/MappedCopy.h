// Copying out of a shared file mapping. A mapped file that another process truncates raises SIGBUS on the
// pages past its new end; MappedCopy catches that for the copy it makes and reports it instead, so the
// caller can fall back to reading the file.
#pragma once
#include <cstddef>

// Copies n bytes from src (inside a file mapping) to dst; false when the mapping no longer has file
// behind those bytes (dst then holds an undefined part of the copy).
bool MappedCopy(void* dst, const void* src, size_t n);
