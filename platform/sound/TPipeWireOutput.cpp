/*
 * Plays sound through a PipeWire stream and keeps the connection behind it. Open drops a lost
 * connection, reuses a stream of the same rate, or else connects and makes a new stream. The
 * calling thread sends requests and waits under the loop lock, while callbacks on the loop thread
 * record sinks, metadata, stream state and losses, and wake it. The data thread takes a separate
 * path: OnProcess hands each buffer to Render, which feeds it under the device lock. A loss is
 * only flagged by the callbacks; the teardown is left to the calling thread.
 */
#include "TPipeWireOutput.h"

#include <pipewire/extensions/metadata.h>
#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

using TClock = std::chrono::steady_clock;

// Size of one interleaved frame of 32-bit floats. Render uses it to turn block bytes into frames
// and back, so it has to agree with the format that OpenStream offers.
constexpr std::uint32_t FrameBytes = TVoice::OutputChannels * sizeof(float);

void StartPipeWire()
{
    // pw_init has to come before the other PipeWire calls; the once flag also makes a second
    // thread wait until the first has finished it.
    static std::once_flag Once;
    std::call_once(Once, [] { pw_init(nullptr, nullptr); });
}

struct TSink {
    // The registry reports a removal by this id alone, so it is kept beside the names.
    std::uint32_t Id;
    std::string Name;
    std::string Description;
};

// The node name in a default-sink value: {"name":"alsa_output.pci-0000_00_1f.3.analog-stereo"}.
std::string NameIn(const char* Json)
{
    // A null value becomes empty text, because a string_view may not be built from a null pointer;
    // the result is then an empty name.
    const std::string_view Text = Json ? Json : "";
    const std::string_view Key = R"("name":")";
    const std::size_t From = Text.find(Key);
    if (From == Text.npos)
        return {};
    // For {"name":"x.y"} the key is found at 1 and is 8 long, so Start is 9, End is 12 and the
    // result is x.y. Without a closing quote the rest of the text is taken.
    const std::size_t Start = From + Key.size();
    const std::size_t End = Text.find('"', Start);
    return std::string(Text.substr(Start, End == Text.npos ? Text.npos : End - Start));
}

} // namespace

struct TPipeWireOutput::TImpl {
    TPipeWireOutput& FOwner;
    // False for a detached output: Connect then refuses at once, and Open only sets the feed's
    // rate.
    const bool FOnServer;
    // The device lock: the data thread holds it for each cycle.
    std::mutex FLock;

    // Made once, kept for the process's life.
    pw_thread_loop* FLoop = nullptr;
    pw_context* FContext = nullptr;
    // The connection, made afresh after the server went away; changed under the loop lock.
    pw_core* FCore = nullptr;
    pw_registry* FRegistry = nullptr;
    // Null until OnGlobal binds the metadata of that name; once set, it keeps a second object of
    // the same name from being bound over it. The same goes for FSettings.
    pw_proxy* FDefaults = nullptr;
    pw_proxy* FSettings = nullptr;
    pw_stream* FStream = nullptr;
    // PipeWire links these hooks into its own listener lists, so each has to stay in place while
    // it is registered and be removed before its object is destroyed.
    spa_hook FCoreListener{};
    spa_hook FRegistryListener{};
    spa_hook FDefaultsListener{};
    spa_hook FSettingsListener{};
    spa_hook FStreamListener{};
    // What the loop thread learnt, read by the calling thread under the loop lock.
    std::vector<TSink> FSinks;
    std::string FDefaultSink; // its node name
    int FClockRate = 0;
    int FForcedRate = 0;
    // Sequence number of the last answered sync; RoundTrip compares it with the one it sent.
    int FDoneSeq = -1;
    int FSyncSeq = 0;
    pw_stream_state FState = PW_STREAM_STATE_UNCONNECTED;
    // Atomic because the loop thread sets it while Open, Lost and Fault read it without the loop
    // lock. It stays set through Disconnect and is cleared when Connect starts a new attempt.
    std::atomic<bool> FLost{false};
    std::string FLostWhy;

    // The calling thread's.
    bool FDetachedOpen = false;
    // Zero while no stream is open, so the first Open of a detached output sees a change of rate
    // and sets up the feed.
    int FDeviceRate = 0;
    int FDeviceOpenings = 0;
    std::string FOutputName;
    // Starts at the clock's epoch, which holds back no first attempt.
    TClock::time_point FNextAttempt{};

    TImpl(TPipeWireOutput& Owner, bool OnServer) : FOwner(Owner), FOnServer(OnServer) {}

    ~TImpl()
    {
        // The order matters: the connection goes while the loop can still be locked, then the
        // thread is stopped without the lock held, then the context goes before the loop it runs
        // on.
        Disconnect();
        if (FLoop)
            pw_thread_loop_stop(FLoop);
        if (FContext)
            pw_context_destroy(FContext);
        if (FLoop)
            pw_thread_loop_destroy(FLoop);
    }

    // Under the loop lock: waits until Done() holds or the server has taken AnswerTimeout
    // to say so. The loop thread signals whatever it learns.
    template <class TDone>
    bool WaitFor(TDone Done)
    {
        // The deadline is an absolute time taken once, so signals for other events do not prolong
        // the wait.
        timespec Until{};
        pw_thread_loop_get_time(FLoop, &Until,
                                std::chrono::duration_cast<std::chrono::nanoseconds>(AnswerTimeout).count());
        // The timed wait gives up the loop lock while it sleeps, which is what lets the callbacks
        // run and change what Done looks at. A signal may be about something else, hence the new
        // check each time round.
        while (!Done() && !FLost.load())
            if (pw_thread_loop_timed_wait_full(FLoop, &Until) != 0)
                break;
        // Asked once more after the loop, so an answer that arrives right at the deadline still
        // counts.
        return Done();
    }

    // Under the loop lock: everything asked before has been answered.
    bool RoundTrip()
    {
        // The server handles requests in order, so its reply to this sync shows that the earlier
        // ones are dealt with. The loop lock keeps OnDone from running before the new number is
        // stored.
        FSyncSeq = pw_core_sync(FCore, PW_ID_CORE, FSyncSeq);
        const int Seq = FSyncSeq;
        return WaitFor([this, Seq] { return FDoneSeq == Seq; });
    }

    static void OnDone(void* Data, std::uint32_t Id, int Seq)
    {
        TImpl& S = *static_cast<TImpl*>(Data);
        if (Id == PW_ID_CORE) {
            S.FDoneSeq = Seq;
            pw_thread_loop_signal(S.FLoop, false);
        }
    }

    static void OnCoreError(void* Data, std::uint32_t Id, int, int Result, const char* Message)
    {
        TImpl& S = *static_cast<TImpl*>(Data);
        // A broken pipe on the core means that the connection itself is gone. Other core errors
        // only leave their text, which OpenStream reports if the stream then fails to get ready.
        if (Id == PW_ID_CORE && Result == -EPIPE) {
            // The reason is written before the flag is set, because Fault reads it without the
            // loop lock as soon as it sees the flag.
            S.FLostWhy = "the server went away";
            S.FLost.store(true);
            pw_thread_loop_signal(S.FLoop, false);
        } else if (Id == PW_ID_CORE) {
            S.FLostWhy = Message ? Message : std::strerror(-Result);
        }
    }

    static int OnDefault(void* Data, std::uint32_t, const char* Key, const char*, const char* Value)
    {
        TImpl& S = *static_cast<TImpl*>(Data);
        if (Key && std::string_view(Key) == "default.audio.sink")
            S.FDefaultSink = NameIn(Value);
        return 0;
    }

    static int OnSetting(void* Data, std::uint32_t, const char* Key, const char*, const char* Value)
    {
        TImpl& S = *static_cast<TImpl*>(Data);
        // A missing or non-numeric value gives 0, which NativeRate takes as no rate; a forced rate
        // of 0 thus falls back to the clock's.
        const int Number = Value ? std::atoi(Value) : 0;
        if (Key && std::string_view(Key) == "clock.rate")
            S.FClockRate = Number;
        else if (Key && std::string_view(Key) == "clock.force-rate")
            S.FForcedRate = Number;
        return 0;
    }

    // Runs for every object the server already has when the registry is first listened to, and
    // again for each one that appears later, so FSinks stays current without polling.
    static void OnGlobal(void* Data, std::uint32_t Id, std::uint32_t, const char* Type, std::uint32_t,
                         const spa_dict* Props)
    {
        TImpl& S = *static_cast<TImpl*>(Data);
        const std::string_view Kind = Type ? Type : "";
        auto Prop = [Props](const char* Key) -> std::string {
            const char* Value = Props ? spa_dict_lookup(Props, Key) : nullptr;
            return Value ? Value : "";
        };
        if (Kind == PW_TYPE_INTERFACE_Node && Prop(PW_KEY_MEDIA_CLASS) == "Audio/Sink") {
            const std::string Name = Prop(PW_KEY_NODE_NAME);
            const std::string Description = Prop(PW_KEY_NODE_DESCRIPTION);
            // A sink without a description is listed under its node name, so it can still be shown
            // and chosen.
            S.FSinks.push_back({Id, Name, Description.empty() ? Name : Description});
        } else if (Kind == PW_TYPE_INTERFACE_Metadata) {
            const std::string Name = Prop(PW_KEY_METADATA_NAME);
            const bool Defaults = Name == "default" && !S.FDefaults;
            // Lets through only the two metadata objects of interest, each while it is still
            // unbound: a second "default" makes Defaults false, is not "settings" either, and
            // returns here.
            if (!Defaults && !(Name == "settings" && !S.FSettings))
                return;
            // Static because the listener keeps a pointer to the table rather than a copy; a local
            // one would be gone when the first event came.
            static constexpr pw_metadata_events DefaultEvents{PW_VERSION_METADATA_EVENTS, OnDefault};
            static constexpr pw_metadata_events SettingEvents{PW_VERSION_METADATA_EVENTS, OnSetting};
            auto* Bound = static_cast<pw_proxy*>(
                pw_registry_bind(S.FRegistry, Id, PW_TYPE_INTERFACE_Metadata, PW_VERSION_METADATA, 0));
            if (!Bound)
                return;
            auto* Metadata = reinterpret_cast<pw_metadata*>(Bound);
            if (Defaults) {
                S.FDefaults = Bound;
                pw_metadata_add_listener(Metadata, &S.FDefaultsListener, &DefaultEvents, &S);
            } else {
                S.FSettings = Bound;
                pw_metadata_add_listener(Metadata, &S.FSettingsListener, &SettingEvents, &S);
            }
        }
    }

    static void OnGlobalRemove(void* Data, std::uint32_t Id)
    {
        TImpl& S = *static_cast<TImpl*>(Data);
        // Removals are reported for objects of every kind; an id that is no sink's erases nothing.
        std::erase_if(S.FSinks, [Id](const TSink& Sink) { return Sink.Id == Id; });
    }

    static void OnStateChanged(void* Data, pw_stream_state, pw_stream_state State, const char* Error)
    {
        TImpl& S = *static_cast<TImpl*>(Data);
        S.FState = State;
        if (State == PW_STREAM_STATE_ERROR) {
            // A stream error counts as a loss of the whole output, so the next Open rebuilds the
            // connection too and not just the stream.
            S.FLostWhy = Error ? Error : "the stream failed";
            S.FLost.store(true);
        }
        pw_thread_loop_signal(S.FLoop, false);
    }

    // The data thread: one cycle of the graph.
    static void OnProcess(void* Data)
    {
        TImpl& S = *static_cast<TImpl*>(Data);
        pw_buffer* Buffer = pw_stream_dequeue_buffer(S.FStream);
        // No free buffer means that nothing can be delivered in this cycle. A buffer that was
        // dequeued is queued back below even if Render left it untouched, or the stream would run
        // out of them.
        if (!Buffer)
            return;
        S.FOwner.Render(*Buffer);
        pw_stream_queue_buffer(S.FStream, Buffer);
    }

    // A connection to a server that answers; after a failed attempt, not before
    // RetryInterval.
    bool Connect()
    {
        if (!FOnServer)
            return false;
        // The usual case: a live connection is reused, so callers may ask for one before every
        // question at little cost.
        if (FCore && !FLost.load())
            return true;
        if (FCore)
            Disconnect();
        if (TClock::now() < FNextAttempt)
            return false;
        StartPipeWire();
        if (!FLoop) {
            FLoop = pw_thread_loop_new("soundgen-pw", nullptr);
            // The client configuration that gives the data thread real-time scheduling.
            FContext = FLoop ? pw_context_new(pw_thread_loop_get_loop(FLoop),
                                              pw_properties_new(PW_KEY_CONFIG_NAME, "client-rt.conf", nullptr), 0)
                             : nullptr;
            if (!FContext || pw_thread_loop_start(FLoop) != 0)
                return Failed("pipewire: cannot start its client");
        }
        // Held from the connect to the end of the round trips, apart from the waits inside them,
        // so no event can be dispatched before its listener is in place.
        pw_thread_loop_lock(FLoop);
        FLost.store(false);
        FLostWhy.clear();
        FCore = pw_context_connect(FContext, nullptr, 0);
        if (!FCore) {
            // Saved first, since unlocking may change errno.
            const int Error = errno;
            pw_thread_loop_unlock(FLoop);
            return Failed(std::string("pipewire: no server (") + std::strerror(Error) + ")");
        }
        static const pw_core_events CoreEvents = [] {
            pw_core_events Events{};
            Events.version = PW_VERSION_CORE_EVENTS;
            Events.done = OnDone;
            Events.error = OnCoreError;
            return Events;
        }();
        static const pw_registry_events RegistryEvents = [] {
            pw_registry_events Events{};
            Events.version = PW_VERSION_REGISTRY_EVENTS;
            Events.global = OnGlobal;
            Events.global_remove = OnGlobalRemove;
            return Events;
        }();
        pw_core_add_listener(FCore, &FCoreListener, &CoreEvents, this);
        FRegistry = pw_core_get_registry(FCore, PW_VERSION_REGISTRY, 0);
        pw_registry_add_listener(FRegistry, &FRegistryListener, &RegistryEvents, this);
        // The globals, then what the metadata bound on the way say.
        const bool Answered = RoundTrip() && RoundTrip();
        pw_thread_loop_unlock(FLoop);
        if (!Answered) {
            Disconnect();
            return Failed("pipewire: the server does not answer");
        }
        return true;
    }

    // Records the fault and starts the retry pause. The constant false lets callers return the
    // failure in one statement.
    bool Failed(std::string Why)
    {
        FOwner.FFault = "sound output unavailable (" + std::move(Why) + ")";
        FNextAttempt = TClock::now() + RetryInterval;
        return false;
    }

    void CloseStream()
    {
        if (FStream) {
            pw_thread_loop_lock(FLoop);
            // The hook goes before the stream, so that the stream's own teardown is not reported
            // to OnStateChanged as news.
            spa_hook_remove(&FStreamListener);
            pw_stream_destroy(FStream);
            FStream = nullptr;
            FState = PW_STREAM_STATE_UNCONNECTED;
            pw_thread_loop_unlock(FLoop);
        }
        FDetachedOpen = false;
        FDeviceRate = 0;
        // Done after the stream is destroyed, when it has no more cycles to feed. It also runs
        // when there was no stream, which is how a detached output is reset.
        FOwner.ResetFeed();
    }

    void Disconnect()
    {
        // Taken down in the reverse order of making: the stream and the proxies live on the core
        // and have to go before it is disconnected.
        CloseStream();
        if (!FCore)
            return;
        pw_thread_loop_lock(FLoop);
        // Pairs of pointers to the members themselves, so the loop can null each one; OnGlobal
        // binds only into a null member on the next connection.
        for (auto [Proxy, Hook] :
             {std::pair{&FDefaults, &FDefaultsListener}, std::pair{&FSettings, &FSettingsListener}})
            if (*Proxy) {
                spa_hook_remove(Hook);
                pw_proxy_destroy(*Proxy);
                *Proxy = nullptr;
            }
        spa_hook_remove(&FRegistryListener);
        pw_proxy_destroy(reinterpret_cast<pw_proxy*>(FRegistry));
        FRegistry = nullptr;
        spa_hook_remove(&FCoreListener);
        pw_core_disconnect(FCore);
        FCore = nullptr;
        // A new registry announces all its objects again, so sinks kept from the old one would
        // appear twice. The chosen output name is the caller's and stays.
        FSinks.clear();
        FDefaultSink.clear();
        FClockRate = FForcedRate = 0;
        pw_thread_loop_unlock(FLoop);
    }

    // Under the loop lock: the node name of the chosen output, empty for the default.
    std::string Target() const
    {
        // The first sink that matches by node name or description wins. A chosen output that is
        // not present gives an empty target, and the sound goes to the default sink.
        for (const TSink& Sink : FSinks)
            if (!FOutputName.empty() && (Sink.Name == FOutputName || Sink.Description == FOutputName))
                return Sink.Name;
        return {};
    }

    // Needs a connection and no stream, as Open arranges. A failure from the connect onwards drops
    // the whole connection, so the next attempt starts from nothing.
    bool OpenStream(int Rate)
    {
        static const pw_stream_events StreamEvents = [] {
            pw_stream_events Events{};
            Events.version = PW_VERSION_STREAM_EVENTS;
            Events.state_changed = OnStateChanged;
            Events.process = OnProcess;
            return Events;
        }();
        pw_thread_loop_lock(FLoop);
        pw_properties* Props = pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback",
                                                 PW_KEY_MEDIA_ROLE, "Production", nullptr);
        pw_properties_set(Props, PW_KEY_NODE_LATENCY, NodeLatency(Rate).c_str());
        // Who plays, as mixers and the PulseAudio layer show each stream.
        const pw_properties* Client = pw_context_get_properties(FContext);
        for (const char* Key : {PW_KEY_APP_NAME, PW_KEY_APP_PROCESS_ID, PW_KEY_APP_PROCESS_BINARY})
            if (const char* Value = pw_properties_get(Client, Key))
                pw_properties_set(Props, Key, Value);
        // The target is set only for a sink that is present; left out, the choice falls to the
        // session manager, which uses the default sink.
        if (const std::string Node = Target(); !Node.empty())
            pw_properties_set(Props, PW_KEY_TARGET_OBJECT, Node.c_str());
        // The stream takes over Props, even when it cannot be made, so they are not freed here.
        FStream = pw_stream_new(FCore, "soundgen", Props);
        if (!FStream) {
            pw_thread_loop_unlock(FLoop);
            return Failed("pipewire: cannot make a stream");
        }
        // Attached before the connect, so that the first state changes are not missed.
        pw_stream_add_listener(FStream, &FStreamListener, &StreamEvents, this);
        spa_audio_info_raw Format{};
        Format.format = SPA_AUDIO_FORMAT_F32;
        Format.rate = std::uint32_t(Rate);
        Format.channels = TVoice::OutputChannels;
        Format.position[0] = SPA_AUDIO_CHANNEL_FL;
        Format.position[1] = SPA_AUDIO_CHANNEL_FR;
        // The format description is built inside this buffer and Params points into it, so it has
        // to live until pw_stream_connect returns.
        std::uint8_t Space[1024];
        spa_pod_builder Builder{};
        spa_pod_builder_init(&Builder, Space, sizeof(Space));
        const spa_pod* Params[] = {spa_format_audio_raw_build(&Builder, SPA_PARAM_EnumFormat, &Format)};
        // The data thread does not run the cycle before the stream is connected.
        FOwner.SetFeedRate(Rate);
        FDeviceRate = Rate;
        const int Result = pw_stream_connect(
            FStream, PW_DIRECTION_OUTPUT, PW_ID_ANY,
            pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS),
            Params, 1);
        // Paused already means ready: the format is settled and only the graph has yet to run. The
        // error state is included to end the wait at once, and the check of FLost below then sorts
        // it out.
        const bool Ready = Result == 0 && WaitFor([this] {
                               return FState == PW_STREAM_STATE_PAUSED || FState == PW_STREAM_STATE_STREAMING ||
                                      FState == PW_STREAM_STATE_ERROR;
                           });
        // Copied while the loop lock still keeps the loop thread from writing the text.
        const std::string Why = Result != 0 ? std::strerror(-Result) : FLostWhy;
        pw_thread_loop_unlock(FLoop);
        if (!Ready || FLost.load()) {
            Disconnect();
            return Failed("pipewire: " + (Why.empty() ? std::string("the server does not answer") : Why));
        }
        ++FDeviceOpenings;
        return true;
    }
};

TPipeWireOutput& TPipeWireOutput::Instance()
{
    static TPipeWireOutput Output(true);
    return Output;
}

std::unique_ptr<TPipeWireOutput> TPipeWireOutput::Detached()
{
    // Plain new because the constructor is private and make_unique could not call it.
    return std::unique_ptr<TPipeWireOutput>(new TPipeWireOutput(false));
}

// Asks through the shared instance, so a success leaves its connection open for later use, and
// within the retry pause after a failure the answer is false without asking.
bool TPipeWireOutput::ServerAnswers() { return Instance().FImpl->Connect(); }

TPipeWireOutput::TPipeWireOutput(bool OnServer) : FImpl(std::make_unique<TImpl>(*this, OnServer)) {}

// Defined here, where TImpl is complete, because the unique_ptr has to be able to delete it.
TPipeWireOutput::~TPipeWireOutput() = default;

std::string TPipeWireOutput::Fault() const
{
    if (FImpl->FLost.load())
        return "sound output lost (pipewire: " + FImpl->FLostWhy + ")";
    return FFault;
}

int TPipeWireOutput::NativeRate()
{
    TImpl& S = *FImpl;
    if (!S.Connect())
        return 0;
    pw_thread_loop_lock(S.FLoop);
    // A forced rate overrides the clock's: forced 96000 with a clock of 48000 gives 96000, forced
    // 0 gives 48000. Below 8000, as when neither is known, the result is 0.
    const int Rate = S.FForcedRate > 0 ? S.FForcedRate : S.FClockRate;
    pw_thread_loop_unlock(S.FLoop);
    return Rate >= 8000 ? Rate : 0;
}

std::vector<std::string> TPipeWireOutput::Outputs()
{
    TImpl& S = *FImpl;
    std::vector<std::string> Names;
    if (!S.Connect())
        return Names;
    pw_thread_loop_lock(S.FLoop);
    // Takes in sinks and default changes still on their way. The result is not needed: without an
    // answer in time the last known list is used.
    S.RoundTrip();
    for (const TSink& Sink : S.FSinks)
        if (Sink.Name == S.FDefaultSink)
            Names.push_back(Sink.Description);
    // Descriptions already listed are skipped, which keeps the default from appearing twice and
    // also merges two sinks that share a description into one entry.
    for (const TSink& Sink : S.FSinks)
        if (std::find(Names.begin(), Names.end(), Sink.Description) == Names.end())
            Names.push_back(Sink.Description);
    pw_thread_loop_unlock(S.FLoop);
    return Names;
}

void TPipeWireOutput::UseOutput(std::string Name)
{
    TImpl& S = *FImpl;
    if (Name == S.FOutputName)
        return;
    S.FOutputName = std::move(Name);
    // Only the stream is closed; the new target takes effect when the next Open makes another.
    // Naming the same output again returns above and leaves the sound playing.
    S.CloseStream();
}

bool TPipeWireOutput::Knows(const std::string& Name)
{
    TImpl& S = *FImpl;
    if (!S.Connect())
        return false;
    pw_thread_loop_lock(S.FLoop);
    S.RoundTrip();
    const bool Found = std::any_of(S.FSinks.begin(), S.FSinks.end(), [&Name](const TSink& Sink) {
        return Sink.Name == Name || Sink.Description == Name;
    });
    pw_thread_loop_unlock(S.FLoop);
    return Found;
}

bool TPipeWireOutput::Open(int Rate)
{
    TImpl& S = *FImpl;
    if (!S.FOnServer) {
        // Opening again at the same rate keeps the feed as it is; only a new rate resets it.
        if (S.FDeviceRate != Rate) {
            S.CloseStream();
            SetFeedRate(Rate);
            S.FDeviceRate = Rate;
        }
        S.FDetachedOpen = true;
        return true;
    }
    if (S.FLost.load()) {
        // News, not a repeated failure: try again at once.
        S.Disconnect();
        S.FNextAttempt = {};
    }
    if (S.FStream && S.FDeviceRate == Rate)
        return true;
    // The rate is fixed in a stream's format, so another rate needs another stream, while a live
    // connection is kept.
    S.CloseStream();
    return S.Connect() && S.OpenStream(Rate);
}

bool TPipeWireOutput::IsOpen() const { return HasDevice() && !Lost(); }

int TPipeWireOutput::DeviceRate() const { return FImpl->FDeviceRate; }

int TPipeWireOutput::DeviceOpenings() const { return FImpl->FDeviceOpenings; }

const char* TPipeWireOutput::DriverName() const { return FImpl->FCore ? "pipewire" : nullptr; }

std::string TPipeWireOutput::NodeLatency(int Rate)
{
    // The power of two of frames nearest the buffering's cycle, as for SDL's buffers.
    const unsigned Frames =
        std::clamp(std::bit_floor(unsigned(Rate * TDeviceOutput::Buffering().GraphSeconds * 1.5)), 64u, 8192u);
    // If GraphSeconds were 0.01, a Rate of 48000 would give 720 after the factor 1.5, rounded down
    // to 512, hence "512/48000". Without the factor, 480 would drop to 256, though 512 is nearer.
    return std::to_string(Frames) + "/" + std::to_string(Rate);
}

void TPipeWireOutput::Render(pw_buffer& Buffer)
{
    spa_buffer* Block = Buffer.buffer;
    if (!Block || Block->n_datas < 1 || !Block->datas[0].data || !Block->datas[0].chunk)
        return;
    spa_data& Data = Block->datas[0];
    std::uint32_t Frames = Data.maxsize / FrameBytes;
    // Compared in 64 bits, the width of requested, and narrowed only afterwards; narrowing first
    // could wrap a large request to a small one. With room for 1024 frames, a request of 256 gives
    // 256 and one of 3000 gives 1024.
    if (Buffer.requested != 0)
        Frames = std::uint32_t(std::min<std::uint64_t>(Frames, Buffer.requested));
    {
        // The same mutex as LockDevice, so a caller holding it keeps the feed from being read in
        // the middle of a change.
        const std::lock_guard<std::mutex> Locked(FImpl->FLock);
        Feed(static_cast<float*>(Data.data), Frames);
    }
    // The chunk tells the graph which part of the block holds sound; its size follows the frames
    // fed, not the block's capacity.
    Data.chunk->offset = 0;
    Data.chunk->stride = std::int32_t(FrameBytes);
    Data.chunk->size = Frames * FrameBytes;
}

// A detached output counts as a device once opened, although it has no stream.
bool TPipeWireOutput::HasDevice() const { return FImpl->FStream != nullptr || FImpl->FDetachedOpen; }

bool TPipeWireOutput::Lost() const { return FImpl->FLost.load(); }

// The data thread waits on this lock in its cycle, so it should be held only briefly. The mutex is
// not recursive: locking it twice from one thread is not allowed.
void TPipeWireOutput::LockDevice() { FImpl->FLock.lock(); }

void TPipeWireOutput::UnlockDevice() { FImpl->FLock.unlock(); }
