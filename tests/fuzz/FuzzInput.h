#pragma once
// The fuzzer's bytes as the text a user or a table could hand over: UTF-8,
// invalid sequences included (they become U+FFFD, as Qt reads them anywhere).
#include <QString>

#include <cstddef>
#include <cstdint>

inline QString fuzzText(const std::uint8_t* data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}
