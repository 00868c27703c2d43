// WriteGif: saves a picture of 0xRRGGBB pixels as a GIF of at most 256 colours with one colour declared
// transparent. Pictures of up to 256 colours keep them exactly; others are quantised to a colour cube, the
// transparent colour kept apart so that only its own pixels turn transparent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// rgb holds width x height pixels, row by row. Returns false, and leaves no file, when the file cannot be
// written (message in error).
bool WriteGif(const std::string& fileName, int width, int height, const std::vector<uint32_t>& rgb,
              uint32_t transparent, std::string& error);
// The same GIF into gif (emptied first); false, gif empty, when it cannot be encoded.
bool EncodeGif(int width, int height, const std::vector<uint32_t>& rgb, uint32_t transparent, std::string& gif,
               std::string& error);
