#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace VTCore::SaveData {

/// One value held by a save bucket, with the types the store's JSON coding distinguishes:
/// null, bool, 32-bit int, 64-bit long, 32-bit float, text, list and table. Longs that callers
/// store go in as decimal text; the long type only appears for large numbers read from JSON.
class SaveValue {
public:
    enum class Kind { Null, Bool, Int, Long, Float, String, List, Table };
    using List = std::vector<SaveValue>;
    /// Ordered by key so that a bucket's document is the same text for the same contents.
    using Table = std::map<std::string, SaveValue>;

    SaveValue() = default;
    SaveValue(std::nullptr_t) {}
    SaveValue(bool value) : m_value(value) {}
    SaveValue(int32_t value) : m_value(value) {}
    SaveValue(int64_t value) : m_value(value) {}
    SaveValue(float value) : m_value(value) {}
    /// Doubles are not a stored type; callers pick float explicitly.
    SaveValue(double) = delete;
    SaveValue(std::string value) : m_value(std::move(value)) {}
    SaveValue(const char* value) : m_value(std::string(value)) {}
    SaveValue(List value) : m_value(std::move(value)) {}
    SaveValue(Table value) : m_value(std::move(value)) {}

    Kind GetKind() const { return static_cast<Kind>(m_value.index()); }
    bool IsNull() const { return GetKind() == Kind::Null; }

    /// Each returns the value when it holds that type, otherwise null.
    const bool* AsBool() const { return std::get_if<bool>(&m_value); }
    const int32_t* AsInt() const { return std::get_if<int32_t>(&m_value); }
    const int64_t* AsLong() const { return std::get_if<int64_t>(&m_value); }
    const float* AsFloat() const { return std::get_if<float>(&m_value); }
    const std::string* AsString() const { return std::get_if<std::string>(&m_value); }
    const List* AsList() const { return std::get_if<List>(&m_value); }
    const Table* AsTable() const { return std::get_if<Table>(&m_value); }
    List* AsList() { return std::get_if<List>(&m_value); }
    Table* AsTable() { return std::get_if<Table>(&m_value); }

    bool operator==(const SaveValue& other) const { return m_value == other.m_value; }

    /// The name of the kind, for messages ("int", "table", ...).
    static const char* KindName(Kind kind);

private:
    // Alternative order matches Kind.
    std::variant<std::monostate, bool, int32_t, int64_t, float, std::string, List, Table> m_value;
};

using SaveTable = SaveValue::Table;

} // namespace VTCore::SaveData
