#pragma once
#include <string>
#include <typeinfo>

namespace VTCore::Utils {

/// "VTCore.Utils.Foo" for VTCore::Utils::Foo: the type's full name, namespace included, dot-separated.
std::string DotTypeName(const std::type_info& type);

template <class T>
const std::string& FullTypeName() {
    static const std::string name = DotTypeName(typeid(T));
    return name;
}

} // namespace VTCore::Utils
