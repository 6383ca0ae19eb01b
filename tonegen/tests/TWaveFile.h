#pragma once
// A sound file read back through libsndfile, as the readers people use read it: WAV (RIFF,
// RF64, extensible), FLAC, AIFF, W64. The one reader of the tests and benchmarks.

#include <string>
#include <vector>

struct TWaveFile {
    int Rate = 0;
    int Bits = 0; // 16, 24 or 32
    bool Float = false;
    int Format = 0; // libsndfile's SF_FORMAT_ word: container and encoding
    // Each channel's samples at full scale 1: a whole sample over 2^(bits - 1), a float as it is.
    std::vector<std::vector<double>> Channels;

    // Raise std::runtime_error with libsndfile's reason when it cannot read the file.
    static TWaveFile Read(const std::string& Path);
    static TWaveFile FromBytes(const std::string& Bytes);
};
