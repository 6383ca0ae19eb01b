/*
 * Checks that the stream's reads are all or nothing and that its writes overwrite, extend and fill
 * gaps from the current position.
 */
#include "TMemoryStream.h"

#include <gtest/gtest.h>

TEST(TMemoryStreamTest, ReadsExactlyOrRaisesWithoutMoving)
{
    TMemoryStream Stream({1, 2, 3, 4, 5});
    std::uint8_t Buffer[4] = {};
    Stream.ReadBuffer(Buffer, 3);
    EXPECT_EQ(Stream.Position(), 3u);
    EXPECT_EQ(Buffer[2], 3);

    // Two bytes are left and three are asked for, so the position stays at 3 and the next read
    // still gets both.
    EXPECT_THROW(Stream.ReadBuffer(Buffer, 3), EReadError);
    EXPECT_EQ(Stream.Position(), 3u);
    Stream.ReadBuffer(Buffer, 2);
    EXPECT_EQ(Buffer[1], 5);
    Stream.ReadBuffer(Buffer, 0);

    // Moving beyond the end is allowed; only the read there fails.
    Stream.SetPosition(9);
    EXPECT_THROW(Stream.ReadBuffer(Buffer, 1), EReadError);
    EXPECT_EQ(Stream.Position(), 9u);
}

TEST(TMemoryStreamTest, WritesAtThePositionAndGrows)
{
    TMemoryStream Stream;
    const std::uint8_t First[] = {1, 2, 3};
    const std::uint8_t Second[] = {8, 9};
    Stream.WriteBuffer(First, 3);
    Stream.SetPosition(2);
    Stream.WriteBuffer(Second, 2);
    EXPECT_EQ(Stream.Bytes(), (std::vector<std::uint8_t>{1, 2, 8, 9}));
    EXPECT_EQ(Stream.Position(), 4u);

    // Position 6 lies two bytes past the four stored, so the write fills the gap with zeros before
    // adding the 8.
    Stream.SetPosition(6);
    Stream.WriteBuffer(Second, 1);
    EXPECT_EQ(Stream.Bytes(), (std::vector<std::uint8_t>{1, 2, 8, 9, 0, 0, 8}));
}
