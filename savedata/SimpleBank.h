#pragma once
#include <cstdint>

#include "core/utils/Delegate.h"
#include "core/utils/MonoSingleton.h"
#include "core/utils/MulticastEvent.h"
#include "savedata/BucketGameplaySubmodule.h"
#include "savedata/SaveStore.h"

namespace VTGameplay {

/// The player's money: a single-instance component whose value is saved as
/// "simple_bank_money" (long, in the save-data store) on every change.
class SimpleBank : public VTCore::Utils::MonoSingleton<SimpleBank> {
public:
    /// Takes the new amount of money.
    using LongDelegate = VTCore::Utils::Delegate<int64_t>;
    /// Raised after every change with the new amount, and once at set-up. Listeners subscribe
    /// when created and unsubscribe when destroyed.
    static inline VTCore::Utils::MulticastEvent<int64_t> MoneyValueChanged;
    /// Where the money is saved.
    static constexpr VTCore::SaveData::SaveKey<int64_t> MONEY{BucketGameplaySubmodule::SIMPLE_BANK_MONEY, 0};

    int64_t Money() const { return m_money; }

    /// Reads the saved money (default 0; a negative amount, logged, reads as 0) and announces it.
    void Init() override;
    /// Adds any amount, negative included; the sum stops at the ends of the long range.
    void AddMoney(int64_t money);
    void OverrideMoney(int64_t money);
    /// Pays `cost` when the money reaches it. With too little money nothing changes (no store,
    /// no event) and the result is false.
    bool Purchase(int64_t cost);
    bool CanAfford(int64_t cost) const { return m_money >= cost; }

    static void SendMoneyValueChanged(int64_t newValue);

private:
    void StoreAndAnnounce();

    int64_t m_money = 0;
};

} // namespace VTGameplay
