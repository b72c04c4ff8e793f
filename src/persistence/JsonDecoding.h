#pragma once

#include <QString>

#include <variant>

namespace quadrel {

/// Why bytes could not be decoded: a description to append to a store's message.
struct JsonDecodeError {
    QString description;

    friend bool operator==(const JsonDecodeError&, const JsonDecodeError&) = default;
};

template <typename T>
using JsonDecoded = std::variant<T, JsonDecodeError>;

} // namespace quadrel
