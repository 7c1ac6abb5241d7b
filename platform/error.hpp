#pragma once
#include <stdexcept>
#include <string>

namespace vqx {

// Every failure of the installer: a Spanish text that names what failed.
class ErrorInstalador : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vqx
