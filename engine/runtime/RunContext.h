#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

/// A step of menu navigation (a gamepad's D-pad): moves the UI's current selection.
enum class NavDirection { None = 0, Up = 1, Down = 2, Left = 3, Right = 4 };

/// The game clock of one run (read through Time).
struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    double time = 0.0;
    double fixedTime = 0.0;
    double levelLoadTime = 0.0;
    int frameCount = 0;
    float timeScale = 1.0f;
    bool inFixed = false;
};

/// The application's state during one run (read through Application).
struct ApplicationState {
    bool quitting = false;
    bool focused = true;
    bool paused = false;
    bool quitRequested = false;
    int exitCode = 0;
};

/// The input of one run: the frame's fixed state and what the sources reported since the last
/// frame (read and fed through Input).
struct InputState {
    bool held = false, down = false, up = false;
    glm::vec2 position{0.0f};
    unsigned channels = 0;       // bit per held channel
    bool pressedBetween = false; // went down since the last frame
    bool releasedBetween = false;
    bool back = false, backBetween = false;
    NavDirection nav = NavDirection::None, navBetween = NavDirection::None;
    bool submit = false, submitBetween = false;
    bool navigationActive = false;
};

/// Everything one run of the game keeps: the clock, the input, the deliveries queued during a
/// fixed step, and the per-run state of every layer above (single instances, event lists,
/// hooks), which each module asks for by type and which dies with the context. The Runtime
/// owns the current one and makes a fresh one for each new run (the app's quit, each test),
/// so nothing a run leaves behind needs a hand-written reset.
class RunContext {
public:
    RunContext() = default;
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;
    /// Destroys the per-run state in the reverse order it was made.
    ~RunContext();

    /// The Runtime's current context.
    static RunContext& Current() {
        if (!s_current) [[unlikely]]
            return MakeFirst();
        return *s_current;
    }

    TimeState time;
    InputState input;
    ApplicationState app;

    /// This run's T, default-made on first use: one per type per context.
    template <class T>
    T& Get() {
        const size_t id = TypeSlot<T>();
        if (id < m_typed.size() && m_typed[id]) return static_cast<Holder<T>*>(m_typed[id])->value;
        return Make<T>(id);
    }
    /// This run's T if it was made, without making it.
    template <class T>
    T* Find() {
        const size_t id = TypeSlot<T>();
        return id < m_typed.size() && m_typed[id] ? &static_cast<Holder<T>*>(m_typed[id])->value : nullptr;
    }
    /// This run's T for the object at key (a static that stands for its per-run state, such as
    /// an event declared as a static member), default-made on first use.
    template <class T>
    T& GetFor(const void* key) {
        auto it = m_keyed.find(key);
        if (it == m_keyed.end()) {
            auto holder = std::make_unique<Holder<T>>();
            it = m_keyed.emplace(key, holder.get()).first;
            m_owned.push_back(std::move(holder));
        }
        return static_cast<Holder<T>*>(it->second)->value;
    }

    /// Queues a delivery for the next DeliverQueued (events sent during a fixed step).
    void Queue(std::function<void()> delivery) { m_queued.push_back(std::move(delivery)); }
    /// Runs every queued delivery in the order queued, including those queued meanwhile.
    void DeliverQueued();
    size_t QueuedCount() const { return m_queued.size() - m_delivered; }
    /// Whether DeliverQueued is running (what is sent then is at the delivery point already).
    bool delivering() const { return m_delivering; }

private:
    friend class Runtime;
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <class T>
    struct Holder : HolderBase {
        T value{};
    };

    static size_t NextTypeSlot();
    // A process-wide number per type, given on first use: the index of its per-run state.
    template <class T>
    static size_t TypeSlot() {
        static const size_t id = NextTypeSlot();
        return id;
    }
    template <class T>
    T& Make(size_t id) {
        if (id >= m_typed.size()) m_typed.resize(id + 1, nullptr);
        auto holder = std::make_unique<Holder<T>>();
        Holder<T>* raw = holder.get();
        m_owned.push_back(std::move(holder));
        m_typed[id] = raw;
        return raw->value;
    }
    static RunContext& MakeFirst();

    static RunContext* s_current;
    std::vector<HolderBase*> m_typed;
    std::map<const void*, HolderBase*> m_keyed;
    std::vector<std::unique_ptr<HolderBase>> m_owned; // in the order made
    std::vector<std::function<void()>> m_queued;
    size_t m_delivered = 0;
    bool m_delivering = false;
};

} // namespace engine
