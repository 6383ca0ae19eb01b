#pragma once
// Memory for sound images, which run to megabytes and are filled at once.

#include <cstddef>
#include <cstdint>

// A block for an image, or null when there is no memory for it; released by FreeImage.
std::uint8_t* AllocateImage(std::size_t Size);
void FreeImage(std::uint8_t* Image);
