#pragma once
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "savedata/DecimalText.h"
#include "savedata/SaveValue.h"

namespace VTCore::SaveData {

/// How the store's generic lists and dictionaries carry their elements, by the same encodings
/// as single values: int as int, bool as int 1 or 0, float as float, long as decimal text,
/// string as text. Dictionary keys are text; integer keys travel as decimal text.
struct SaveValueCodec {
    template <class T>
    static SaveValue Encode(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            return SaveValue(static_cast<int32_t>(value ? 1 : 0));
        } else if constexpr (std::is_same_v<T, int64_t>) {
            return SaveValue(DecimalText::FromLong(value));
        } else if constexpr (std::is_integral_v<T>) {
            static_assert(sizeof(T) <= sizeof(int32_t), "wider integers travel as int64_t");
            return SaveValue(static_cast<int32_t>(value));
        } else if constexpr (std::is_same_v<T, float>) {
            return SaveValue(value);
        } else {
            static_assert(std::is_convertible_v<const T&, std::string>, "unsupported element type");
            return SaveValue(std::string(value));
        }
    }

    /// The element by the read rules, or nothing when the stored value has another type.
    template <class T>
    static std::optional<T> Decode(const SaveValue& v) {
        if constexpr (std::is_same_v<T, bool>) {
            if (const int32_t* i = v.AsInt()) return *i == 1;
            return std::nullopt;
        } else if constexpr (std::is_same_v<T, int64_t>) {
            if (const std::string* s = v.AsString()) return DecimalText::ParseLong(*s).value_or(0);
            return std::nullopt;
        } else if constexpr (std::is_integral_v<T>) {
            if (const int32_t* i = v.AsInt()) return static_cast<T>(*i);
            return std::nullopt;
        } else if constexpr (std::is_same_v<T, float>) {
            if (const float* f = v.AsFloat()) return *f;
            if (const int32_t* i = v.AsInt()) return static_cast<float>(*i);
            if (const int64_t* l = v.AsLong()) return static_cast<float>(*l);
            return std::nullopt;
        } else {
            if (const std::string* s = v.AsString()) return T(*s);
            return std::nullopt;
        }
    }

    template <class T>
    static SaveValue EncodeList(const std::vector<T>& list) {
        SaveValue::List out;
        out.reserve(list.size());
        for (const T& item : list) out.push_back(Encode(item));
        return SaveValue(std::move(out));
    }
    /// Elements of another type read as T's default value, so positions are kept.
    template <class T>
    static std::vector<T> DecodeList(const SaveValue* v) {
        std::vector<T> out;
        const SaveValue::List* list = v ? v->AsList() : nullptr;
        if (!list) return out;
        for (const SaveValue& item : *list) out.push_back(Decode<T>(item).value_or(T{}));
        return out;
    }

    template <class K>
    static std::string EncodeKey(const K& key) {
        if constexpr (std::is_integral_v<K>)
            return std::to_string(key);
        else
            return std::string(key);
    }
    template <class K>
    static std::optional<K> DecodeKey(const std::string& key) {
        if constexpr (std::is_integral_v<K>) {
            std::optional<int64_t> n = DecimalText::ParseLong(key);
            if (!n || *n < static_cast<int64_t>(std::numeric_limits<K>::min()) ||
                (*n > 0 && static_cast<uint64_t>(*n) > static_cast<uint64_t>(std::numeric_limits<K>::max())))
                return std::nullopt;
            return static_cast<K>(*n);
        } else {
            return K(key);
        }
    }

    template <class K, class V>
    static SaveValue EncodeDictionary(const std::map<K, V>& dict) {
        SaveValue::Table out;
        for (const auto& [k, v] : dict) out[EncodeKey(k)] = Encode(v);
        return SaveValue(std::move(out));
    }
    /// Entries whose key does not convert are left out; values of another type read as V's
    /// default value.
    template <class K, class V>
    static std::map<K, V> DecodeDictionary(const SaveValue* v) {
        std::map<K, V> out;
        const SaveValue::Table* table = v ? v->AsTable() : nullptr;
        if (!table) return out;
        for (const auto& [key, item] : *table)
            if (std::optional<K> k = DecodeKey<K>(key)) out[*k] = Decode<V>(item).value_or(V{});
        return out;
    }
};

} // namespace VTCore::SaveData
