/*
 * Checks which lines reach the standard error while a TQuietStderr lives. Descriptor 2 points to a
 * temporary file while the body writes library-style and program lines straight to it. The file's
 * whole text is then compared, so a lost line fails the test as surely as a leaked one.
 */
#include "TQuietStderr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

// What reaches the standard error while Body runs: it goes to a file for the while.
template <typename TBody>
std::string StandardErrorOf(TBody Body)
{
    char Name[] = "/tmp/quiet-stderr-XXXXXX";
    const int File = ::mkstemp(Name);
    // Text buffered earlier must go to the real standard error, not into the file.
    std::fflush(stderr);
    const int Saved = ::dup(STDERR_FILENO);
    ::dup2(File, STDERR_FILENO);
    Body();
    std::fflush(stderr);
    ::dup2(Saved, STDERR_FILENO);
    ::close(Saved);
    ::close(File);
    std::ostringstream Text;
    Text << std::ifstream(Name).rdbuf();
    ::unlink(Name);
    return Text.str();
}

void Say(const char* Line) { ::write(STDERR_FILENO, Line, std::char_traits<char>::length(Line)); }

} // namespace

TEST(TQuietStderrTest, OnlyTheSoundLibrariesOwnLinesAreKeptOff)
{
    const std::string Heard = StandardErrorOf([] {
        Say("before\n");
        {
            const TQuietStderr Quiet;
            Say("ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\n");
            // Another thread's message, written in two pieces, and a report of many lines.
            std::thread([] {
                Say("tonegen: a message of the ");
                Say("program\n");
            }).join();
            Say("[W][13445.386241] pw.conf      | can't load config client.conf\n");
            Say("==1==ERROR: AddressSanitizer: heap-use-after-free\n    #0 0x1 in main\n");
            Say("CRITICAL: You are using the SDL disk i/o audio driver!\n");
            Say("a last line without its end");
        }
        // The leading newline ends the unfinished line above: the expected text has just one
        // newline there, so that line must come through without one added.
        Say("\nafter\n");
    });
    EXPECT_EQ(Heard, "before\n"
                     "tonegen: a message of the program\n"
                     "==1==ERROR: AddressSanitizer: heap-use-after-free\n    #0 0x1 in main\n"
                     "a last line without its end\n"
                     "after\n");
}
