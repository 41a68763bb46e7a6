/*
 * Looks up an errno's words in the generic category, testing for ENOMEM first.
 */
#include "core/outcome.h"

#include <cerrno>
#include <system_error>

namespace core {

std::string SystemText(int errorNumber) {
  if (errorNumber == ENOMEM) return "not enough memory";
  return std::generic_category().message(errorNumber);
}

}  // namespace core
