#pragma once
// A byte stream in memory: the carrier of a component's defined binary properties.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

// Raised when a read asks for more bytes than the stream still holds.
class EReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TMemoryStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<std::uint8_t> Bytes);

    // Reads exactly Count bytes or raises EReadError ("Stream read error"); on failure the
    // position does not move.
    void ReadBuffer(void* Buffer, std::size_t Count);
    // Writes at the position, growing the stream as needed.
    void WriteBuffer(const void* Buffer, std::size_t Count);

    std::size_t Position() const { return FPosition; }
    void SetPosition(std::size_t Value) { FPosition = Value; }
    std::size_t Size() const { return FBytes.size(); }
    const std::vector<std::uint8_t>& Bytes() const { return FBytes; }

private:
    std::vector<std::uint8_t> FBytes;
    std::size_t FPosition = 0;
};
