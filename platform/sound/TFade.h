#pragma once
// How a sound comes and goes without a click: its level moves along a raised cosine over a
// fade long enough that the fade itself is no steeper than the sound's own steepest step.
// The mixer fades sounds in, out and into each other by it; a live source crossfades its
// voices and ends by it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

struct TFade {
    static constexpr double ShortestSeconds = 0.005;
    static constexpr double LongestSeconds = 0.25; // a quarter period of a 1 Hz tone

    // Gain K frames into a rise of Length frames: smooth at both ends, and a rise and a fall
    // side by side always add up to one, so a crossfade neither dips nor swells.
    static float Rise(std::uint32_t K, std::uint32_t Length)
    {
        const double S = std::sin(std::numbers::pi / 2 * K / Length);
        return float(S * S);
    }

    // The most a rise over Length frames moves from one frame to the next, of full scale.
    static double Slope(std::uint32_t Length) { return std::numbers::pi / 2 / Length; }

    // Frames of a fade of a sound that peaks at Peak and steps by at most Steepest from one
    // frame to the next, within Shortest and Longest (in frames). At a crest of the sound the
    // fade's own step is all the step there is; a sound with no steps at all (silence, a
    // constant level) has no steepness to keep under and gets the shortest.
    static std::uint32_t Frames(double Peak, double Steepest, std::uint32_t Shortest, std::uint32_t Longest)
    {
        if (Steepest <= 0)
            return Shortest;
        const double Needed = std::ceil(std::numbers::pi / 2 * Peak / Steepest);
        return std::clamp(std::uint32_t(std::min(Needed, double(Longest))), Shortest, Longest);
    }
    // The same at Rate, within ShortestSeconds and LongestSeconds.
    static std::uint32_t Frames(double Peak, double Steepest, int Rate)
    {
        const auto Longest = std::max<std::uint32_t>(1, std::uint32_t(std::lround(Rate * LongestSeconds)));
        const auto Shortest = std::clamp<std::uint32_t>(std::uint32_t(std::lround(Rate * ShortestSeconds)), 1, Longest);
        return Frames(Peak, Steepest, Shortest, Longest);
    }
};
