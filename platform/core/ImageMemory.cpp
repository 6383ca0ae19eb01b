#include "ImageMemory.h"

#include <cstdlib>

#include <sys/mman.h>

// Long images go on huge pages where the system has them: touching megabytes of fresh
// small pages costs more than computing the samples.
std::uint8_t* AllocateImage(std::size_t Size)
{
    constexpr std::size_t HugePage = 2u << 20;
    if (Size < HugePage)
        return static_cast<std::uint8_t*>(std::malloc(Size));
    void* Block = std::aligned_alloc(HugePage, (Size + HugePage - 1) / HugePage * HugePage);
    if (Block)
        ::madvise(Block, Size, MADV_HUGEPAGE);
    return static_cast<std::uint8_t*>(Block);
}

void FreeImage(std::uint8_t* Image) { std::free(Image); }
