/*
 * Turns a value's kind into the lower-case word that messages use for it.
 */
#include "savedata/SaveValue.h"

namespace VTCore::SaveData {

const char* SaveValue::KindName(Kind kind) {
    switch (kind) {
    case Kind::Null: return "null";
    case Kind::Bool: return "bool";
    case Kind::Int: return "int";
    case Kind::Long: return "long";
    case Kind::Float: return "float";
    case Kind::String: return "string";
    case Kind::List: return "list";
    case Kind::Table: return "table";
    }
    // Reached only by a number outside the eight enumerators, for example from a cast.
    return "unknown";
}

} // namespace VTCore::SaveData
