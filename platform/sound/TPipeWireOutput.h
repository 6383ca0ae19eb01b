#pragma once
// The sound output on PipeWire itself, without a PulseAudio layer in between: a playback
// stream whose every cycle is rendered in PipeWire's real-time data thread, exactly the
// frames the graph asks for, at the rate of the sound (the graph's rate for an endless one,
// so that nothing converts it). Small buffers for the panel, large ones for a player that
// nobody waits on (TDeviceOutput::UseBuffering).
//
// It plays on the default sink and follows it when the default changes, or on the sink
// chosen by its node name or description. A server that stops answering never holds the
// caller for long: every wait on the server has a deadline. When the server goes away, the
// next sound connects afresh.

#include "TDeviceOutput.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

struct pw_buffer;

class TPipeWireOutput final : public TDeviceOutput {
public:
    // How long a question to the server may take before it counts as not answering.
    static constexpr std::chrono::milliseconds AnswerTimeout{1000};

    // The process's PipeWire output.
    static TPipeWireOutput& Instance();
    // An output on no server: Open only sets the rate, and the caller drives its cycles
    // with Render, as PipeWire's data thread would. For tests of what a cycle gets.
    static std::unique_ptr<TPipeWireOutput> Detached();
    // A PipeWire server answers in time.
    static bool ServerAnswers();

    std::string Fault() const override;
    int NativeRate() override;
    // The sinks' descriptions, the default first.
    std::vector<std::string> Outputs() override;
    // Name: a sink's description or its node name.
    void UseOutput(std::string Name) override;
    bool Knows(const std::string& Name) override;
    bool Open(int Rate) override;
    bool IsOpen() const override;
    int DeviceRate() const override;
    const char* DriverName() const override;
    int DeviceOpenings() const override;
    // The node latency asked of the graph for a stream of Rate, "frames/rate": the
    // buffering's cycle.
    static std::string NodeLatency(int Rate);

    // One cycle: fills Buffer's first data block with as many frames as it asks for
    // (requested, or its whole size when it does not say), no more than fit.
    void Render(pw_buffer& Buffer);

    ~TPipeWireOutput() override;

protected:
    bool HasDevice() const override;
    bool Lost() const override;
    void LockDevice() override;
    void UnlockDevice() override;
    std::uint64_t HeardAfterBuffers() const override { return 2; }

private:
    explicit TPipeWireOutput(bool OnServer);
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
