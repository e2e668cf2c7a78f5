#include "engine/runtime/RunContext.h"

#include "engine/runtime/Runtime.h"

namespace engine {

RunContext* RunContext::s_current = nullptr;

RunContext::~RunContext() {
    // Later state may refer to earlier (a manager's lists to a hub made before it).
    while (!m_owned.empty()) m_owned.pop_back();
    if (s_current == this) s_current = nullptr;
}

size_t RunContext::NextTypeSlot() {
    static size_t next = 0;
    return next++;
}

RunContext& RunContext::MakeFirst() {
    Runtime::Get(); // makes the first context
    return *s_current;
}

void RunContext::DeliverQueued() {
    if (m_delivering) return;
    m_delivering = true;
    struct Done {
        RunContext& c;
        ~Done() {
            c.m_delivering = false;
            if (c.m_delivered >= c.m_queued.size()) {
                c.m_queued.clear();
                c.m_delivered = 0;
            }
        }
    } done{*this};
    // Index loop: a delivery may queue more, which are delivered in this same pass.
    while (m_delivered < m_queued.size()) {
        std::function<void()> delivery = std::move(m_queued[m_delivered]);
        ++m_delivered;
        delivery();
    }
}

} // namespace engine
