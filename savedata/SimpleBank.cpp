#include "savedata/SimpleBank.h"

#include <limits>
#include <string>

#include "engine/runtime/Log.h"
#include "engine/runtime/ResetRegistry.h"

namespace VTGameplay {
namespace {
// The event is static and so outlives any one bank; this entry gives the reset registry a way to
// drop its listeners.
const engine::ResetRegistry::Entry kReset{[] { SimpleBank::MoneyValueChanged.Clear(); }};


// Money stops at the ends of the long range rather than wrapping round.
int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // Overflow needs both operands to have the same sign, so b alone tells which end was passed:
    // the maximum plus 1 stays at the maximum.
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}
int64_t SaturatingSub(int64_t a, int64_t b) {
    int64_t difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    // Subtracting a negative number can only overflow upwards, so the ends are swapped compared
    // with the addition.
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

} // namespace

void SimpleBank::Init() {
    m_money = VTCore::SaveData::SaveStore::Get(MONEY);
    if (m_money < 0) {
        // Nothing the game does takes the money below 0: such a balance is damage, and showing
        // or spending it would only carry the damage on.
        engine::Debug::LogError("SimpleBank: the saved money is " + std::to_string(m_money) + "; it is read as 0");
        m_money = 0;
    }
    SendMoneyValueChanged(m_money);
}

void SimpleBank::AddMoney(int64_t money) {
    m_money = SaturatingAdd(m_money, money);
    StoreAndAnnounce();
}

void SimpleBank::OverrideMoney(int64_t money) {
    m_money = money;
    StoreAndAnnounce();
}

bool SimpleBank::Purchase(int64_t cost) {
    // A cost equal to the balance passes: 50 coins pay a cost of 50 and leave 0.
    if (m_money < cost) return false;
    m_money = SaturatingSub(m_money, cost);
    StoreAndAnnounce();
    return true;
}

void SimpleBank::SendMoneyValueChanged(int64_t newValue) { MoneyValueChanged.Invoke(newValue); }

void SimpleBank::StoreAndAnnounce() {
    VTCore::SaveData::SaveStore::Set(MONEY, m_money);
    SendMoneyValueChanged(m_money);
}

} // namespace VTGameplay
