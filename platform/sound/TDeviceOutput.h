#pragma once
// A sound output on a real device, fed by the mixer from the device's audio thread: what
// the process's outputs (TSoundService on SDL, TPipeWireOutput on PipeWire) share. It owns
// the streams and the mixer's state, hands sounds over to the audio thread under the
// device's lock, counts the buffers the device takes and waits on them for a blocking play
// to be heard or to stall. A subclass opens the device, says how it is locked and lost, and
// calls Feed on its audio thread for every buffer.

#include "TSoundOutput.h"
#include "TVoiceMixer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class TDeviceOutput : public TSoundOutput {
public:
    // How much sound waits between the mixer and the speaker: the device's buffers and the
    // PulseAudio queue (PULSE_LATENCY_MSEC, unless the user has chosen one; SDL alone would
    // ask PulseAudio to queue a single buffer, which drops out whenever the audio thread is
    // late). PipeWire has no queue behind its graph: the graph's cycle (node.latency) is
    // the whole margin, so it asks for longer cycles than SDL's buffers.
    struct TBuffering {
        double BufferSeconds;
        const char* PulseLatencyMs;
        double GraphSeconds;
    };
    // For a panel whose user waits for every change: about 6 ms buffers and a 30 ms queue
    // bring a knob turn to the speaker in about 24 ms (bench/play-latency.sh), with half as
    // much again to spare as a 20 ms queue for a server that is late.
    // On PipeWire, cycles of about 11 ms: a knob turn reaches the sink in about 7 ms, and
    // the graph wakes half as often as at 5 ms.
    static constexpr TBuffering Responsive{0.006, "30", 0.011};
    // For a player nobody waits on: about 40 ms buffers and a 200 ms queue ride out a
    // starved process and wake the audio thread and the server far less often.
    static constexpr TBuffering Steady{0.04, "200", 0.04};
    // Chooses the buffering of the devices opened from now on; before the first sound.
    static void UseBuffering(const TBuffering& Chosen);
    static const TBuffering& Buffering();
    // A device buffer at Rate: the power of two of frames nearest the buffering's length.
    static std::uint32_t BufferFrames(int Rate);
    static constexpr std::chrono::milliseconds RetryInterval{1000};
    // A blocking play ends with a fault when the device has taken no samples for this long.
    static constexpr std::chrono::seconds StallTimeout{4};

    bool PlaySound(const std::uint8_t* Image, std::uint32_t Flags) final;
    bool PlayStream(std::unique_ptr<TSoundStream> Stream) final;
    void Stop() final;
    void SetVolume(std::uint32_t Word) final;
    std::uint32_t Volume() const final;
    bool HasSeparateVolumes() const final { return true; }
    void SetFading(bool On) final;
    bool Fading() const final;
    void BeginReplacement() final;
    void EndReplacement() final;
    void Rest(std::chrono::milliseconds Limit) final;

    // The sound outputs by name, the default first; empty when there is none.
    virtual std::vector<std::string> Outputs() = 0;
    // Plays on the output of this name from the next sound on; empty: the default one.
    virtual void UseOutput(std::string Name) = 0;
    // An output of this name is there to be used.
    virtual bool Knows(const std::string& Name);
    // Makes sure a device runs at Rate, opening, replacing or reopening one as needed.
    // False when there is no output; Fault() says why.
    virtual bool Open(int Rate) = 0;
    virtual bool IsOpen() const = 0;            // a device is open and has not been lost
    virtual int DeviceRate() const = 0;         // sample rate the device is open at, 0 if not open
    virtual const char* DriverName() const = 0; // the library's driver that plays, or null
    virtual int DeviceOpenings() const = 0;     // how often a device was opened in this process

    // Returns once what was last sent to the device has been heard, a fading stop
    // included, or after half a second at most: a program that ends closes the device and
    // would cut it off.
    void WaitHeard();
    // Safe from any thread (a signal watcher): the program is ending, so a blocking play
    // or a rest that waits now, or would wait later, returns at once.
    void Interrupt();
    // Ends the process with Code, its output flushed, without closing the device: a sound
    // server that stopped answering would hold the close, and the program with it, for as
    // long as it stays stopped; the system closes the connection as the process ends.
    [[noreturn]] static void Leave(int Code);
    bool Interrupted() const { return FInterrupted.load(); }

    bool IsPlaying() const override;
    bool IsLooping() const;                   // the sound playing is looped
    const std::uint8_t* CurrentImage() const; // the image being read, or null
    int DeviceLocks() const;                  // how often the calling side took the device lock

protected:
    TDeviceOutput() = default;

    // A device is open (it may have been lost since).
    virtual bool HasDevice() const = 0;
    // The open device has gone away.
    virtual bool Lost() const = 0;
    // The lock the audio thread holds while it calls Feed.
    virtual void LockDevice() = 0;
    virtual void UnlockDevice() = 0;
    // Buffers that follow a sample before it is heard.
    virtual std::uint64_t HeardAfterBuffers() const = 0;

    // The audio thread: exactly Frames frames of what plays, at the volume, into Out.
    void Feed(float* Out, std::uint32_t Frames);
    // The device closed: silence, and no stream to read.
    void ResetFeed();
    // The device's rate, before it first calls Feed.
    void SetFeedRate(int Rate) { FMixer.SetRate(Rate); }

    // Why the output gives no sound, as the last attempt found.
    std::string FFault;

private:
    // The device lock, held while the mixer is changed or asked; the callback runs with it.
    // Counted, so that a test can see how often a change asks for it.
    class TDeviceLock {
    public:
        explicit TDeviceLock(TDeviceOutput& S) : FOutput(S)
        {
            ++S.FDeviceLocks;
            S.LockDevice();
        }
        ~TDeviceLock() { FOutput.UnlockDevice(); }
        TDeviceLock(const TDeviceLock&) = delete;
        TDeviceLock& operator=(const TDeviceLock&) = delete;

    private:
        TDeviceOutput& FOutput;
    };

    void StopFeed();
    void Start(const TVoice& Voice, const std::uint8_t* Image, std::unique_ptr<TSoundStream> Stream = nullptr);
    void EndFeedReplacement();
    bool WaitPlayedOut();
    void Wake();

    // Owned by the calling thread.
    bool FLooping = false;
    int FReplacing = 0; // above 0, a stop makes way for the next sound
    int FDeviceLocks = 0;
    // What the mixer was told, as this thread knows it: a voice plays (it may have ended by
    // itself since); a stop of a playing stream that only makes way for the next sound is
    // owed to it, to be given together with that sound; it holds a stopped sound for one.
    bool FSounding = false;
    bool FStopPending = false;
    bool FHolding = false;

    // The sound being read and the fading end of the one before. Changed by the calling
    // thread only with the device locked, so the callback (which runs with the device lock
    // held) sees it whole.
    TVoiceMixer FMixer;
    // The stream the mixer reads, and the ones it was given before, which it may read on
    // while they fade out; let go on the calling thread only, once the mixer reads them no
    // more (seen under the lock, freed after it).
    std::unique_ptr<TSoundStream> FStream;
    struct TRetired {
        std::unique_ptr<TSoundStream> Stream;
        bool Read = true;
    };
    std::vector<TRetired> FRetired;
    void Retire(std::unique_ptr<TSoundStream> Stream);
    void SeeRetired();  // with the device locked: which of them the mixer still reads
    void FreeRetired(); // after the lock: the streams no longer read go

    // Shared with the audio thread, without locks.
    std::atomic<std::uint32_t> FVolume{0xFFFFFFFFu};
    std::atomic<bool> FFading{true};
    std::atomic<const std::uint8_t*> FImage{nullptr};
    std::atomic<bool> FPlaying{false};
    std::atomic<std::uint64_t> FBuffers{0};           // buffers filled so far
    std::atomic<std::uint64_t> FEndBuffer{0};         // the buffer that took the last samples
    std::atomic<std::uint64_t> FLastAudibleBuffer{0}; // the last buffer with anything in it
    std::atomic<bool> FInterrupted{false};
    // A blocking play sleeps on this; every filled buffer and an interrupt wake it. The
    // audio thread notifies without the lock, so a wake-up can be missed: the sleeper
    // looks again after WakeCheck at the latest.
    std::atomic<std::uint32_t> FWake{0};
    std::mutex FWakeLock;
    std::condition_variable FWakeUp;
    static constexpr std::chrono::milliseconds WakeCheck{100};
    std::mutex FInterruptLock;
    std::condition_variable FInterruptedUp;
};
