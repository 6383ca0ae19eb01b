#include "TMemoryStream.h"

#include <cstring>

TMemoryStream::TMemoryStream(std::vector<std::uint8_t> Bytes) : FBytes(std::move(Bytes)) {}

void TMemoryStream::ReadBuffer(void* Buffer, std::size_t Count)
{
    // Subtracting after the first test cannot wrap, as adding Count to the position could.
    if (FPosition > FBytes.size() || Count > FBytes.size() - FPosition)
        throw EReadError("Stream read error");
    if (Count == 0)
        return;
    std::memcpy(Buffer, FBytes.data() + FPosition, Count);
    FPosition += Count;
}

void TMemoryStream::WriteBuffer(const void* Buffer, std::size_t Count)
{
    if (Count == 0)
        return;
    // A position set past the end leaves a gap, which resize fills with zeros.
    if (FBytes.size() < FPosition + Count)
        FBytes.resize(FPosition + Count);
    std::memcpy(FBytes.data() + FPosition, Buffer, Count);
    FPosition += Count;
}
