// A build setting as Qt text.
#pragma once

#include <QString>
#include <string_view>

namespace quorbel::config {

inline QString Text(std::string_view Setting) {
  return QString::fromUtf8(Setting.data(), static_cast<qsizetype>(Setting.size()));
}

}  // namespace quorbel::config
