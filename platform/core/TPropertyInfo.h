#pragma once
// One published property of a component: how it is named, read, written and stored.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class TComponent;

enum class TPropertyKind { pkInteger, pkBoolean, pkEnumeration, pkFloat };
enum class TFloatType { ftDouble, ftSingle };

// Integers, Booleans (0/1) and enumeration ordinals are int64; floats are double.
using TPropertyValue = std::variant<std::int64_t, double>;

// Every member has an initializer so a table may name only the fields it needs.
struct TPropertyInfo {
    std::string Name;
    TPropertyKind Kind = TPropertyKind::pkInteger;
    std::int64_t MinValue = 0; // pkInteger: the range of the property's type
    std::int64_t MaxValue = 0;
    std::vector<std::string> EnumNames{};        // pkEnumeration: the names of the ordinals 0..n-1
    TFloatType FloatType = TFloatType::ftDouble; // pkFloat: ftSingle holds a 32-bit float
    std::optional<TPropertyValue> Default{};     // left out of a stored form when equal; none: always stored
    std::function<TPropertyValue(const TComponent&)> Get{};
    std::function<void(TComponent&, const TPropertyValue&)> Set{}; // the property's normal write action
};

// Published properties in the order in which they are declared and stored.
using TPropertyTable = std::vector<TPropertyInfo>;
